"""A visit whose notes alone pass the server's limit on one document, between two computers.

A and B sync through the project's test server (or the CouchDB that MIVRA_TEST_COUCHDB names), whose
limit on one document is lowered to 16 KB. On A, away from the network, the doctor pastes a long
letter into a new visit's notes, so that the visit's body passes the limit with nothing in it that
could travel beside it as a file, and writes a short visit for another patient; then A is back on the
network. The other visit and both patients reach B. The long visit (and the earlier version of its
notes as long) reaches neither B nor the server, and what belongs to it and reached the server (a
shorter earlier version, a to-do) is kept on B until it comes. A never says "Synced" while it waits,
and names what the server refused as the doctor knows it: the visit of that patient on its day. Both
quit cleanly.
"""

import glob
import os
import re
import sqlite3
import sys

from desktop import STATE_BUDGET, RoadFailure, _wait, expect, run
from sync_large_road import not_synced, read_one
from sync_resume_road import database
from sync_road import (SYNCHRONISED_TABLES, OutsideServer, find_patient, joined_practice, make_visit, notes_field,
                       open_sync_settings, practice_rows, type_into, visit_shows)

DOCUMENT_LIMIT = 16 * 1024
DEFAULT_DOCUMENT_LIMIT = 8_000_000
LONG_PATIENT = "Teresa Valdez"
SHORT_PATIENT = "Julio Peña"
SHORT_NOTES = "Control de presión, estable"
# Doubled by copy and paste until the notes pass the limit on their own.
PHRASE = "Refiere cefalea intermitente desde hace tres semanas. "


def limit_documents(server, limit):
    """The server takes no document body larger than `limit` bytes (CouchDB's `max_document_size`);
    None puts its own default back."""
    if isinstance(server, OutsideServer):
        path = "/_node/_local/_config/couchdb/max_document_size"
        answer = server.call("DELETE", path) if limit is None else server.call("PUT", path, str(limit))
        expect(limit is None or not (isinstance(answer, dict) and "error" in answer),
               f"the CouchDB did not take the document limit: {answer}")
    else:
        server.call("PUT", f"/_test/max-document-size/{DEFAULT_DOCUMENT_LIMIT if limit is None else limit}")


def notes_length(computer, patient):
    row = read_one(computer, "SELECT length(v.notes) FROM visitRecord v JOIN patientRecord p ON p.id = v.patientId "
                             "WHERE p.name = ?", (patient,))
    return row[0] if row and row[0] is not None else 0


def make_long_visit(computer, patient):
    """A new visit for a new patient whose notes are a phrase copied and pasted after itself until
    they are longer than the server's limit on one document; back on her record afterwards."""
    tr = computer.tr
    computer.click(computer.wait_for(tr("HomeView", "New Visit"), "push button"))
    type_into(computer, computer.wait_for(tr("CreatingView", "Type patient name…"), "text"), patient)
    computer.key("Return")  # creates the patient and the visit, and opens the visit
    computer.wait_for(tr("VisitEditorScreen", "Back to record"), "push button")
    field = notes_field(computer)
    type_into(computer, field, PHRASE.strip())
    length = len(PHRASE)
    while length < 3 * DOCUMENT_LIMIT // 2:
        computer.key("ctrl+a", "ctrl+c", "ctrl+End", "space", "ctrl+v")
        length *= 2
    computer.wait_until(lambda: notes_length(computer, patient) > DOCUMENT_LIMIT, "the long notes saved on A")
    computer.screenshot("a-long-notes")
    computer.click(computer.wait_for(tr("VisitEditorScreen", "Back to record"), "push button"))
    return computer.wait_until(
        lambda: read_one(computer, "SELECT v.id FROM visitRecord v JOIN patientRecord p ON p.id = v.patientId "
                                   "WHERE p.name = ?", (patient,)), "the long visit's row on A")[0]


def belonging_to(computer, visit):
    """The documents of A's rows that point at the visit (earlier versions of its notes, to-dos)."""
    found = set()
    for table in ("visit_revisions", "action_items", "visit_attachments"):
        rows = read_one(computer, f'SELECT group_concat(id) FROM "{table}" WHERE visitId = ?', (visit,))
        found |= {f"{table}:{row}" for row in (rows[0].split(",") if rows and rows[0] else [])}
    return found


def waiting_on(computer):
    """The documents a computer keeps until what they point at arrives; None while they cannot be read."""
    path = database(computer)
    if path is None:
        return None
    metadata = glob.glob(os.path.join(os.path.dirname(path), ".mivra.metadata-*.sqlite"))
    if len(metadata) != 1:
        return None
    try:
        db = sqlite3.connect(f"file:{metadata[0]}?mode=ro", uri=True, timeout=5)
        try:
            return {row[0] for row in db.execute("SELECT documentId FROM sync_metadata_waiting")}
        finally:
            db.close()
    except sqlite3.Error:
        return None


def differences(a, b, server, visit):
    """Where A, B and the server differ. What the server lacks of A's must be the long visit and
    maybe an earlier version of its notes as long; what belongs to the visit and reached the server
    waits on B for it, kept; B holds the rest just as the server does."""
    on_a, on_b, waiting = practice_rows(a), practice_rows(b), waiting_on(b)
    if on_a is None or on_b is None or waiting is None:
        return ["a computer's database could not be read"]
    held = server.document_ids()
    belonging = belonging_to(a, visit)
    missing = {f"{table}:{row}" for table in SYNCHRONISED_TABLES for row in on_a[table] if f"{table}:{row}" not in held}
    differing = [f"{document} is missing on the server" for document in sorted(missing - belonging)
                 if document != "visitRecord:" + visit]
    if "visitRecord:" + visit not in missing:
        differing.append("the server holds the long visit")
    if waiting != (belonging & held):
        differing.append(f"B keeps waiting {sorted(waiting)}, not {sorted(belonging & held)}")
    for table in SYNCHRONISED_TABLES:
        on_server = sorted(name.split(":", 1)[1] for name in held if name.startswith(table + ":")
                           and name not in waiting)
        if on_b[table] != on_server:
            differing.append(f"{table} (B {len(on_b[table])}, server {len(on_server)})")
    return differing


def refusal_shown(computer, patient):
    """Settings → Sync says the last attempt failed and names the visit as the doctor knows it: the
    patient's name and the visit's day as the computer writes it."""
    tr = computer.tr
    open_sync_settings(computer)
    name = re.escape(tr("SyncStatusPresentation", "the visit of %1 on %2"))
    name = name.replace("%1", re.escape(patient)).replace("%2", ".+")
    sentence = re.escape(tr("SyncStatusPresentation", "The sync server refused %1 as larger than it accepts. What it "
                            "refused stays on this device, and everything else keeps syncing; a smaller file, or a "
                            "higher limit on the server, lets it go."))
    # The visit, and maybe an earlier version of its notes named beside it.
    explanation = "^" + sentence.replace("%1", ".*" + name + ".*") + "$"
    computer.wait_for(tr("SyncStatusPresentation", "Last sync attempt failed"), "label")
    computer.wait_for(explanation, "label", match="regex")
    not_synced(computer)


def oversized_visit(a, b, server):
    limit_documents(server, DOCUMENT_LIMIT)
    # Written away from the network, so that no shorter state of the notes goes first.
    a.cable.unplug()
    visit = make_long_visit(a, LONG_PATIENT)
    make_visit(a, SHORT_PATIENT, SHORT_NOTES)
    a.cable.plug()

    # The short visit and both patients reach B; A says no "Synced" meanwhile.
    open_sync_settings(a)
    a.wait_until(lambda: read_one(b, "SELECT count(*) FROM patientRecord WHERE name IN (?, ?)",
                                  (LONG_PATIENT, SHORT_PATIENT)) == (2,) or not_synced(a), "both patients on B")
    find_patient(b, SHORT_PATIENT)
    visit_shows(b, SHORT_PATIENT, SHORT_NOTES)
    b.screenshot("b-short-visit-from-a")

    # A names the visit the server refused; it alone (with the version of its notes as long) is
    # missing on the server, and B holds what the server holds, what belongs to the visit kept aside.
    refusal_shown(a, LONG_PATIENT)
    a.screenshot("a-refused-visit-named")
    if not _wait(lambda: not differences(a, b, server, visit) or not_synced(a), STATE_BUDGET, poll=1.0):
        raise RoadFailure(f"A, B and the server differ: {differences(a, b, server, visit)}")
    expect(notes_length(b, LONG_PATIENT) == 0, "the long visit reached B")


def road(road):
    with joined_practice(road) as (a, b, server):
        try:
            oversized_visit(a, b, server)
            for computer in (a, b):
                computer.quit()
        finally:
            try:
                limit_documents(server, None)
            except (OSError, RoadFailure):
                pass


if __name__ == "__main__":
    sys.exit(run("sync-oversized", road))
