"""Quitting while something is being stored, as a doctor does at the end of the day.

A file of some hundreds of MB is being added to a visit when Mivra is quit (Ctrl+Q) or ended by the
session (SIGTERM, as at logout): Mivra finishes the add and ends by itself, cleanly, and after the
next start the file is there whole, and opens with the bytes that were added; nothing half-stored is
left (no row without its file or its bytes, no sealed file without its row). The encrypted export is being
written when Mivra is quit: no archive lies under its name unless it is whole (the import below reads
it), and nothing half-written is left beside it. An import of that archive is running when Mivra
is quit: the next start says the import did not finish, and the database holds nothing of it.
The import done, Mivra is quit over its result sheet: every record imported is there after the
next start, its files with them."""

import glob
import hashlib
import os
import re
import sqlite3
import sys

from chooser_road import export_sheet_buttons
from desktop import expect, run, settings_section
from doctor_road import Window
from popover_road import scrolled_into_sight
from sheets_quit_road import main_window, new_visit, settings
from sync_resume_road import database
from sync_road import make_opener

# Large enough that sealing and storing it takes a while, well under the largest file a record takes.
SIZE = 400 * 1000 * 1000
CHUNK = 1 << 20


def big_file(path):
    """Random bytes, as a scan's or a video's: nothing compresses them, so every step that carries
    them (sealing, the export, the import) takes its time."""
    sha = hashlib.sha256()
    with open(path, "wb") as file:
        for _ in range(SIZE // CHUNK):
            chunk = os.urandom(CHUNK)
            sha.update(chunk)
            file.write(chunk)
        rest = os.urandom(SIZE % CHUNK)
        sha.update(rest)
        file.write(rest)
    return sha.hexdigest()


def digest(path):
    sha = hashlib.sha256()
    with open(path, "rb") as file:
        while chunk := file.read(8 * CHUNK):
            sha.update(chunk)
    return sha.hexdigest()


def rows(computer, sql, arguments=()):
    path = database(computer)
    expect(path, "the database is not where it was")
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=30)
    try:
        return db.execute(sql, arguments).fetchall()
    finally:
        db.close()


def attachments_folder(computer):
    found = glob.glob(os.path.join(os.path.dirname(database(computer)), "**", "attachments"), recursive=True)
    found = [folder for folder in found if os.path.isdir(folder)]
    return found[0] if found else None


def files_under(folder):
    if not folder:
        return set()
    return {os.path.relpath(os.path.join(root, name), folder) for root, _, names in os.walk(folder) for name in names}


def stores_consistently(computer):
    """The database is whole, and every file of a visit has its sealed file and every sealed file
    its row: nothing half-stored is read as good, nothing orphaned counts in the storage."""
    expect(rows(computer, "PRAGMA integrity_check") == [("ok",)], "the database is damaged")
    expect(not rows(computer, "PRAGMA foreign_key_check"), "the database has rows pointing nowhere")
    folder = attachments_folder(computer)
    stored = {path for (path,) in rows(computer, "SELECT storagePath FROM visit_attachments WHERE storagePath <> ''")}
    on_disk = {path for path in files_under(folder) if not path.startswith("recordings" + os.sep)}
    expect(stored <= on_disk, f"rows whose files are missing: {sorted(stored - on_disk)}")
    expect(on_disk <= stored, f"files no row holds: {sorted(on_disk - stored)}")
    # The sealed bytes a row carries to the other computers, where it carries them, are its file's
    # (a row may wait for them: an imported one, or one whose copy failed).
    for path, payload in rows(computer, "SELECT storagePath, length(icloudFilePayload) FROM visit_attachments"):
        expect(payload is None or payload == os.path.getsize(os.path.join(folder, path)),
               f"{path} travels as {payload} bytes, its sealed file holds {os.path.getsize(os.path.join(folder, path))}")


def sealing_under_way(computer, path, visit_folder_before):
    """Something of the file is written in the data folder, and its row, with the sealed bytes it
    carries to the other computers, is not stored yet."""
    folder = attachments_folder(computer)
    return bool(files_under(folder) - visit_folder_before) and \
        not rows(computer, "SELECT 1 FROM visit_attachments WHERE filename = ? AND icloudFilePayload IS NOT NULL",
                 (os.path.basename(path),))


def add_file(a, path):
    """The visit's Add, the file chosen in Qt's own dialog, which starts in the home folder."""
    tr = a.tr
    footer = a.wait_for(tr("VisitEditorScreen", "Save and return"), "push button")
    a.click(scrolled_into_sight(a, tr("AttachmentListView", "Add"), "push button", footer))
    dialog = tr("AttachmentListView", "Choose files to attach")
    a.wait_for(dialog, "dialog")
    a.click(a.wait_for(os.path.basename(path), "label"))
    a.click(a.wait_for("Open", "push button"))


def quit_while_a_file_is_added(a, patient, how, number):
    path = os.path.join(a.home, f"ecografia-{number}.bin")
    added = big_file(path)
    main_window(a)
    new_visit(a, patient)
    before = files_under(attachments_folder(a))
    add_file(a, path)
    a.wait_until(lambda: sealing_under_way(a, path, before), "the file being sealed into the data folder")
    a.screenshot(f"adding-{how}")
    a.quit(how)

    stores_consistently(a)
    kept = rows(a, "SELECT a.filename, a.fileSize, length(a.icloudFilePayload) FROM visit_attachments a JOIN patientRecord p ON p.id = a.patientId "
                   "WHERE p.name = ?", (patient,))
    restart(a)
    main_window(a)
    window = Window(a, a.window(), 0, a.display.width)
    window.open_visit(patient)
    # The quit lets an add under way finish: the file is never dropped without a word.
    # Its size as stored counts the few bytes its seal adds.
    expect(len(kept) == 1 and kept[0][0] == os.path.basename(path) and SIZE <= kept[0][1] <= SIZE + 64
           and kept[0][2] == kept[0][1], f"the visit holds {kept} (name, size, bytes carried to the other computers)")
    title = os.path.splitext(os.path.basename(path))[0]
    card = a.wait_for(title, "push button", match="contains")
    a.screenshot(f"added-file-kept-{how}")
    for name in os.listdir(a.opened):
        os.remove(os.path.join(a.opened, name))
    a.click(card)

    def handed():
        names = [name for name in os.listdir(a.opened) if not name.endswith(".part")]
        return names[0] if len(names) == 1 else None
    name = a.wait_until(handed, "the file handed to the desktop's viewer")
    a.wait_until(lambda: os.path.getsize(os.path.join(a.opened, name)) == SIZE, "the whole file handed over")
    expect(digest(os.path.join(a.opened, name)) == added, "the file read back differs from the file added")
    os.remove(os.path.join(a.opened, name))
    os.remove(path)
    a.click(a.wait_for(a.tr("VisitEditorScreen", "Back to record"), "push button"))


ARCHIVE = "copia-consultorio.mivra"


def archives(a):
    return sorted(name for name in os.listdir(a.home) if name.startswith(ARCHIVE.split(".")[0]))


def save_as(a, name):
    """Qt's own save dialog, in the home folder: the name typed, then its Save."""
    field = a.wait_for("File name", "text")
    a.click(field)
    a.key("ctrl+a")
    a.type(name)
    a.wait_until(lambda: field.refresh().text == name, "the archive's name typed")
    # The dialog's own Save, beside its file name (the settings page behind has one too).
    save = a.wait_until(lambda: next((c for c in a.find_all(a.tr("ArchiveExportSheet", "Save"), "push button", limit=5000)
                                      if c.rect and field.rect[1] < c.rect[1] < field.rect[1] + 120), None),
                        "the save dialog's Save")
    a.click(save)


def export_code(a):
    """The export sheet open, its 12 words revealed and read."""
    tr = a.tr
    settings(a)
    settings_section(a, "Backup & recovery")
    import_ = a.wait_for(tr("AppSettingsView", "Import…"), "push button")
    export = a.wait_until(lambda: next((c for c in a.find_all(tr("AppSettingsView", "Export…"), "push button", limit=5000)
                                        if c.rect and abs(c.rect[1] - import_.rect[1]) < 8), None),
                          "the archive's Export…")
    a.click_until(export, lambda: a.find(tr("ArchiveExportSheet", "Cancel"), "push button"), "the export sheet")
    a.click(a.wait_for(tr("ArchiveExportSheet", "Reveal"), "push button"))

    def words():
        found = {}
        for label in a.find_all(None, "label", limit=5000):
            match = re.fullmatch(r"(\d+)  (\S+)", label.name or "")
            if match and "•" not in match.group(2):
                found[int(match.group(1))] = match.group(2)
        return [found[i] for i in range(1, 13)] if len(found) == 12 else None
    return " ".join(a.wait_until(words, "the export code's 12 words"))


def quit_while_exporting(a):
    """Answers the archive's path and its code."""
    tr = a.tr
    code = export_code(a)
    _, save = export_sheet_buttons(a)
    a.click(save)
    save_as(a, ARCHIVE)
    # The export runs (its progress shows), and nothing is under the archive's name yet.
    a.wait_until(lambda: a.find(tr("ArchiveExportSheet", "Export progress")) and not archives(a),
                 "the archive being written")
    a.screenshot("exporting")
    a.quit("ctrl+q")
    # Whole under its name (the import below reads it), or not there at all, nothing beside it.
    left = archives(a)
    expect(left in ([], [ARCHIVE]), f"archives left in the home folder: {left}")
    stores_consistently(a)
    restart(a)
    main_window(a)
    if not left:
        # Not finished: exported again to its end, for the import below.
        code = export_code(a)
        a.click(a.wait_until(lambda: next((c for c in a.find_all(tr("ArchiveExportSheet", "Export…"), "push button",
                                                                   limit=5000) if c.enabled), None),
                             "the export sheet's Export…"))
        save_as(a, ARCHIVE)
        a.wait_for(tr("ArchiveExportSheet", "Done"), "push button")
        left = archives(a)
        a.click(a.wait_for(tr("ArchiveExportSheet", "Done"), "push button"))
    expect(len(left) == 1, f"archives in the home folder: {left}")
    return os.path.join(a.home, left[0]), code


def start_import(a, archive, code):
    tr = a.tr
    settings(a)
    settings_section(a, "Backup & recovery")
    a.click(a.wait_for(tr("AppSettingsView", "Import…"), "push button"))
    a.click(a.wait_for(os.path.basename(archive), "label"))
    a.click(a.wait_for("Open", "push button"))
    a.click(a.wait_for(tr("ArchiveImportFlow", "Import"), "push button"))
    # A password field: its words are not shown, nor told to the accessibility bus.
    a.wait_for(tr("ArchiveImportFlow", "Enter Export Code"), "dialog")
    a.click(a.wait_until(lambda: next((c for c in a.find_all(None, "password text", limit=5000) if c.rect), None),
                         "the export code's field"))
    a.type(code)
    a.click(a.wait_for(tr("ArchiveImportFlow", "Import"), "push button"))


def counts(a):
    return (rows(a, "SELECT count(*) FROM patientRecord")[0][0], rows(a, "SELECT count(*) FROM visitRecord")[0][0],
            rows(a, "SELECT count(*) FROM visit_attachments")[0][0])


def quit_while_importing(a, archive, code):
    tr = a.tr
    before = counts(a)
    start_import(a, archive, code)
    a.wait_until(lambda: a.find(tr("ImportProgressOverlay", "Decompressing archive…"), "label")
                 or a.find(tr("ImportProgressOverlay", "Verifying integrity…"), "label")
                 or a.find(tr("ImportProgressOverlay", "Importing patients…"), "label"), "the import running")
    a.screenshot("importing")
    a.quit("ctrl+q")
    stores_consistently(a)
    expect(counts(a) == before, f"an interrupted import kept {counts(a)} records, not {before}")
    restart(a)
    main_window(a)
    a.wait_for(a.tr("Mivra", "The archive import did not finish because Mivra closed while it ran. "
                    "Nothing from the archive was kept: import it again."), match="contains")
    a.screenshot("import-not-finished-told")
    a.click(a.wait_for(tr("MainWindow", "OK"), "push button"))
    a.wait_gone(tr("MainWindow", "Import did not finish"), match="contains")


def quit_over_the_import_result(a, archive, code):
    tr = a.tr
    before = counts(a)
    start_import(a, archive, code)
    a.wait_for(tr("ArchiveImportResultSheet", "Done"), "push button")
    a.screenshot("import-result")
    a.quit("ctrl+q")
    stores_consistently(a)
    after = counts(a)
    expect(after == tuple(2 * count for count in before), f"after the import the practice holds {after}, not twice {before}")


def restart(a):
    a.start(a.start_env)


def road(road):
    # The desktop's viewer keeps a copy of each file it is handed, in <home>/opened.
    home = os.path.join(road.work, "computer-A")
    os.makedirs(home)
    env = {"PATH": make_opener(home) + ":" + os.environ.get("PATH", "/usr/bin:/bin")}
    a = road.computer("A", language="en", env=env)
    a.opened, a.start_env = os.path.join(home, "opened"), env
    quit_while_a_file_is_added(a, "Paciente Ctrl Q", "ctrl+q", 1)
    quit_while_a_file_is_added(a, "Paciente Sigterm", "sigterm", 2)
    archive, code = quit_while_exporting(a)
    quit_while_importing(a, archive, code)
    quit_over_the_import_result(a, archive, code)
    restart(a)
    main_window(a)
    a.quit()


if __name__ == "__main__":
    sys.exit(run("quit-save", road))
