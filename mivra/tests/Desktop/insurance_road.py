"""A visit's files, its claim and an invoice's photo, with the real pointer: a photo dragged from a
file manager onto the open visit's drop zone, and a second one onto its file grid, are stored and
shown as the visit's cards; the "Generate Claim" pill on the record's visit card opens the visit's
claim form (not the visit); the form takes an insurer added from its own picker, and its export
dialog holds the form behind it (a click beside it reaches nothing, Escape and Cancel close only the
dialog) and writes the PDF in the folder chosen; the visit's card then says the claim form, saved
without an amount, is unfinished; and a photo of an invoice dragged onto the insurance desk is stored and
waits in the desk's queue. The files' key lives in the Secret Service (a gnome-keyring of the
computer's own), and the application still quits cleanly after reading it."""

import os
import sys

from desktop import expect, run
from popover_road import check_file_dialog, new_patient, popup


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


def choose_an_added_insurer(a):
    """The form's insurer picker offers "Add insurer…" while the practice takes none: the settings'
    insurers, where Humano is added; back on the patient the form is as it was left, and Humano
    is chosen in it."""
    tr = a.tr
    picker = tr("ClaimFormEditor", "Insurer") + ": "
    a.click(a.wait_for(picker + tr("InsurerPicker", "No insurer"), "push button"))
    a.click(a.wait_for(tr("InsurerPicker", "Add insurer…"), "menu item"))
    search = a.wait_for(tr("InsuranceTab", "Search insurers to add…"), "text")
    a.click(search)
    a.type("Humano")
    a.click(a.wait_for("Humano Seguros", "push button"))
    a.wait_for(tr("InsuranceTab", "Disable"), "push button")
    a.click(a.wait_for("María Pérez", "list item"))
    a.click(a.wait_for(picker + tr("InsurerPicker", "No insurer"), "push button"))
    a.click(a.wait_for("Humano Seguros", "menu item"))
    a.wait_for(picker + "Humano Seguros", "push button")


def file_dialog(a, before):
    """The file dialog shown over the claim form, or None."""
    dialog = popup(a, before)
    return dialog if dialog and dialog.role == "dialog" else None


def export_the_claim(a):
    """Export PDF… saves the claim and asks where its PDF goes, in a dialog that holds the form."""
    tr = a.tr
    export = tr("GenerateClaimView", "Export PDF…")
    before = a.find_all(limit=5000)
    a.click_until(a.wait_for(export, "push button"), lambda: file_dialog(a, before), "the export dialog to open")
    a.screenshot("claim-export-dialog")
    # Escape closes the dialog alone, and the keyboard is back on Export PDF…
    a.key("Escape")
    a.wait_until(lambda: not file_dialog(a, before), "the export dialog to close on Escape")
    expect(a.find(tr("GenerateClaimView", "Save claim"), "push button") is not None, "Escape closed the claim form too")
    a.wait_until(lambda: any(c.focused for c in a.find_all(export, "push button")), "the keyboard back on Export PDF…")
    # A click just beside it reaches nothing of the form; Cancel closes it.
    check_file_dialog(a, "claim export dialog", lambda: a.wait_for(export, "push button"))

    # Saved in a folder of the doctor's own, under a name typed.
    folder = os.path.join(a.home, "Reclamaciones")
    os.makedirs(folder, exist_ok=True)
    dialog = a.click_until(a.wait_for(export, "push button"), lambda: file_dialog(a, before),
                           "the export dialog to open")
    inside = lambda c: c.rect and dialog.rect[0] <= c.rect[0] < dialog.rect[0] + dialog.rect[2] \
        and dialog.rect[1] <= c.rect[1] < dialog.rect[1] + dialog.rect[3]  # noqa: E731
    entry = a.wait_for("Reclamaciones", "label", where=inside)
    x, y = entry.rect[0] + entry.rect[2] // 2, entry.rect[1] + entry.rect[3] // 2
    a.display.xdotool("mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1")
    a.wait_for("Reclamaciones", "push button", where=inside)
    # The file name is the dialog's one editable field that is not its filter.
    name = a.wait_until(lambda: next((c for c in a.find_all(role="text", limit=5000)
                                      if inside(c) and c.text != tr("GenerateClaimView", "PDF document (*.pdf)")), None),
                        "the export dialog's file name field")
    a.click(name)
    a.key("ctrl+a")
    a.type("Reclamo María")
    # Qt's own dialog (a desktop without the file chooser portal) takes a typed name on Return.
    a.key("Return")
    a.click(a.wait_for(tr("GenerateClaimView", "Save"), "push button", where=inside))
    written = os.path.join(folder, "Reclamo María.pdf")
    a.wait_until(lambda: os.path.exists(written) and os.path.getsize(written) > 0, "the PDF written in the folder chosen")
    with open(written, "rb") as pdf:
        expect(pdf.read(5) == b"%PDF-", "what was written is no PDF")
    expect(os.listdir(folder) == ["Reclamo María.pdf"], f"the folder holds {os.listdir(folder)}")
    a.wait_until(lambda: not file_dialog(a, before), "the export dialog to close once saved")
    a.screenshot("claim-exported")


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
    choose_an_added_insurer(a)
    export_the_claim(a)
    a.click(a.wait_for(tr("GenerateClaimView", "Close"), "push button"))
    a.wait_gone(tr("GenerateClaimView", "Save claim"), "push button")
    expect(a.find(back) is None, "the claim form closed onto the visit")
    # Saved without a price, the claim has no amount yet: the card says what it is.
    a.wait_for(", " + tr("VisitSummaryCard", "Unfinished claim form"), "push button", match="contains")
    expect(a.find(tr("VisitSummaryCard", "Claim generated"), match="contains") is None,
           "an unfinished claim form reads as generated")
    a.screenshot("record-unfinished-claim")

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
