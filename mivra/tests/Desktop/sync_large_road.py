"""Records too large for one document, between two computers of one practice.

A and B sync through the project's test server (or the CouchDB that MIVRA_TEST_COUCHDB names), whose
limit on one file (an attachment) is lowered to 8,000,000 bytes. On A the doctor attaches a photo of
about 9.7 MB to a new patient's visit, more than the server takes even as a file, and uploads a stamp
of about 5.9 MB in Settings, whose profile body would pass the server's limit on one document, so the
stamp travels beside it as a file. The patient, her visit and the profile with its stamp reach B, the
stamp byte-equal; A never says "Synced" while the photo waits, and says which record the server
refused (the photo's name and the patient's); every synchronised table ends equal on A, B and the
server but for that one photo. "Sync Now" tells it again. Both quit cleanly.
"""

import os
import re
import sqlite3
import struct
import sys
import zlib

from desktop import STATE_BUDGET, RoadFailure, _wait, expect, run, settings_section
from sync_resume_road import database
from sync_road import (SYNCHRONISED_TABLES, OutsideServer, find_patient, joined_practice, make_patient,
                       open_sync_settings, open_visit, practice_rows)

ATTACHMENT_LIMIT = 8_000_000
PATIENT = "Rosa Almanzar"
NOTES = "Lesión en piel, foto adjunta"


def noise_png(path, width, height):
    """A PNG of random pixels: no encoder makes it much smaller, so its size is about 3 bytes a pixel."""
    rows = b"".join(b"\x00" + os.urandom(width * 3) for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                   + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


def limit_attachments(server, limit):
    """The server takes no file larger than `limit` bytes (CouchDB's `max_attachment_size`); None
    puts its own default back."""
    if isinstance(server, OutsideServer):
        path = "/_node/_local/_config/couchdb/max_attachment_size"
        answer = server.call("DELETE", path) if limit is None else server.call("PUT", path, str(limit))
        expect(limit is None or not (isinstance(answer, dict) and "error" in answer),
               f"the CouchDB did not take the attachment limit: {answer}")
    else:
        server.call("PUT", f"/_test/max-attachment-size/{'Infinity' if limit is None else limit}")


def read_one(computer, sql, arguments=()):
    """One row of a query on the computer's database as it lies on disk; None while it cannot be read."""
    path = database(computer)
    if path is None:
        return None
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
        try:
            return db.execute(sql, arguments).fetchone()
        finally:
            db.close()
    except sqlite3.Error:
        return None


def stamp_of(computer):
    row = read_one(computer, "SELECT stampImageData FROM provider_profile ORDER BY updatedAt DESC LIMIT 1")
    return bytes(row[0]) if row and row[0] is not None else None


def not_synced(computer):
    """The sync status never says "Synced" while a record waits; answers False so a wait goes on."""
    expect(computer.find(computer.tr("SyncStatusPresentation", "Synced with the sync server"), "label") is None,
           f'{computer.name} says "Synced" while the server refused one of its records')
    return False


def upload_stamp(computer, path):
    """Settings → Signature & stamp → "Generate or upload…" → "Upload my own stamp…", the picture chosen in
    Qt's own file dialog, then "Done"; answers once the stamp is stored."""
    tr = computer.tr
    computer.click(computer.wait_for(tr("SidebarView", "Settings"), "list item"))
    settings_section(computer, "Signature & stamp")
    computer.click(computer.wait_for(tr("SignatureStampTab", "Generate or upload…"), "push button"))
    upload = computer.wait_for(tr("StampEditor", "Upload my own stamp…"), "push button")
    computer.click(upload)
    dialog = tr("StampEditor", "Choose your stamp")
    computer.wait_for(dialog, "dialog")
    computer.click(computer.wait_for(os.path.basename(path), "label"))
    computer.click(computer.wait_for("Open", "push button"))  # Qt's own dialog, in English on A
    computer.wait_gone(dialog, "dialog")
    computer.wait_for(tr("StampEditor", "Generate one instead"), "push button")  # shown once the picture is in
    computer.wait_until(lambda: upload.refresh().enabled, "the stamp read in the editor")
    computer.screenshot("a-stamp-uploaded")
    computer.click(computer.wait_for(tr("SignatureStampTab", "Done"), "push button"))
    computer.wait_for(tr("SignatureStampTab", "Edit…"), "push button")
    return computer.wait_until(lambda: stamp_of(computer), "the stamp stored on A")


def differences(a, b, server, refused):
    """Where A, B and the server differ, table by table, leaving out the refused document: an earlier
    state of its record, sent before its file was refused, may be on B and the server too."""
    on_a, on_b = practice_rows(a), practice_rows(b)
    if on_a is None or on_b is None:
        return ["a computer's database could not be read"]
    held = server.document_ids()
    differing = []
    for table in SYNCHRONISED_TABLES:
        on_server = sorted(name.split(":", 1)[1] for name in held
                           if name.startswith(table + ":") and name != refused)
        only_a = sorted(row for row in on_a[table] if f"{table}:{row}" != refused)
        only_b = sorted(row for row in on_b[table] if f"{table}:{row}" != refused)
        if not only_a == only_b == on_server:
            differing.append(f"{table} (A {len(on_a[table])}, B {len(on_b[table])}, server {len(on_server)})")
    if refused.split(":", 1)[1] not in on_a[refused.split(":", 1)[0]]:
        differing.append(f"{refused} is no longer on A")
    if on_a["visit notes"] != on_b["visit notes"]:
        differing.append("visit notes")
    return differing


def refusal_shown(computer, patient, filename):
    """Settings → Sync says the last attempt failed and names the refused record: the photo's name and
    the patient's, the visit's date as the computer writes it."""
    tr = computer.tr
    open_sync_settings(computer)
    name = re.escape(tr("SyncStatusPresentation", "the file “%1” of the visit of %2 on %3"))
    name = name.replace("%1", re.escape(filename)).replace("%2", re.escape(patient)).replace("%3", ".+")
    sentence = re.escape(tr("SyncStatusPresentation", "The sync server refused %1 as larger than it accepts. What it "
                            "refused stays on this device, and everything else keeps syncing; a smaller file, or a "
                            "higher limit on the server, lets it go."))
    explanation = "^" + sentence.replace("%1", name) + "$"
    computer.wait_for(tr("SyncStatusPresentation", "Last sync attempt failed"), "label")
    computer.wait_for(explanation, "label", match="regex")
    not_synced(computer)


def large_records(a, b, server):
    photo = os.path.join(a.home, "lesion.png")
    noise_png(photo, 1900, 1700)  # ~9.7 MB: above the server's limit on one file
    stamp = os.path.join(a.home, "sello.png")
    noise_png(stamp, 1400, 1400)  # ~5.9 MB: inside a body, above its limit on one document
    limit_attachments(server, ATTACHMENT_LIMIT)

    make_patient(a, PATIENT, NOTES, photo)
    row = a.wait_until(lambda: read_one(a, "SELECT a.id, a.filename FROM visit_attachments a JOIN patientRecord p "
                                           "ON p.id = a.patientId WHERE p.name = ?", (PATIENT,)),
                       "the photo's row on A")
    refused = "visit_attachments:" + row[0]
    stored_stamp = upload_stamp(a, stamp)
    expect(len(stored_stamp) > 4_000_000, f"the stamp A stored is {len(stored_stamp)} bytes, too small to go beside")

    # The patient, her visit and the profile reach B, the stamp byte-equal; A says no "Synced" meanwhile.
    find_patient(b, PATIENT)
    notes = open_visit(b, PATIENT)
    b.wait_until(lambda: notes.refresh().text == NOTES, "A's notes on B")
    b.click(b.wait_for(b.tr("VisitEditorScreen", "Back to record"), "push button"))
    open_sync_settings(a)
    a.wait_until(lambda: stamp_of(b) == stored_stamp or not_synced(a), "A's stamp on B, byte-equal")
    b.click(b.wait_for(b.tr("SidebarView", "Settings"), "list item"))
    settings_section(b, "Signature & stamp")
    b.wait_for(b.tr("SignatureStampTab", "Edit…"), "push button")
    b.screenshot("b-stamp-from-a")

    # A names the record the server refused, and every table ends equal but for it.
    refusal_shown(a, PATIENT, row[1])
    a.screenshot("a-refused-photo-named")
    if not _wait(lambda: not differences(a, b, server, refused) or not_synced(a), STATE_BUDGET, poll=1.0):
        raise RoadFailure(f"A, B and the server differ in {differences(a, b, server, refused)}")

    # "Sync Now" tells it again: the photo still waits, and nothing says "Synced".
    tr = a.tr
    a.click(a.wait_for(tr("SyncSettingsSection", "Sync Now"), "push button"))
    a.wait_until(lambda: a.find(tr("SyncStatusPresentation", "Last sync attempt failed"), "label") or not_synced(a),
                 "the attempt Sync Now asked for")
    refusal_shown(a, PATIENT, row[1])


def road(road):
    with joined_practice(road) as (a, b, server):
        try:
            for computer in (a, b):
                computer.resize(1400, 940)  # the visit's attachments in view below its notes
            large_records(a, b, server)
            for computer in (a, b):
                computer.quit()
        finally:
            try:
                limit_attachments(server, None)
            except (OSError, RoadFailure):
                pass


if __name__ == "__main__":
    sys.exit(run("sync-large", road))
