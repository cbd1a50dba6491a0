"""A join cut short by a power cut, between two built executables and the project's test server.

A holds a patient whose visit has twenty files of 10 MB, dropped on it from a file manager, and has
sent them all. B turns sync on and joins with A's 12 words; while A's files arrive, B is killed
(SIGKILL: nothing of it runs on, as after a power cut). B starts again and goes on by itself: it
ends with every synchronised table equal to A's and every file byte-equal (a sealed file travels
and is kept exactly as A sealed it), fetches only the files it did not hold whole when it was
killed, leaves nothing in its downloads folder, and its settings never say "Synced" while a row or
a file of A's is still missing. Then A edits the visit's notes while B has the visit open: B shows
A's text; and once more after B typed there with its cable out: B shows A's later text, says its
own was replaced and gives it back, and the restored text reaches A. Both quit cleanly.
"""

import ctypes
import glob
import hashlib
import os
import sqlite3
import sys

from desktop import _wait, expect, run
from sync_road import (PR_SET_CHILD_SUBREAPER, SYNCHRONISED_TABLES, TestServer, join_with_words, make_visit,
                       notes_field, open_sync_settings, open_visit, practice_rows, set_up_server, start_computers,
                       turn_sync_on)

FILES = 20
FILE_BYTES = 10 * 1000 * 1000
B_LINE = FILE_BYTES  # bytes per second
# Sealing, sending and fetching 200 MB in two sanitized executables on a busy host.
FILES_BUDGET = 900.0
# The visit editor's notice of text an edit made at the same time elsewhere replaced.
REPLACED_NOTICE = ("These notes were edited in two places at once, and one edit replaced the other. "
                   "The replaced text is kept:")


def database(computer):
    found = glob.glob(os.path.join(computer.home, ".local", "share", "**", "mivra.sqlite"), recursive=True)
    return found[0] if len(found) == 1 else None


def held_files(computer):
    """Each visit file the computer holds whole: its id and the SHA-256 of its sealed bytes; None
    while its database cannot be read."""
    path = database(computer)
    if path is None:
        return None
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
        try:
            return {row[0]: hashlib.sha256(row[1]).hexdigest() for row in
                    db.execute('SELECT id, icloudFilePayload FROM "visit_attachments" '
                               'WHERE icloudFilePayload IS NOT NULL')}
        finally:
            db.close()
    except sqlite3.Error:
        return None


def practice(computer):
    """The rows of every synchronised table and the sealed files, as they lie on disk."""
    rows, files = practice_rows(computer), held_files(computer)
    return None if rows is None or files is None else {**rows, "files": files}


def downloads_left(computer):
    """What lies in the computer's downloads folder (beside its database)."""
    folder = database(computer) + "-downloads"
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def attach_files(a, patient):
    """A visit for a new patient with FILES files dropped on it from a file manager; answers once A
    holds them all sealed."""
    make_visit(a, patient, "Estudios de imagen para revisión")
    open_visit(a, patient)
    folder = os.path.join(a.home, "Estudios")
    os.makedirs(folder)
    paths = []
    for number in range(1, FILES + 1):
        path = os.path.join(folder, f"estudio-{number:02}.dcm")
        with open(path, "wb") as file:
            file.write(os.urandom(FILE_BYTES))
        paths.append(path)
    tr = a.tr
    save = a.wait_for(tr("VisitEditorScreen", "Save and return"), "push button")
    zone_name = tr("AttachmentListView", "Drop files here to attach")

    def zone_shown_whole():
        zone = a.find(zone_name)
        if zone and zone.rect and zone.rect[1] + zone.rect[3] < save.rect[1] - 8:
            return zone
        a.wheel(save.rect[0] - 300, save.rect[1] - 200, 1)
        return None
    zone = a.wait_until(zone_shown_whole, "the visit's drop zone to show whole above its footer")
    outcome = a.drop_files(paths, onto=zone)
    expect(outcome == "copy", f"the visit's drop zone did not take the files: {outcome}")
    a.wait_until(lambda: len(held_files(a) or {}) == FILES, f"the {FILES} files sealed on A", timeout=FILES_BUDGET)
    a.screenshot("files-attached")
    a.click(a.wait_for(tr("VisitEditorScreen", "Back to record"), "push button"))


def cut_the_join_short(b):
    """Kills B once some of the practice's files, not all, have come whole: answers those it held."""
    synced = b.tr("SyncStatusPresentation", "Synced with the sync server")

    def arriving():
        says_synced = b.find(synced, "label") is not None
        held = held_files(b)
        if says_synced and held is not None and len(held) < FILES:
            raise b.failure(f'B\'s settings to say "Synced" only once it holds every file; it holds {len(held)}')
        return held is not None and 0 < len(held) < FILES
    if not _wait(arriving, FILES_BUDGET, poll=0.05):
        raise b.failure(f"some of the {FILES} files, not all, to have come when B is killed")
    b.process.kill()  # a power cut: SIGKILL, nothing of the instance runs on
    b.process.wait()
    b._end_agent()
    held = held_files(b)
    expect(held is not None and len(held) < FILES, f"B held every file before it was killed: {held and len(held)}")
    b.road.log(f"computer B killed holding {len(held)} of {FILES} files")
    return held


def resumes_to_equal(a, b, server):
    """B started again goes on by itself until it holds what A holds; its settings never say
    "Synced" while anything is missing, and only the files it lacked are fetched."""
    held = cut_the_join_short(b)
    downloads = server.file_downloads()
    b.start(b.start_env)
    open_sync_settings(b)
    synced = b.tr("SyncStatusPresentation", "Synced with the sync server")
    on_a = practice(a)
    expect(on_a is not None and len(on_a["files"]) == FILES, "A's practice could not be read")

    def caught_up():
        says_synced = b.find(synced, "label") is not None
        on_b = practice(b)
        if on_b == on_a:
            return True
        if says_synced and on_b is not None:
            missing = {table: len(set(on_a[table]) - set(on_b[table])) for table in on_a if on_a[table] != on_b[table]}
            raise b.failure(f'B\'s settings to say "Synced" only once it holds everything; it lacks {missing}')
        return False
    if not _wait(caught_up, FILES_BUDGET, poll=0.25):
        on_b = practice(b) or {}
        differing = [table for table in on_a if on_a.get(table) != on_b.get(table)]
        raise b.failure(f"B to hold what A holds after its restart; it differs in {differing}")
    b.wait_for(synced, "label")
    b.screenshot("resumed")
    fetched = server.file_downloads() - downloads
    expect(fetched == FILES - len(held),
           f"B held {len(held)} files whole when it was killed and fetched {fetched} after its restart, "
           f"not the {FILES - len(held)} it lacked")
    expect(not downloads_left(b), f"B's downloads folder keeps {downloads_left(b)}")


def edited_while_open(a, b, patient):
    """A edits the visit's notes while B has the visit open, untouched: B's open editor shows A's
    text."""
    b_notes = open_visit(b, patient)
    expect(b_notes.text == "Estudios de imagen para revisión", f"B opened the visit with {b_notes.text!r}")
    a_notes = open_visit(a, patient)
    a.click(a_notes)
    a.key("ctrl+End")
    a.type(". Sin cambios")
    edited = "Estudios de imagen para revisión. Sin cambios"
    a.wait_until(lambda: a_notes.refresh().text == edited, "A's edit typed")
    a.click(a.wait_for(a.tr("VisitEditorScreen", "Back to record"), "push button"))
    b.wait_until(lambda: notes_field(b).text == edited, "A's edit in the visit open on B")
    b.screenshot("edited-elsewhere")
    expect(b.find(b.tr("VisitEditorScreen", REPLACED_NOTICE), "label") is None,
           "B, which typed nothing, says its text was replaced")
    b.click(b.wait_for(b.tr("VisitEditorScreen", "Back to record"), "push button"))


def visit_notes(computer, text):
    """Whether the notes of a visit as the computer stores them hold `text`."""
    rows = practice_rows(computer)
    return rows is not None and any(text in (notes or "") for _, notes in rows["visit notes"])


def edited_after_typing(a, b, patient):
    """B types in the open visit while its cable is out; A edits the same notes later and sends
    them. Once B's cable is back, A's later edit shows on B, B says its own text was replaced and
    keeps it: restored, it reaches A. Nothing typed on either computer is lost."""
    b.cable.unplug()
    b_notes = open_visit(b, patient)
    b.click(b_notes)
    b.key("ctrl+End")
    b.type(". Revisado en B")
    b.wait_until(lambda: visit_notes(b, "Revisado en B"), "B's text stored on B")

    a_notes = open_visit(a, patient)
    a.click(a_notes)
    a.key("ctrl+End")
    a.type(". Revisado en A")
    a.wait_until(lambda: a_notes.refresh().text.endswith(". Revisado en A"), "A's edit typed")
    a.click(a.wait_for(a.tr("VisitEditorScreen", "Back to record"), "push button"))
    b.cable.plug()

    tr = b.tr
    b.wait_for(tr("VisitEditorScreen", REPLACED_NOTICE), "label")
    expect(notes_field(b).text.endswith(". Revisado en A"), f"B shows {notes_field(b).text!r}, not A's later edit")
    b.screenshot("replaced-elsewhere")
    b.click(b.wait_for(tr("VisitEditorScreen", "Restore replaced text"), "push button"))
    b.wait_until(lambda: notes_field(b).text.endswith(". Revisado en B"), "B's own text restored")
    b.click(b.wait_for(tr("VisitEditorScreen", "Back to record"), "push button"))
    a.wait_until(lambda: visit_notes(a, "Revisado en B"), "B's restored text on A")


def road(road):
    libc = ctypes.CDLL(None, use_errno=True)
    expect(libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0, "this road cannot reap the restarted instances")
    server = TestServer()
    cables = []
    try:
        known = set()
        # B's line carries about one file a second: the files arrive over a while, so that B is
        # killed part-way through them however quick the machine is.
        a, b = start_computers(road, server, cables, known, speeds={"B": B_LINE})
        set_up_server(a, a.cable)
        words = turn_sync_on(a, known)
        expect(words, "A's 12 words were not shown")
        a.resize(1400, 940)
        patient = "Lucía Marte"
        attach_files(a, patient)
        on_a = practice(a)
        expected = {f"{table}:{row}" for table in SYNCHRONISED_TABLES for row in on_a[table]}
        if not _wait(lambda: expected <= server.document_ids(), FILES_BUDGET, poll=1.0):
            raise a.failure(f"the server to hold A's rows: it lacks {sorted(expected - server.document_ids())}")

        set_up_server(b, b.cable)
        turn_sync_on(b, known)
        join_with_words(b, words)
        resumes_to_equal(a, b, server)
        b.resize(1400, 940)
        edited_while_open(a, b, patient)
        edited_after_typing(a, b, patient)
        for computer in (a, b):
            computer.quit()
    finally:
        for cable in cables:
            cable.end()
        server.end()


if __name__ == "__main__":
    sys.exit(run("sync-resume", road))
