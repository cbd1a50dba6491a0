"""The screens road's walk through a new visit, its date popup, its claim form and the month's
report in the main window's least size on a 1280 × 800 screen at 1.25 scaling, in Spanish and dark
and in English and light (screens_road.claims_at_scale), run on its own beside the screens road."""

import sys

from desktop import run
from screens_road import road_claims_at_scale

if __name__ == "__main__":
    sys.exit(run("screens-least", road_claims_at_scale))
