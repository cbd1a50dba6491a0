"""The desktop's own file chooser (the XDG desktop portal's, with its GTK back end, as on a GNOME
desktop) is another process's window, and it holds the window behind it as Qt's own dialog does:
while it is open, clicks on the visit behind it and on the claim form behind it, and keys, reach
nothing; the file picked for "Add Insurance Invoice" becomes an invoice of the visit even after a
click on "Add"; the claim's PDF chooser opens in the claims' folder, and a name typed there
without ".pdf", alone or in a subfolder, is written as the claim's PDF. Skipped where no portal is
installed (scripts/install-deps installs it) or unpacked (MIVRA_PORTAL_ROOT)."""

import os
import sys
import time

from desktop import expect, run, settings_section
from insurance_road import choose_an_added_insurer
from popover_road import SETTLE, changes, new_patient, scrolled_into_sight, state


def out_of_the_way(a, chooser, controls):
    """Gives the chooser a size and a place that leave `controls` (the ones the road clicks behind
    it) in sight: a doctor moves a dialog aside the same way."""
    a.display.xdotool("windowsize", "--sync", chooser, 640, 480, check=False)
    width, height = a.window_rect(chooser)[2:]  # at least the chooser's own smallest
    for x, y in ((0, 0), (a.display.width - width, 0), (0, a.display.height - height),
                 (a.display.width - width, a.display.height - height)):
        if not any(overlaps((x, y, width, height), control.refresh().rect) for control in controls):
            a.display.xdotool("windowmove", "--sync", chooser, x, y, check=False)
            a.wait_until(lambda: a.window_rect(chooser)[:2] == (x, y), "the chooser moved aside")
            return
    expect(False, f"no corner of the screen leaves {controls} beside the chooser")


def overlaps(first, second):
    x1, y1, w1, h1 = first
    x2, y2, w2, h2 = second
    return x1 < x2 + w2 and x2 < x1 + w1 and y1 < y2 + h2 and y2 < y1 + h1


def nothing_reached(a, before, what):
    """The window behind the chooser is as it was, watched for a moment for late effects."""
    deadline = time.monotonic() + SETTLE
    changed = changes(before, state(a))
    while not changed and time.monotonic() < deadline:
        time.sleep(0.2)
        changed = changes(before, state(a))
    if changed:
        a.screenshot("behind-the-chooser-changed")
    expect(not changed, f"{what} reached the window behind the desktop's chooser: {changed}")


def invoice_behind_the_chooser(a, invoice):
    """"Add Insurance Invoice", then, while its chooser is open, "Add" and a key behind it: the
    file picked is an invoice of the visit, never a plain attachment."""
    tr = a.tr
    footer = a.wait_for(tr("VisitEditorScreen", "Save and return"), "push button")
    add_invoice = scrolled_into_sight(a, tr("AttachmentListView", "Add Insurance Invoice"), "push button", footer)
    add = a.wait_for(tr("AttachmentListView", "Add"), "push button")
    a.click(add_invoice)
    chooser = a.wait_for_chooser(tr("AttachmentListView", "Choose insurance invoices"))
    out_of_the_way(a, chooser, [add, add_invoice, footer])
    a.screenshot("invoice-chooser")
    before = state(a)
    a.click(add)
    a.click(footer)
    a.key("ctrl+n")
    nothing_reached(a, before, "a click on Add, one on Save and return, and Ctrl+N")
    expect(a.chooser_windows() == [chooser], "a second chooser opened")

    a.choose_in_chooser(chooser, invoice)
    a.wait_until(lambda: not a.chooser_windows(), "the chooser to close once answered")
    card = a.wait_for(tr("mivra::VisitFileItem", "Insurance invoice") + ", ", "push button", match="contains")
    a.road.log(f"the picked file's card: {card}")
    expect(a.find(os.path.basename(invoice), match="contains") is None,
           "the invoice picked became a plain attachment of the visit")
    a.screenshot("invoice-picked")


def export_behind_the_chooser(a, documents):
    """The claim's PDF chooser: opened in the claims' folder, it holds the form (a click on Save
    claim behind it saves nothing, closes nothing); a name without ".pdf" is the claim's PDF, in
    the folder shown and in a subfolder of it."""
    tr = a.tr
    export = tr("GenerateClaimView", "Export PDF…")
    save = a.wait_for(tr("GenerateClaimView", "Save claim"), "push button")
    close = a.wait_for(tr("GenerateClaimView", "Close"), "push button")
    a.click(a.wait_for(export, "push button"))
    chooser = a.wait_until(lambda: next(iter(a.chooser_windows()), None), "the desktop's chooser for the claim's PDF")
    out_of_the_way(a, chooser, [save, close])
    a.screenshot("export-chooser")
    before = state(a)
    a.click(save)
    a.click(close)
    a.key("Escape")
    nothing_reached(a, before, "a click on Save claim, one on Close, and Escape")
    expect(a.chooser_windows() == [chooser], "the chooser went, or a second one opened")

    # Only a name: the file goes where the chooser opened, the claims' folder.
    a.choose_in_chooser(chooser, "Reclamo María")
    written = os.path.join(documents, "Reclamo María.pdf")
    a.wait_until(lambda: os.path.exists(written) and os.path.getsize(written) > 0,
                 f"the PDF written as {written} (the chooser opened in the claims' folder)")
    with open(written, "rb") as pdf:
        expect(pdf.read(5) == b"%PDF-", "what was written is no PDF")
    a.wait_until(lambda: not a.chooser_windows(), "the chooser to close once answered")

    # A subfolder typed before the name, still without the suffix.
    os.makedirs(os.path.join(documents, "Reclamaciones"), exist_ok=True)
    a.click(a.wait_for(export, "push button"))
    chooser = a.wait_until(lambda: next(iter(a.chooser_windows()), None), "the chooser for the second export")
    a.choose_in_chooser(chooser, "Reclamaciones/Reclamo dos")
    second = os.path.join(documents, "Reclamaciones", "Reclamo dos.pdf")
    a.wait_until(lambda: os.path.exists(second) and os.path.getsize(second) > 0, f"the PDF written as {second}")
    expect(os.listdir(os.path.join(documents, "Reclamaciones")) == ["Reclamo dos.pdf"],
           f"the subfolder holds {os.listdir(os.path.join(documents, 'Reclamaciones'))}")
    a.wait_until(lambda: not a.chooser_windows(), "the chooser to close once answered")
    expect(a.find(tr("GenerateClaimView", "Save claim"), "push button") is not None, "the claim form closed")
    a.screenshot("claim-exported")


# ---- every other place that opens the desktop's chooser ------------------------------------------

def holds_behind(a, what, open_chooser, behind):
    """Opens the desktop's chooser with `open_chooser()`, moves it aside from the controls
    `behind()` answers, clicks each of them and presses Ctrl+N and Escape to the window: nothing
    is reached. The chooser is then cancelled (Escape in it), and the window takes input again."""
    a.road.log(f"the chooser of {what}")
    controls = behind()
    open_chooser()
    chooser = a.wait_until(lambda: next(iter(a.chooser_windows()), None), f"the desktop's chooser of {what}")
    out_of_the_way(a, chooser, controls)
    a.screenshot(f"chooser-{what.replace(' ', '-')}")
    before = state(a)
    for control in controls:
        a.click(control)
    a.key("ctrl+n")
    a.key("Escape")
    nothing_reached(a, before, f"clicks on {[c.name for c in controls]}, Ctrl+N and Escape behind the chooser of {what}")
    expect(a.chooser_windows() == [chooser], f"the chooser of {what} went, or a second one opened")
    a.display.xdotool("windowfocus", "--sync", chooser, check=False)
    a.display.xdotool("key", "Escape")
    a.wait_until(lambda: not a.chooser_windows(), f"the chooser of {what} to close on Escape")



def export_sheet_buttons(a):
    """The export sheet's Cancel and Export…: its own Export… is right of its Cancel (the page's lie
    behind the sheet), enabled once the sheet has its export code."""
    tr = a.tr
    cancel = a.wait_for(tr("ArchiveExportSheet", "Cancel"), "push button")
    save = a.wait_until(lambda: next((c for c in a.find_all(tr("ArchiveExportSheet", "Export…"), "push button",
                                                              limit=5000)
                                      if c.enabled and c.rect and abs(c.rect[1] - cancel.rect[1]) < 8
                                      and c.rect[0] > cancel.rect[0]), None),
                        "the export sheet's Export…")
    return cancel, save


def choosers_of_the_visit_and_desk(a):
    """The visit's Add (its files) and the desk's Add Claims…: both hold the window behind."""
    tr = a.tr
    a.click(a.wait_for(tr("VisitPresentation", "Visit #%1").replace("%1", "1"), "push button", match="contains"),
            at=(40, 20))
    footer = a.wait_for(tr("VisitEditorScreen", "Save and return"), "push button")
    add = scrolled_into_sight(a, tr("AttachmentListView", "Add"), "push button", footer)
    holds_behind(a, "the visit's files", lambda: a.click(add),
                 lambda: [a.wait_for(tr("AttachmentListView", "Add Insurance Invoice"), "push button"), footer])
    a.click(a.wait_for(tr("VisitEditorScreen", "Back to record"), "push button"))
    a.wait_for(tr("PatientHeader", "New Visit"), "push button")

    a.click(a.wait_for(tr("SidebarView", "Insurance")))
    add_claims = a.wait_for(tr("InsuranceView", "Add Claims…"), "push button")
    holds_behind(a, "the desk's claims", lambda: a.click(add_claims),
                 lambda: [a.wait_for(tr("SidebarView", "Settings")), a.wait_for(tr("SidebarView", "Patients"))])


def choosers_of_the_settings(a):
    """The settings' choosers: the practice's export (from its sheet) and import, the diagnostic
    logs' export, and the provider's signature and stamp pictures."""
    tr = a.tr
    a.click(a.wait_for(tr("SidebarView", "Settings")))
    a.wait_for(tr("SettingsRail", "Settings"))
    sidebar = lambda: [a.wait_for(tr("SidebarView", "Insurance")), a.wait_for(tr("SidebarView", "Patients"))]  # noqa: E731

    # The signature's picture, and the stamp's from its sheet.
    settings_section(a, "Signature & stamp")
    upload = a.wait_for(tr("SignatureStampTab", "Upload…"), "push button")
    holds_behind(a, "the signature's picture", lambda: a.click(upload), sidebar)
    stamp = a.wait_for(tr("SignatureStampTab", "Generate or upload…"), "push button")
    a.click(stamp)
    own = a.wait_for(tr("StampEditor", "Upload my own stamp…"), "push button")
    done = a.wait_for(tr("SignatureStampTab", "Done"), "push button")
    holds_behind(a, "the stamp's picture", lambda: a.click(own), lambda: [done] + sidebar())
    a.click(done)
    a.wait_gone(tr("StampEditor", "Upload my own stamp…"), "push button")

    # The practice's archive: out from the export sheet, in from the row.
    settings_section(a, "Backup & recovery")
    # The archive's Export…, beside its Import… (the diagnostic logs' has none).
    import_ = a.wait_for(tr("AppSettingsView", "Import…"), "push button")
    export = a.wait_until(lambda: next((c for c in a.find_all(tr("AppSettingsView", "Export…"), "push button", limit=5000)
                                        if c.rect and abs(c.rect[1] - import_.rect[1]) < 8), None),
                          "the archive's Export…")
    import_ = a.wait_for(tr("AppSettingsView", "Import…"), "push button")
    holds_behind(a, "the archive to import", lambda: a.click(import_), lambda: [export] + sidebar())
    a.click(export)
    cancel, save = export_sheet_buttons(a)
    holds_behind(a, "the archive to export", lambda: a.click(save), lambda: [cancel] + sidebar())
    a.click(cancel)
    a.wait_gone(tr("ArchiveExportSheet", "Cancel"), "push button")


def road_beyond_the_claim(a):
    """After the claim: every other place that opens the desktop's chooser."""
    choosers_of_the_visit_and_desk(a)
    choosers_of_the_settings(a)


def road(road):
    a = road.computer("A", language="en", chooser="portal")
    tr = a.tr
    # The desktop's folders: claims go to Documents.
    documents = os.path.join(a.home, "Documents")
    os.makedirs(documents, exist_ok=True)
    new_patient(a, "María Pérez")
    invoice = a.display.screenshot(os.path.join(a.home, "factura-maria.png"))
    invoice_behind_the_chooser(a, invoice)

    a.click(a.wait_for(tr("VisitEditorScreen", "Back to record")))
    pill = a.wait_for(tr("VisitSummaryCard", "Generate Claim"), "push button")
    a.click_until(pill, lambda: a.find(tr("GenerateClaimView", "Save claim"), "push button"),
                  "the claim form to open from the pill")
    choose_an_added_insurer(a)
    export_behind_the_chooser(a, documents)
    a.click(a.wait_for(tr("GenerateClaimView", "Close"), "push button"))
    a.wait_gone(tr("GenerateClaimView", "Save claim"), "push button")
    road_beyond_the_claim(a)
    a.quit()


if __name__ == "__main__":
    sys.exit(run("chooser", road))
