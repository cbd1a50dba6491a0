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

import os
import shutil
import sqlite3
import sys

from desktop import expect, run
from sync_pages_road import restored_while_the_practice_goes_on
from sync_resume_road import database
from sync_road import _differences, joined_practice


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
    """A's database file alone copied while it runs, and put back alone."""
    copy = os.path.join(a.home, "mivra-copy.sqlite")

    def lacking():
        differing = _differences(a, b, server)
        return f"A, B and the server differ in {differing}" if differing else None

    restored_while_the_practice_goes_on(a, b, server, lambda: copy_database_file(a, copy),
                                        lambda: put_back_database_file(a, copy), "copy", lacking)


def road(road):
    with joined_practice(road) as (a, b, server):
        for computer in (a, b):
            computer.resize(1400, 940)
        database_file_restored_alone(a, b, server)
        for computer in (a, b):
            computer.quit()


if __name__ == "__main__":
    sys.exit(run("sync-restore", road))
