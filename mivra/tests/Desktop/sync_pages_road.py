"""Two computers of one practice, each a built executable, while a page is open on one and the other
changes what it shows, and a computer brought back from its own backup while the practice goes on.

Pages open: B has a visit open and types into its notes with its cable out while A deletes that
visit (then, another time, the patient); with the cable back, A's deletion stands on both and on
the server, B's editor says the visit (the patient) was deleted and keeps B's text on screen, and
what B types then is stored nowhere. B has a visit's file list open while A deletes the file: the
card leaves B's list, and nothing brings the file back. B fills a visit's claim form while A
deletes the visit: B's form says the visit was deleted and saves nothing, and the visit is made
again nowhere.

A restored: A's data folder is copied while Mivra is closed there, as a computer's backup takes it;
A and B then add, edit and delete records, and A quits, gets its folder back from the backup and
starts again. A ends with every synchronised table equal to B's and the server's: nothing
deleted after the copy comes back, A's own later records and edits are on it again, and its
settings never say "Synced" while the server lacks a row A holds. Both quit cleanly.
"""

import os
import shutil
import sqlite3
import sys

from desktop import REACTION, STATE_BUDGET, RoadFailure, _wait, expect, run
from sync_resume_road import database, visit_notes
from sync_road import (SYNCHRONISED_TABLES, _differences, _server_revision, delete_open_patient, find_patient,
                       joined_practice, make_patient, make_visit, notes_field, open_sync_settings, open_visit, photo,
                       practice_rows, press_until)

BACK = ("VisitEditorScreen", "Back to record")


def back_to_record(computer):
    computer.click(computer.wait_for(computer.tr(*BACK), "push button"))
    computer.wait_gone(computer.tr(*BACK), "push button")


def row_id(computer, table, where, value):
    path = database(computer)
    expect(path is not None, f"computer {computer.name}'s database was not found")
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
    try:
        row = db.execute(f'SELECT id FROM "{table}" WHERE {where} = ?', (value,)).fetchone()
    finally:
        db.close()
    expect(row is not None, f"no {table} row with {where} {value!r} on computer {computer.name}")
    return row[0]


def visit_of(computer, patient):
    patient_id = row_id(computer, "patientRecord", "name", patient)
    return row_id(computer, "visitRecord", "patientId", patient_id)


def gone_everywhere(a, b, server, table, row):
    """The row is on neither computer, and the server holds it deleted."""
    def gone():
        on_a, on_b = practice_rows(a), practice_rows(b)
        held = _server_revision(server, f"{table}:{row}")
        return (on_a is not None and on_b is not None and row not in on_a[table] and row not in on_b[table]
                and held is not None and held[1])
    return _wait(gone, STATE_BUDGET, poll=1.0)


def stays_gone(a, b, server, table, row, what):
    """Once gone, it comes back nowhere while both computers settle (every table equal)."""
    if not gone_everywhere(a, b, server, table, row):
        raise RoadFailure(f"{what} is not deleted on both computers and the server")
    if not _wait(lambda: not _differences(a, b, server), STATE_BUDGET, poll=1.0):
        raise RoadFailure(f"A, B and the server differ in {_differences(a, b, server)}")
    expect(gone_everywhere(a, b, server, table, row), f"{what} came back")


def delete_open_visit(computer):
    """Deletes the visit open in the editor, from its menu and the confirmation."""
    tr = computer.tr
    item_name = tr("VisitEditorScreen", "Delete visit")

    def menu_item():
        item = computer.find(item_name, "menu item")
        if item:
            return item
        menus = computer.find_all(tr("OverflowMenuButton", "More options"), "push button")
        if menus:
            computer.click(max(menus, key=lambda control: control.rect[0]))
            return _wait(lambda: computer.find(item_name, "menu item"), REACTION)
        return None
    computer.click(computer.wait_until(menu_item, "the visit's Delete visit"))
    computer.wait_for(tr("VisitEditorScreen", "Delete this visit?"), "dialog", match="contains")
    computer.click(computer.wait_for(tr("VisitEditorScreen", "Delete"), "push button"))


# --- Pages open on B --------------------------------------------------------------------------

def visit_deleted_while_typed_in(a, b, server, patient="Carmen Rosario", whole_patient=False):
    """`whole_patient`: A deletes the patient rather than the visit."""
    make_visit(a, patient, "Revisión de resultados")
    make_visit(a, "Otra Paciente " + patient, "Control")  # A's editor leaves the record
    find_patient(b, patient)
    b_notes = open_visit(b, patient)
    b.wait_until(lambda: b_notes.refresh().text == "Revisión de resultados", "A's notes on B")
    visit = visit_of(b, patient)

    # B types with its cable out: its text is stored on B only.
    b.cable.unplug()
    b.click(b_notes)
    b.key("ctrl+End")
    b.type(". Pendiente hemograma")
    typed = "Revisión de resultados. Pendiente hemograma"
    b.wait_until(lambda: visit_notes(b, typed), "B's text stored on B")

    if whole_patient:
        find_patient(a, patient)
        a.click(a.wait_for(patient, "list item"))
        delete_open_patient(a)
    else:
        open_visit(a, patient)
        delete_open_visit(a)
    a.wait_until(lambda: (_server_revision(server, f"visitRecord:{visit}") or (None, False))[1],
                 "A's deletion on the server")
    b.cable.plug()

    # The later deletion stands; B's editor follows and keeps B's text on screen.
    footer = ("This patient was deleted elsewhere — notes are no longer saved" if whole_patient
              else "This visit was deleted — notes are no longer saved")
    b.wait_for(b.tr("VisitEditorScreen", footer), "label")
    expect(notes_field(b).text == typed, f"B's editor lost the text typed: {notes_field(b).text!r}")
    b.screenshot("visit-deleted-while-typed-in")
    # What B types now is stored nowhere, and brings nothing back.
    b.click(notes_field(b))
    b.key("ctrl+End")
    b.type(" (tarde)")
    b.wait_until(lambda: notes_field(b).text == typed + " (tarde)", "B's later typing on screen")
    stays_gone(a, b, server, "visitRecord", visit, f"{patient}'s visit")
    back_to_record(b)


def attachment_deleted_while_listed(a, b, server):
    patient = "Inés Cabral"
    photo(os.path.join(a.home, "radiografia.png"))
    press_until(a, lambda: a.wait_for(a.tr("SidebarView", "Home"), "list item"),
                lambda: a.find(a.tr("HomeView", "New Visit"), "push button"), "the home screen")
    make_patient(a, patient, "Dolor lumbar", os.path.join(a.home, "radiografia.png"))
    find_patient(b, patient)
    b.wait_until(lambda: len((practice_rows(b) or {}).get("visit_attachments", [])) >= 1, "the photo on B")
    open_visit(b, patient)
    card = lambda computer: computer.find("radiografia", "push button", match="contains")  # noqa: E731
    b.wait_until(lambda: card(b), "the photo's card on B")
    attachment = row_id(b, "visit_attachments", "visitId", visit_of(b, patient))

    open_visit(a, patient)
    a_card = a.wait_until(lambda: card(a), "the photo's card on A")
    a.click(a_card, at=(20, 20))
    a.key("shift+F10")  # the card's menu from the keyboard
    a.click(a.wait_for(a.tr("AttachmentListView", "Delete Attachment"), "menu item"))
    a.wait_for(a.tr("AttachmentListView", "Delete Attachment?"), "dialog", match="contains")
    a.click(a.wait_for(a.tr("AttachmentListView", "Delete"), "push button"))
    a.wait_until(lambda: not card(a), "the card gone on A")
    back_to_record(a)

    b.wait_until(lambda: not card(b), "the card gone from the list open on B")
    b.screenshot("attachment-deleted-while-listed")
    stays_gone(a, b, server, "visit_attachments", attachment, "the photo")
    back_to_record(b)


def claim_form_open_while_its_visit_is_deleted(a, b, server):
    patient = "Daniela Ortiz"
    make_visit(a, patient, "Consulta general")
    make_visit(a, "Otra Paciente Dos", "Control")
    find_patient(b, patient)
    tr = b.tr
    open_visit(b, patient)
    visit = visit_of(b, patient)
    save = tr("GenerateClaimView", "Save claim")
    b.click_until(b.wait_for(tr("VisitEditorScreen", "Generate claim"), "push button"),
                  lambda: b.find(save, "push button"), "the claim form")
    picker = tr("ClaimFormEditor", "Insurer") + ": "

    def form_picker(shown):
        # The visit editor behind the form has an insurer button of the same name, lower down.
        name = picker + shown
        b.wait_for(name, "push button")
        return min(b.find_all(name, "push button"), key=lambda control: control.rect[1])
    b.click(form_picker(tr("InsurerPicker", "No insurer")))
    b.click(b.wait_for(tr("InsurerPicker", "Add insurer…"), "menu item"))
    search = b.wait_for(tr("InsuranceTab", "Search insurers to add…"), "text")
    b.click(search)
    b.type("Humano")
    b.click(b.wait_for("Humano Seguros", "push button"))
    b.wait_for(tr("InsuranceTab", "Disable"), "push button")
    b.click(b.wait_for(patient, "list item"))
    b.click(form_picker(tr("InsurerPicker", "No insurer")))
    b.click(b.wait_for("Humano Seguros", "menu item"))
    form_picker("Humano Seguros")
    claims = practice_rows(b)["insurance_invoices"]

    open_visit(a, patient)
    delete_open_visit(a)
    # The form open on B says the visit is gone and saves nothing; a press of Save claim
    # brings nothing back.
    b.wait_for(tr("mivra::GenerateClaimScreenModel", "This visit was deleted elsewhere. Nothing more is saved from "
                  "this form; copy what you need."), "label")
    b.screenshot("claim-form-after-its-visit-was-deleted")
    b.click(b.wait_for(save, "push button"))
    stays_gone(a, b, server, "visitRecord", visit, f"{patient}'s visit")
    expect(practice_rows(b)["insurance_invoices"] == claims, "the form open on B saved a claim for the deleted visit")
    b.click(b.wait_for(tr("GenerateClaimView", "Close"), "push button"))
    b.wait_gone(save, "push button")


# --- A restored from its own backup ---------------------------------------------------------

def data_folder(computer):
    """The folder of the computer's records: its database, the sync metadata beside it, its files."""
    return os.path.dirname(database(computer))


def says_synced(computer):
    return computer.find(computer.tr("SyncStatusPresentation", "Synced with the sync server"), "label") is not None


def missing_on_server(computer, server):
    rows = practice_rows(computer)
    if rows is None:
        return None
    held = server.document_ids()
    return [f"{table}:{row}" for table in SYNCHRONISED_TABLES for row in rows[table] if f"{table}:{row}" not in held]


def restored_while_the_practice_goes_on(a, b, server, keep_a_copy, put_it_back, what, lacking):
    """A copy of A's data is kept (keep_a_copy) while the practice goes on: A adds, edits and
    deletes, so does B. Then A quits, gets the copy back (put_it_back) and starts again: nothing
    deleted after the copy comes back, its own later records return, and A says "Synced" only once
    lacking() answers nothing; then it goes on syncing both ways. `what` names the copy."""
    make_visit(a, "Rosa Almanzar", "Dolor de garganta")
    make_visit(a, "Julia Peralta", "Control de presión")
    make_visit(b, "Marta Reyes", "Lumbalgia")
    if not _wait(lambda: not _differences(a, b, server), STATE_BUDGET, poll=1.0):
        raise RoadFailure(f"before the {what}, A, B and the server differ in {_differences(a, b, server)}")
    keep_a_copy()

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

    # A quits, gets its copy back, and starts again.
    a.quit()
    put_it_back()
    restored = practice_rows(a)
    expect(julia in restored["patientRecord"] and marta in restored["patientRecord"],
           f"the {what} does not hold the patients deleted after it was made")
    a.start(env=a.start_env)
    open_sync_settings(a)

    def healed():
        lacked = lacking()
        if says_synced(a) and lacked:
            raise a.failure(f'A\'s settings to say "Synced" only once nothing lacks; {lacked}')
        return not _differences(a, b, server)
    if not _wait(healed, STATE_BUDGET, poll=0.5):
        raise RoadFailure(f"after A's restore, A, B and the server differ in {_differences(a, b, server)}")
    after = practice_rows(a)
    for name, row in (("Julia Peralta", julia), ("Marta Reyes", marta)):
        expect(row not in after["patientRecord"], f"{name}, deleted after A's {what}, came back on A")
    expect(after == before, "A's rows after its restore are not those it held before it")
    expect(visit_notes(a, edited), f"A's edit made after its {what} is not on A again")
    a.wait_for(a.tr("SyncStatusPresentation", "Synced with the sync server"), "label")
    expect(not lacking(), f'A says "Synced" while {lacking()}')
    a.screenshot(f"restored-from-{what.replace(' ', '-')}-and-synced")
    # The restored computer goes on syncing both ways.
    make_visit(b, "Paula Gómez", "Control")
    find_patient(a, "Paula Gómez")
    make_visit(a, "Ana Lora", "Alergia")
    find_patient(b, "Ana Lora")


def restored_from_its_backup(a, b, server):
    """The computer's backup: its data folder copied while Mivra is closed, and put back whole."""
    backup = os.path.join(a.home, "backup")

    def keep_a_copy():
        a.quit()
        shutil.copytree(data_folder(a), backup, symlinks=True)
        a.start(env=a.start_env)

    def put_it_back():
        folder = data_folder(a)
        shutil.rmtree(folder)
        shutil.copytree(backup, folder, symlinks=True)

    def lacking():
        missing = missing_on_server(a, server)
        return f"the server lacks {missing}" if missing else None

    restored_while_the_practice_goes_on(a, b, server, keep_a_copy, put_it_back, "backup", lacking)


def road(road):
    with joined_practice(road) as (a, b, server):
        for computer in (a, b):
            computer.resize(1400, 940)
        # MIVRA_PAGES_ROAD_STEPS walks some of them only, by hand: "deleted,attachment,claim,restored".
        steps = os.environ.get("MIVRA_PAGES_ROAD_STEPS", "deleted,attachment,claim,restored").split(",")
        if "deleted" in steps:
            visit_deleted_while_typed_in(a, b, server)
            visit_deleted_while_typed_in(a, b, server, "Rosa Mella", whole_patient=True)
        if "attachment" in steps:
            attachment_deleted_while_listed(a, b, server)
        if "claim" in steps:
            claim_form_open_while_its_visit_is_deleted(a, b, server)
        if "restored" in steps:
            restored_from_its_backup(a, b, server)
        for computer in (a, b):
            computer.quit()


if __name__ == "__main__":
    sys.exit(run("sync-pages", road))
