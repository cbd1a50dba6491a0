"""A visit's claim and an invoice's photo, with the real pointer: the "Generate Claim" pill on the
record's visit card opens the visit's claim form (not the visit), and a photo of an invoice dragged
from a file manager onto the insurance desk is stored and waits in the desk's queue."""

import os
import sys

from desktop import expect, run
from popover_road import new_patient


def road(road):
    a = road.computer("A", language="es")
    tr = a.tr
    new_patient(a, "María Pérez")
    a.click(a.wait_for(tr("VisitEditorScreen", "Back to record")))
    # The pill on the visit's card: the claim form, over the record.
    pill = a.wait_for(tr("VisitSummaryCard", "Generate Claim"), "push button")
    a.screenshot("record-pill")
    back = tr("VisitEditorScreen", "Back to record")
    # The claim form, or the visit when the click went to the card under the pill.
    opened = a.click_until(pill, lambda: a.find(tr("GenerateClaimView", "Save claim"), "push button")
                           or a.find(back), "the claim form to open from the pill")
    a.screenshot("claim-form")
    expect(opened.name != back and a.find(back) is None, "the pill opened the visit")
    a.click(a.wait_for(tr("GenerateClaimView", "Close"), "push button"))
    a.wait_gone(tr("GenerateClaimView", "Save claim"), "push button")
    expect(a.find(back) is None, "the claim form closed onto the visit")

    # A photo of an invoice, dropped on the desk from a file manager.
    a.click(a.wait_for(tr("SidebarView", "Insurance")))
    add = a.wait_for(tr("InsuranceView", "Add Claims…"), "push button")
    photos = os.path.join(a.home, "Pictures")
    os.makedirs(photos, exist_ok=True)
    photo = a.display.screenshot(os.path.join(photos, "factura-maria.jpg"))
    outcome = a.drop_files([photo], onto=add)
    expect(outcome == "copy", f"the desk did not take the photo: {outcome}")
    # Stored: it waits in the queue for an account to read it (none is connected).
    waiting = tr("mivra::SettlementDeskPresenter", "%n claim(s) waiting for an available account")
    a.wait_for(waiting.replace("%n", "1").replace("(s)", ""), "push button")
    a.screenshot("desk-dropped")
    expect(a.find(tr("mivra::InsuranceHub", "The dropped files did not arrive. Drag them again, or choose them "
                     "with “Add Claims…”."), match="contains") is None, "the desk says the drop delivered no file")
    a.quit()


if __name__ == "__main__":
    sys.exit(run("insurance", road))
