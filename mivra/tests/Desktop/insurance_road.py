"""A visit's files, its claim and an invoice's photo, with the real pointer: a photo dragged from a
file manager onto the open visit's drop zone, and a second one onto its file grid, are stored and
shown as the visit's cards; the "Generate Claim" pill on the record's visit card opens the visit's
claim form (not the visit), and a photo of an invoice dragged onto the insurance desk is stored and
waits in the desk's queue. The files' key lives in the Secret Service (a gnome-keyring of the
computer's own), and the application still quits cleanly after reading it."""

import os
import sys

from desktop import expect, run
from popover_road import new_patient


def drop_on_the_visit(a, photos):
    """A photo dropped on the open visit's empty drop zone, then another on its grid of cards."""
    tr = a.tr
    zone_name = tr("AttachmentListView", "Drop files here to attach")
    grid_name = tr("AttachmentListView", "Attachments")
    # The files lie under the notes: the doctor turns the wheel until they show whole above the
    # editor's footer bar.
    save = a.wait_for(tr("VisitEditorScreen", "Save and return"), "push button")

    def shown_whole(name, role=None):
        def shown():
            control = a.find(name, role)
            if control and control.rect and control.rect[1] + control.rect[3] < save.rect[1] - 8:
                return control
            a.wheel(save.rect[0] - 300, save.rect[1] - 200, 1)
            return None
        return a.wait_until(shown, f"{name} to show whole above the visit's footer")
    zone = shown_whole(zone_name)
    lesion = a.display.screenshot(os.path.join(photos, "lesion.png"))
    outcome = a.drop_files([lesion], onto=zone)
    expect(outcome == "copy", f"the visit's drop zone did not take the photo: {outcome}")
    card = lambda name: a.find(name, "push button", match="contains")  # noqa: E731
    a.wait_until(lambda: card("lesion"), "the dropped photo's card on the visit")
    grid = shown_whole(grid_name, "list")
    a.screenshot("visit-dropped")
    # A second photo onto the grid itself.
    rash = a.display.screenshot(os.path.join(photos, "erupcion.png"))
    outcome = a.drop_files([rash], onto=grid)
    expect(outcome == "copy", f"the visit's file grid did not take the photo: {outcome}")
    a.wait_until(lambda: card("erupcion") and card("lesion"), "both dropped photos' cards on the visit")
    expect(a.find(grid_name, "list") is not None, "the grid went")
    error = tr("mivra::VisitAttachmentsModel", "The dropped files did not arrive. Drag them again, or choose them "
               "with “Add”.")
    expect(a.find(error, match="contains") is None, "the visit says the drop delivered no file")
    a.screenshot("visit-dropped-twice")


def road(road):
    a = road.computer("A", language="es", keychain="secret-service")
    tr = a.tr
    new_patient(a, "María Pérez")
    photos = os.path.join(a.home, "Pictures")
    os.makedirs(photos, exist_ok=True)
    drop_on_the_visit(a, photos)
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
