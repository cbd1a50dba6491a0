"""What the doctor typed and did not save, across the ends of the application.

Corrections typed into a visit's claim form and not saved are there again when the form is
opened after Mivra quit (Ctrl+Q) or the session ended it (SIGTERM, as at logout), with a line
saying so; the form's Close leaves them, and the next opening shows the form as it was saved.
Notes typed into a New Visit before its patient is chosen are not dropped unasked by a patient
picked in the sidebar: the doctor keeps them, or discards them and the record opens."""

import sys

from desktop import expect, run
from doctor_road import Window
from popover_road import new_patient

PATIENT = "José Díaz"
ID_NUMBER = ("ClaimFormEditor", "ID number")


def open_claim_form(a):
    """The patient's visit, then its claim form from the visit's footer."""
    Window(a, a.window(), 0, a.display.width).open_visit(PATIENT)
    save = a.tr("GenerateClaimView", "Save claim")
    a.click_until(a.wait_for(a.tr("VisitEditorScreen", "Generate claim"), "push button"),
                  lambda: a.find(save, "push button"), "the claim form")
    return a.wait_for(a.tr(*ID_NUMBER), "text")


def notice(a):
    return a.find(a.tr("mivra::GenerateClaimScreenModel", "Your unsaved changes from last time are back. "
                       "Save the claim to keep them; Close discards them."), "label")


def type_into(a, field, text):
    before = field.text or ""
    a.click(field)
    a.key("End")
    a.type(text)
    a.wait_until(lambda: field.refresh().text == before + text, f"{text!r} typed into the claim form")
    return before + text


def claim_corrections_kept_across_quits(a):
    field = open_claim_form(a)
    expect(not notice(a), "a form never left unsaved says its changes are back")
    typed = type_into(a, field, "001-7654321")
    a.quit("ctrl+q")

    a.start()
    field = open_claim_form(a)
    a.wait_until(lambda: field.refresh().text == typed, f"the ID number typed before Ctrl+Q ({typed!r}) back")
    a.wait_until(lambda: notice(a), "the line saying the unsaved changes are back")
    a.screenshot("claim-corrections-back-after-quit")
    typed = type_into(a, field, "-0")
    a.quit("sigterm")

    a.start()
    field = open_claim_form(a)
    a.wait_until(lambda: field.refresh().text == typed, f"the ID number typed before SIGTERM ({typed!r}) back")
    a.click(a.wait_for(a.tr("GenerateClaimView", "Close"), "push button"))
    a.wait_gone(a.tr("GenerateClaimView", "Save claim"), "push button")
    field = open_claim_form(a)
    expect(not (field.text or ""), f"after Close the form shows {field.text!r}, not the form as it was saved")
    expect(not notice(a), "after Close the form still says unsaved changes are back")
    a.click(a.wait_for(a.tr("GenerateClaimView", "Close"), "push button"))
    a.wait_gone(a.tr("GenerateClaimView", "Save claim"), "push button")


def new_visit_notes_not_dropped_unasked(a):
    tr = a.tr
    a.key("ctrl+n")
    a.wait_for(tr("CreatingView", "Type patient name…"), "text")

    def notes_field():
        return a.find(tr("CreatingView", "Start typing your notes…"), "text") \
            or a.find(tr("CreatingView", "Visit notes"), "text")
    notes = a.wait_until(notes_field, "the new visit's notes")
    a.click(notes)
    a.type("Dolor abdominal")
    a.wait_until(lambda: "Dolor abdominal" in (notes.refresh().text or ""), "the new visit's notes typed")

    def pick_in_sidebar():
        search = a.wait_for(tr("SidebarView", "Search patients"), "text")
        a.click(search)
        a.key("ctrl+a")
        a.type(PATIENT)
        a.click(a.wait_for(PATIENT, "list item"))
        return a.wait_for(tr("MainView", "Discard the new visit's notes?"), match="contains")
    pick_in_sidebar()
    a.screenshot("new-visit-notes-discard-question")
    a.click(a.wait_for(tr("MainView", "Keep Editing"), "push button"))
    a.wait_gone(tr("MainView", "Keep Editing"), "push button")
    expect("Dolor abdominal" in (notes_field().text or ""), "after Keep Editing the new visit's notes are gone")
    pick_in_sidebar()
    a.click(a.wait_for(tr("MainView", "Discard Notes"), "push button"))
    a.wait_for(tr("PatientHeader", "New Visit"), "push button")
    expect(not a.find(tr("CreatingView", "Type patient name…"), "text"), "the New Visit stayed after Discard Notes")


def new_visit_notes_kept_across_quits(a):
    """Notes typed into a New Visit whose patient was not chosen yet, then Mivra ended by the
    session (SIGTERM) and by its window's close: the next New Visit has them back, said so, until
    the doctor cancels it."""
    from sheets_quit_road import close_window
    tr = a.tr
    placeholder = tr("CreatingView", "Start typing your notes…")
    back = tr("mivra::EditorViewModel", "Your unsaved notes from last time are back. "
              "Choose this visit's patient to save them; cancelling the new visit discards them.")

    def new_visit():
        a.key("ctrl+n")
        a.wait_for(tr("CreatingView", "Type patient name…"), "text")
        return a.wait_until(lambda: a.find(placeholder, "text") or a.find(tr("CreatingView", "Visit notes"), "text"),
                            "the new visit's notes")

    def type_notes(notes, text):
        before = notes.text or ""
        a.click(notes)
        a.key("ctrl+End")
        a.type(text)
        a.wait_until(lambda: (notes.refresh().text or "") == before + text, f"{text!r} typed into the notes")
        return before + text

    notes = new_visit()
    expect(not a.find(back, "label"), "a New Visit never left says its notes are back")
    typed = type_notes(notes, "Lumbalgia")
    a.quit("sigterm")

    a.start()
    notes = new_visit()
    a.wait_until(lambda: (notes.refresh().text or "") == typed, f"the notes typed before SIGTERM ({typed!r}) back")
    a.wait_for(back, "label")
    a.screenshot("new-visit-notes-back")
    typed = type_notes(notes, " aguda")
    a.road.log("computer A: quitting by its window's close")
    close_window(a)
    a.quit(None)

    a.start()
    notes = new_visit()
    a.wait_until(lambda: (notes.refresh().text or "") == typed, f"the notes typed before the window closed ({typed!r}) back")
    a.click(a.wait_for(tr("CreatingView", "Cancel creating patient"), "push button"))
    a.wait_gone(tr("CreatingView", "Type patient name…"), "text")
    notes = new_visit()
    expect(not (notes.text or ""), f"after Cancel the next New Visit shows {notes.text!r}")
    expect(not a.find(back, "label"), "after Cancel the next New Visit says its notes are back")


def road(road):
    a = road.computer("A", language="en", size=(1600, 900))
    new_patient(a, PATIENT)
    claim_corrections_kept_across_quits(a)
    new_visit_notes_not_dropped_unasked(a)
    new_visit_notes_kept_across_quits(a)
    a.quit()


if __name__ == "__main__":
    sys.exit(run("typed-kept", road))
