"""Two computers of one practice, each a built executable, and A's database file alone put back
from an older copy while the practice goes on.

A's database file is copied while Mivra runs there (SQLite's online copy, as the automatic copies in
`mivra_backups` take it: the database file only, without the sync records beside it). A and B then
add, edit and delete records; A quits, its database file alone is replaced by the copy (the sync
records stay as they were, newer than it) and A starts again. A ends with every synchronised table
equal to B's and the server's: the patients deleted after the copy, on A and on B, do not come
back, the records and the edit made after it are on A again, and A's settings never say "Synced"
while A, B and the server differ. A goes on syncing both ways; both quit cleanly.
"""

import ctypes
import os
import shutil
import sqlite3
import sys

from desktop import STATE_BUDGET, RoadFailure, _wait, expect, run
from sync_pages_road import back_to_record, row_id, says_synced
from sync_resume_road import database, visit_notes
from sync_road import (PR_SET_CHILD_SUBREAPER, _differences, delete_open_patient, find_patient, join_with_words,
                       make_visit, open_sync_settings, open_visit, practice_rows, set_up_server, start_computers,
                       test_server, turn_sync_on)


def copy_database_file(computer, to):
    """The computer's database file alone, copied while it runs, as one consistent state."""
    path = database(computer)
    expect(path is not None, f"computer {computer.name}'s database was not found")
    source = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=30)
    target = sqlite3.connect(to)
    try:
        source.backup(target)
    finally:
        target.close()
        source.close()


def put_back_database_file(computer, copy):
    """The computer's database file replaced by `copy`; the sync records beside it stay."""
    path = database(computer)
    records = [name for name in os.listdir(os.path.dirname(path)) if name.startswith(".mivra.metadata-")]
    expect(records, f"computer {computer.name} keeps no sync records beside its database")
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    shutil.copyfile(copy, path)


def database_file_restored_alone(a, b, server):
    make_visit(a, "Rosa Almanzar", "Dolor de garganta")
    make_visit(a, "Julia Peralta", "Control de presión")
    make_visit(b, "Marta Reyes", "Lumbalgia")
    if not _wait(lambda: not _differences(a, b, server), STATE_BUDGET, poll=1.0):
        raise RoadFailure(f"before the copy, A, B and the server differ in {_differences(a, b, server)}")
    copy = os.path.join(a.home, "mivra-copy.sqlite")
    copy_database_file(a, copy)

    # The practice goes on: A adds, edits and deletes, so does B.
    julia = row_id(a, "patientRecord", "name", "Julia Peralta")
    marta = row_id(a, "patientRecord", "name", "Marta Reyes")
    make_visit(a, "Lucía Báez", "Control prenatal")
    notes = open_visit(a, "Rosa Almanzar")
    a.click(notes)
    a.key("ctrl+End")
    a.type(". Sin fiebre (A)")
    edited = "Dolor de garganta. Sin fiebre (A)"
    a.wait_until(lambda: notes.refresh().text == edited, "A's edit typed")
    back_to_record(a)
    find_patient(a, "Julia Peralta")
    a.click(a.wait_for("Julia Peralta", "list item"))  # the list still shows her while searched
    delete_open_patient(a)
    make_visit(b, "Sofía Núñez", "Rinitis")
    open_visit(b, "Marta Reyes")
    back_to_record(b)
    delete_open_patient(b)
    if not _wait(lambda: not _differences(a, b, server), STATE_BUDGET, poll=1.0):
        raise RoadFailure(f"before the restore, A, B and the server differ in {_differences(a, b, server)}")
    before = practice_rows(a)

    # A quits, gets its database file alone back from the copy, and starts again.
    a.quit()
    put_back_database_file(a, copy)
    restored = practice_rows(a)
    expect(julia in restored["patientRecord"] and marta in restored["patientRecord"],
           "the copy does not hold the patients deleted after it was made")
    a.start(env=a.start_env)
    open_sync_settings(a)

    def healed():
        differing = _differences(a, b, server)
        if says_synced(a) and differing:
            raise a.failure(f'A\'s settings to say "Synced" only once A, B and the server agree; they differ in {differing}')
        return not differing
    if not _wait(healed, STATE_BUDGET, poll=0.5):
        raise RoadFailure(f"after A's restore, A, B and the server differ in {_differences(a, b, server)}")
    after = practice_rows(a)
    for name, row in (("Julia Peralta", julia), ("Marta Reyes", marta)):
        expect(row not in after["patientRecord"], f"{name}, deleted after A's copy, came back on A")
    expect(after == before, "A's rows after its restore are not those it held before it")
    expect(visit_notes(a, edited), "A's edit made after its copy is not on A again")
    a.wait_for(a.tr("SyncStatusPresentation", "Synced with the sync server"), "label")
    a.screenshot("database-file-restored-and-synced")
    # The restored computer goes on syncing both ways.
    make_visit(b, "Paula Gómez", "Control")
    find_patient(a, "Paula Gómez")
    make_visit(a, "Ana Lora", "Alergia")
    find_patient(b, "Ana Lora")


def road(road):
    libc = ctypes.CDLL(None, use_errno=True)
    expect(libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0, "this road cannot reap the restarted instances")
    server = test_server()
    cables = []
    try:
        known = set()
        a, b = start_computers(road, server, cables, known)
        set_up_server(a, a.cable, server.user, server.password)
        words = turn_sync_on(a, known)
        expect(words, "A's 12 words were not shown")
        set_up_server(b, b.cable, server.user, server.password)
        turn_sync_on(b, known)
        join_with_words(b, words)
        b.wait_for(b.tr("SyncStatusPresentation", "Synced with the sync server"), "label")
        for computer in (a, b):
            computer.resize(1400, 940)
        database_file_restored_alone(a, b, server)
        for computer in (a, b):
            computer.quit()
    finally:
        for cable in cables:
            cable.end()
        server.end()


if __name__ == "__main__":
    sys.exit(run("sync-restore", road))
