"""A doctor's day in the built executable, where windows, quits and menus meet typed text.

Two windows on one record: the patient renamed in one window is renamed in the other, which keeps
the visit it shows and the words typed there; the visit deleted in one window is told deleted in
the other, whose text stays on screen. Notes typed an instant before the session ends the
application (SIGTERM, as at logout) or right after Save are there after the next start. A click
beside the visit's own menu or the File menu only closes it."""

import sys

from desktop import _wait, expect, run
from popover_road import SIDES, changes, new_patient, point_beside, popup, quiet_state, state
from sync_resume_road import visit_notes

NOTES = ("VisitEditorScreen", "Start typing your notes…")


class Window:
    """One of the application's windows, placed on its own strip of the screen (there is no window
    manager: a new window opens over the first). Finds only its own controls; keys go to it."""

    def __init__(self, computer, window, left, width):
        self.computer, self.window, self.left, self.width = computer, window, left, width
        computer.display.xdotool("windowmove", "--sync", window, left, 0, check=False)
        # A window alone fills the screen: a click beside a menu at its edge then falls off the
        # screen rather than onto the bare root window, which no application sees.
        alone = width >= computer.display.width
        computer.display.xdotool("windowsize", "--sync", window, width if alone else width - 20,
                                 computer.display.height, check=False)

    def holds(self, control):
        return bool(control.rect) and self.left <= control.rect[0] < self.left + self.width

    def find(self, name=None, role=None, match="exact"):
        return next((c for c in self.computer.find_all(name, role, match, limit=5000) if self.holds(c)), None)

    def wait_for(self, name=None, role=None, match="exact"):
        return self.computer.wait_until(lambda: self.find(name, role, match),
                                        f"{name!r} ({role}) in window {self.window}")

    def keys(self, *keys):
        self.computer.display.xdotool("windowfocus", "--sync", self.window, check=False)
        self.computer.display.xdotool("key", "--delay", 20, "--", *keys)

    def type(self, text):
        self.computer.display.xdotool("windowfocus", "--sync", self.window, check=False)
        self.computer.display.xdotool("type", "--delay", 20, "--", text)

    def notes(self):
        return self.wait_for(self.computer.tr(*NOTES), "text")

    def open_visit(self, patient):
        """The patient from the sidebar's search, then her first visit's notes."""
        c, tr = self.computer, self.computer.tr
        # A visit open shows its own rail where the sidebar was.
        back = self.find(tr("VisitEditorScreen", "Back to record"), "push button")
        if back:
            c.click(back)
        search = self.wait_for(tr("SidebarView", "Search patients"), "text")
        c.click(search)
        self.keys("ctrl+a")
        self.type(patient)
        c.click(self.wait_for(patient, "list item"))
        card = tr("VisitPresentation", "Visit #%1").replace("%1", "1")

        def opened():
            shown = self.find(card, "push button", match="contains")
            if shown and not self.find(tr(*NOTES), "text"):
                c.click(shown, at=(40, 20))
            return _wait(lambda: self.find(tr(*NOTES), "text"), 3)
        return c.wait_until(opened, f"{patient}'s visit in window {self.window}")

    def type_at_end_of_notes(self, text):
        notes = self.notes()
        before = notes.text or ""
        self.computer.click(notes)
        self.keys("ctrl+End")
        self.type(text)
        self.computer.wait_until(lambda: notes.refresh().text == before + text, f"{text!r} typed")
        return before + text

    def menu_item(self, item):
        """Opens the topmost "More options" menu of the window and answers its item."""
        c = self.computer
        menus = c.wait_until(lambda: [m for m in c.find_all(c.tr("OverflowMenuButton", "More options"), "push button",
                                                            limit=5000) if self.holds(m)], "the page's menu")
        menu = min(menus, key=lambda control: control.rect[1])
        return c.click_until(menu, lambda: c.find(item, "menu item"), f"the menu's {item}")


def two_windows_on_one_record(a):
    tr = a.tr
    first = Window(a, a.window(), 0, a.display.width // 2)
    first.open_visit("María Pérez")
    first.type_at_end_of_notes("Cefalea")
    a.wait_until(lambda: visit_notes(a, "Cefalea"), "the first window's notes stored")
    a.key("ctrl+shift+n")
    a.wait_until(lambda: len(a.windows()) == 2, "the second window")
    second = Window(a, next(w for w in a.windows() if w != first.window), a.display.width // 2, a.display.width // 2)
    second.open_visit("María Pérez")
    a.wait_until(lambda: second.notes().text == "Cefalea", "the first window's notes in the second")

    # Renamed in the first window from her record, while the second types in her visit.
    a.click(first.wait_for(tr("VisitEditorScreen", "Back to record"), "push button"))
    typed = second.type_at_end_of_notes(" intensa")
    a.click(first.menu_item(tr("PatientHeader", "Edit Patient Name")))
    name = a.wait_for(tr("PatientHeader", "Patient name"), "text")
    a.click(name)
    first.keys("ctrl+a")
    first.type("María Pérez Gómez")
    a.click(a.wait_for(tr("PatientHeader", "Save"), "push button"))
    second.wait_for("María Pérez Gómez", "heading")
    a.screenshot("renamed-in-the-other-window")
    expect(second.notes().text == typed, f"the second window's notes became {second.notes().text!r}")
    a.wait_until(lambda: visit_notes(a, typed), "the second window's notes stored")

    # Deleted in the second window while the first has it open and types into it.
    first.open_visit("María Pérez Gómez")
    a.wait_until(lambda: first.notes().text == typed, "the second window's notes in the first")
    a.click(second.menu_item(tr("VisitEditorScreen", "Delete visit")))
    a.click(a.wait_for(tr("VisitEditorScreen", "Delete"), "push button"))
    a.wait_until(lambda: not visit_notes(a, typed), "the visit deleted")
    kept = first.type_at_end_of_notes(" tras borrar")
    a.screenshot("deleted-in-the-other-window")
    expect(first.notes().text == kept, "the text typed after the deletion is not on screen")


def notes_kept_across_a_sigterm(a):
    """SIGTERM, as a logout sends it, an instant after typing and an instant after Save."""
    tr = a.tr
    window = Window(a, a.window(), 0, a.display.width)
    window.open_visit("José Díaz")
    typed = window.type_at_end_of_notes("Tos seca")
    a.quit("sigterm")
    expect(visit_notes(a, typed), "the notes typed before SIGTERM were not stored")
    a.start()
    window = Window(a, a.window(), 0, a.display.width)
    window.open_visit("José Díaz")
    expect(window.notes().text == typed, f"after the restart the notes read {window.notes().text!r}")
    typed = window.type_at_end_of_notes(", fiebre")
    a.click(a.wait_for(tr("VisitEditorScreen", "Save and return"), "push button"))
    a.quit("sigterm")
    expect(visit_notes(a, typed), "the notes saved an instant before SIGTERM were not stored")
    a.start()


def check_menu(computer, label, opener, role):
    """Opens the menu with a click on the control `opener` of `role` once per side, clicks just
    beside it, and checks that it closed and nothing else changed. (The opener's tool tip, shown
    while the pointer rests on it, bears its name too: the role tells them apart.)"""
    over_controls = 0
    for side in SIDES:
        before_controls = computer.find_all(limit=5000)
        before = quiet_state(computer)
        card = computer.click_until(computer.wait_for(opener, role),
                                    lambda: popup(computer, before_controls), f"the {label} to open")
        (x, y), under = point_beside(card, side, before_controls)
        # Off the screen, or on the menu bar, where a click opens the menu clicked, as it should.
        if not (0 <= x < computer.display.width and 0 <= y < computer.display.height) or \
                (under is not None and under.role == "menu bar"):
            computer.key("Escape")
            computer.wait_until(lambda: not popup(computer, before_controls), f"the {label} to close on Escape")
            continue
        computer.road.log(f"{label}, {side}: beside at {x},{y} over {under}")
        over_controls += under is not None
        computer.click_at(x, y)
        computer.wait_until(lambda: not popup(computer, before_controls),
                            f"the {label} to close after a click just {side} of it")
        # A tool tip that shows because the pointer now rests on a control is no change.
        changed = [change for change in changes(before, state(computer)) if change[0] != "tool tip"]
        if changed:
            computer.screenshot(f"{label.replace(' ', '-')}-{side}-changed")
            expect(False, f"a click just {side} of the {label} (over {under}) changed the window: {changed}")
    expect(over_controls > 0, f"no click beside the {label} fell over an active control")


def menus_closed_by_a_click_beside(a):
    """The visit's own menu, and the File menu over the patient's record (its rows and buttons
    lie under it): a click beside either only closes it."""
    window = Window(a, a.window(), 0, a.display.width)
    window.open_visit("José Díaz")
    check_menu(a, "visit menu", a.tr("OverflowMenuButton", "More options"), "push button")
    a.click(a.wait_for(a.tr("VisitEditorScreen", "Back to record"), "push button"))
    a.wait_for(a.tr("PatientHeader", "New Visit"), "push button")
    check_menu(a, "File menu", "&File", "menu bar")


def road(road):
    a = road.computer("A", language="en", size=(2400, 900))
    new_patient(a, "José Díaz")
    a.click(a.wait_for(a.tr("VisitEditorScreen", "Back to record"), "push button"))
    a.key("ctrl+n")
    name = a.wait_for(a.tr("CreatingView", "Type patient name…"), "text")
    a.click(name)
    a.type("María Pérez")
    a.wait_until(lambda: name.refresh().text == "María Pérez", "the patient's name typed")
    a.key("Return")
    a.wait_for(a.tr("VisitEditorScreen", "Back to record"), "push button")
    notes_kept_across_a_sigterm(a)
    menus_closed_by_a_click_beside(a)
    two_windows_on_one_record(a)
    a.quit()


if __name__ == "__main__":
    sys.exit(run("doctor", road))
