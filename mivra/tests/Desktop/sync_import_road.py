"""An archive from a computer outside the practice, imported on one computer of a synced practice.

A computer that never synced holds a patient whose visit has a file (random bytes, as a scan's) and
an insurance invoice, and exports its archive. Computers A and B of a practice sync through the
test server; A imports the archive. B receives the patient, her visit and both files through sync:
its database holds the file's and the invoice's rows with the sealed bytes A stored for them, every
row with its sealed file, and the visit's file, opened on B, hands the desktop's viewer the bytes
that were exported. Both quit cleanly.
"""

import hashlib
import os
import shutil
import sys

from chooser_road import export_sheet_buttons
from desktop import STATE_BUDGET, _wait, expect, run
from popover_road import scrolled_into_sight
from quit_save_road import (add_file, attachments_folder, export_code, files_under, rows, save_as, start_import,
                            stores_consistently)
from sheets_quit_road import main_window, new_visit
from sync_resume_road import held_files
from sync_road import find_patient, joined_practice, open_photo, open_visit, photo

PATIENT = "Carmen Imbert"
SCAN = "ecografia-importada.bin"
INVOICE = "factura-importada.png"
ARCHIVE = "consultorio-anterior.mivra"


def add_invoice(computer, path):
    """The visit's Add Insurance Invoice, the file chosen in Qt's own dialog (in the home folder)."""
    tr = computer.tr
    footer = computer.wait_for(tr("VisitEditorScreen", "Save and return"), "push button")
    computer.click(scrolled_into_sight(computer, tr("AttachmentListView", "Add Insurance Invoice"), "push button",
                                       footer))
    computer.wait_for(tr("AttachmentListView", "Choose insurance invoices"), "dialog")
    computer.click(computer.wait_for(os.path.basename(path), "label"))
    computer.click(computer.wait_for("Open", "push button"))


def invoice_payloads(computer):
    """The SHA-256 of each invoice's sealed bytes, by id, as the computer's database holds them."""
    return {id_: hashlib.sha256(payload).hexdigest() for id_, payload in
            rows(computer, "SELECT id, icloudFilePayload FROM insurance_invoices WHERE icloudFilePayload IS NOT NULL")}


def archive_from_outside(road):
    """A computer that never synced: the patient, her visit with the scan and the invoice, exported.
    Answers the archive's path, its export code and the scan's SHA-256."""
    old = road.computer("Old", language="en")
    main_window(old)
    scan = os.path.join(old.home, SCAN)
    with open(scan, "wb") as file:
        file.write(os.urandom(2 * 1000 * 1000))
    with open(scan, "rb") as file:
        exported = hashlib.sha256(file.read()).hexdigest()
    photo(os.path.join(old.home, INVOICE))
    new_visit(old, PATIENT)
    add_file(old, scan)
    old.wait_gone(old.tr("AttachmentListView", "Choose files to attach"), "dialog")
    old.wait_for(os.path.splitext(SCAN)[0] + ", ", "push button", match="contains")
    add_invoice(old, os.path.join(old.home, INVOICE))
    # Both stored with their sealed bytes before the export reads them.
    old.wait_until(lambda: rows(old, "SELECT count(*) FROM visit_attachments WHERE filename = ? "
                                     "AND icloudFilePayload IS NOT NULL", (SCAN,))[0][0] == 1
                   and len(invoice_payloads(old)) == 1, "the scan and the invoice stored")
    old.screenshot("outside-visit")
    old.click(old.wait_for(old.tr("VisitEditorScreen", "Back to record"), "push button"))

    code = export_code(old)
    _, export = export_sheet_buttons(old)
    old.click(export)
    save_as(old, ARCHIVE)
    done = old.wait_for(old.tr("ArchiveExportSheet", "Done"), "push button")
    archive = os.path.join(old.home, ARCHIVE)
    expect(os.path.isfile(archive), f"the archive is not at {archive}: {sorted(os.listdir(old.home))}")
    old.click(done)
    old.quit()
    return archive, code, exported


def imported_file_on_b(a, b, exported):
    """B holds the imported scan's row with its sealed bytes and its invoice's, each equal to A's;
    the scan opens on B with the bytes exported."""
    def arrived():
        # The row with its sealed bytes, then the sealed file written from them into the data folder.
        on_b = rows(b, "SELECT storagePath, length(icloudFilePayload) FROM visit_attachments WHERE filename = ?",
                    (SCAN,))
        folder = attachments_folder(b)
        if len(on_b) != 1 or on_b[0][1] is None or folder is None:
            return False
        sealed = os.path.join(folder, on_b[0][0])
        return os.path.isfile(sealed) and os.path.getsize(sealed) == on_b[0][1] and len(invoice_payloads(b)) == 1
    if not _wait(arrived, STATE_BUDGET, poll=1.0):
        files = "SELECT filename, fileSize, length(icloudFilePayload) FROM visit_attachments"
        invoices = "SELECT filename, fileSize, length(icloudFilePayload) FROM insurance_invoices"
        raise b.failure(f"the imported scan and invoice to reach B with their files (sealed bytes, and the scan's "
                        f"sealed file); B's data folder holds {sorted(files_under(attachments_folder(b)))}; "
                        f"as (name, size, sealed bytes) B holds the files {rows(b, files)} and invoices "
                        f"{rows(b, invoices)}, A the files {rows(a, files)} and invoices {rows(a, invoices)}")
    # A sealed file travels and is kept as A sealed it.
    expect(held_files(b) == held_files(a), f"the scan's sealed bytes differ: A {held_files(a)}, B {held_files(b)}")
    expect(invoice_payloads(b) == invoice_payloads(a),
           f"the invoice's sealed bytes differ: A {invoice_payloads(a)}, B {invoice_payloads(b)}")
    stores_consistently(b)

    find_patient(b, PATIENT)
    open_visit(b, PATIENT)
    b.screenshot("b-imported-visit")
    opened = open_photo(b, os.path.splitext(SCAN)[0])
    expect(hashlib.sha256(opened).hexdigest() == exported,
           f"the scan opened on B ({len(opened)} bytes) differs from the one exported")


def road(road):
    archive, code, exported = archive_from_outside(road)
    with joined_practice(road) as (a, b, _server):
        for computer in (a, b):
            computer.resize(1400, 940)  # the visit's files in view below its notes
        # The archive lies in A's home folder, where Qt's own dialog opens.
        shutil.copy(archive, a.home)
        start_import(a, os.path.join(a.home, ARCHIVE), code)
        done = a.wait_for(a.tr("ArchiveImportResultSheet", "Done"), "push button")
        a.screenshot("a-imported")
        a.click(done)
        imported_file_on_b(a, b, exported)
        for computer in (a, b):
            computer.quit()


if __name__ == "__main__":
    sys.exit(run("sync-import", road))
