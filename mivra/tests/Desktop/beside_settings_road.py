"""Clicks beside every sheet and alert of the settings and beside the invoice review sheet and its
menus: the second half of the beside road (beside_road.py), on its own beside the first."""

import sys

from beside_road import invoice_review_sheet, settings_page, with_two_patients
from desktop import run


def road(road):
    a = with_two_patients(road)
    settings_page(a)
    invoice_review_sheet(a)
    a.quit()


if __name__ == "__main__":
    sys.exit(run("beside-settings", road))
