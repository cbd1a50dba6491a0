"""One visit's notes edited on two computers while both are cut off from the server.

A and B of one practice sync through the project's test server. With both cables out, A types into
Rosa's note and goes on to the next patient's visit, as a doctor does; B then edits Rosa's note too.
With the cables back, B's later edit wins on both computers, and the text A typed is kept on both.
A ends and starts again before it looks at Rosa's visit: opened, the visit shows B's notes, says
that text was replaced and shows it; "Restore replaced text" brings A's text back, and that reaches
B, where nothing asks about it any more. Both quit cleanly.
"""

import ctypes
import sqlite3
import sys

from desktop import expect, run
from sync_resume_road import REPLACED_NOTICE, database, visit_notes
from sync_road import (PR_SET_CHILD_SUBREAPER, TestServer, find_patient, join_with_words, make_visit, notes_field,
                       open_visit, set_up_server, start_computers, turn_sync_on)

PATIENT = "Rosa Almanzar"
NEXT_PATIENT = "Julia Peralta"
FIRST_NOTES = "Dolor de garganta"
TYPED_ON_A = " Control en 2 semanas (A)"
TYPED_ON_B = " SEQ-B"


def kept_texts(computer):
    """The texts a computer keeps of notes an edit elsewhere replaced, waiting for the doctor's
    answer; None while its database cannot be read."""
    path = database(computer)
    if path is None:
        return None
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
        try:
            return [row[0] for row in db.execute("SELECT richNotes FROM visit_revisions WHERE changeType = 'notesReplaced'")]
        finally:
            db.close()
    except sqlite3.Error:
        return None


def keeps(computer, text):
    return any(text in kept for kept in kept_texts(computer) or [])


def append_to_notes(computer, patient, text):
    """Opens the patient's visit and types `text` at the end of its notes."""
    notes = open_visit(computer, patient)
    before = notes.text
    computer.click(notes)
    computer.key("ctrl+End")
    computer.type(text)
    computer.wait_until(lambda: notes.refresh().text == before + text, f"{text!r} typed on {computer.name}")


def replaced_notes_kept_across_a_restart(a, b):
    tr = a.tr
    make_visit(a, PATIENT, FIRST_NOTES)
    make_visit(a, NEXT_PATIENT, "Control de presión")
    find_patient(b, NEXT_PATIENT)
    b.wait_until(lambda: visit_notes(b, FIRST_NOTES), "Rosa's visit on B")

    a.cable.unplug()
    b.cable.unplug()
    append_to_notes(a, PATIENT, TYPED_ON_A)
    # On to the next patient's visit: the note typed on Rosa's visit is stored as it is left.
    a.click(a.wait_for(tr("VisitEditorScreen", "Back to record"), "push button"))
    open_visit(a, NEXT_PATIENT)
    a.wait_until(lambda: visit_notes(a, FIRST_NOTES + TYPED_ON_A), "A's note stored on A")
    append_to_notes(b, PATIENT, TYPED_ON_B)
    b.click(b.wait_for(b.tr("VisitEditorScreen", "Back to record"), "push button"))
    b.wait_until(lambda: visit_notes(b, FIRST_NOTES + TYPED_ON_B), "B's note stored on B")
    a.cable.plug()
    b.cable.plug()

    # B's later edit wins on both computers; the text A typed is kept on both.
    for computer in (a, b):
        computer.wait_until(lambda computer=computer: visit_notes(computer, FIRST_NOTES + TYPED_ON_B)
                            and keeps(computer, FIRST_NOTES + TYPED_ON_A),
                            f"B's edit in the visit on {computer.name} and A's text kept there")

    # A ends and starts again before it looks at Rosa's visit again.
    a.quit()
    a.start(env=a.start_env)
    notes = open_visit(a, PATIENT)
    a.wait_for(tr("VisitEditorScreen", REPLACED_NOTICE), "label")
    a.wait_for(FIRST_NOTES + TYPED_ON_A, "label")
    expect(notes.text == FIRST_NOTES + TYPED_ON_B, f"A's visit shows {notes.text!r}, not B's edit")
    a.screenshot("replaced-text-after-a-restart")
    a.click(a.wait_for(tr("VisitEditorScreen", "Restore replaced text"), "push button"))
    a.wait_until(lambda: notes_field(a).text == FIRST_NOTES + TYPED_ON_A, "A's text restored")
    a.wait_gone(tr("VisitEditorScreen", REPLACED_NOTICE), "label")
    a.click(a.wait_for(tr("VisitEditorScreen", "Back to record"), "push button"))

    # The answer reaches B: the restored note, and nothing left to ask.
    b.wait_until(lambda: visit_notes(b, FIRST_NOTES + TYPED_ON_A) and kept_texts(b) == [],
                 "A's restored text on B, with nothing left to answer")
    notes = open_visit(b, PATIENT)
    expect(notes.text == FIRST_NOTES + TYPED_ON_A, f"B's visit shows {notes.text!r}")
    expect(b.find(b.tr("VisitEditorScreen", REPLACED_NOTICE), "label") is None, "B still asks about the replaced text")
    b.click(b.wait_for(b.tr("VisitEditorScreen", "Back to record"), "push button"))


def road(road):
    libc = ctypes.CDLL(None, use_errno=True)
    expect(libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0, "this road cannot reap the restarted instances")
    server = TestServer()
    cables = []
    try:
        known = set()
        a, b = start_computers(road, server, cables, known)
        set_up_server(a, a.cable)
        words = turn_sync_on(a, known)
        expect(words, "A's 12 words were not shown")
        set_up_server(b, b.cable)
        turn_sync_on(b, known)
        join_with_words(b, words)
        b.wait_for(b.tr("SyncStatusPresentation", "Synced with the sync server"), "label")
        for computer in (a, b):
            computer.resize(1400, 940)
        replaced_notes_kept_across_a_restart(a, b)
        for computer in (a, b):
            computer.quit()
    finally:
        for cable in cables:
            cable.end()
        server.end()


if __name__ == "__main__":
    sys.exit(run("sync-notes", road))
