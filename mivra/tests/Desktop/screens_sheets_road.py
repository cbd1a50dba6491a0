"""The screens road's walk through Settings' every section, the claim form and the new follow-up
sheet's tabs as a screen reader meets them, in English and Spanish (screens_road.sheets_and_sections),
run on its own beside the screens road."""

import sys

from desktop import run
from screens_road import road_sheets_and_sections

if __name__ == "__main__":
    sys.exit(run("screens-sheets", road_sheets_and_sections))
