"""A click just beside an open popover or menu only closes it, and one beside an open file dialog
does nothing: nothing under either is activated, nothing is saved. For each popover and dialog, on
each side, the road clicks just outside its card (over an active control where one lies there) and
compares the window's controls with what they were before it opened.

The keyboard alone: a new visit takes it in its notes, the visit's date is reached with Tab and
changed from there, a page that closes gives it back to the control that opened it, and a page
over the record hides the record from the keyboard and assistive technology."""

import sys
import time

from desktop import expect, run

SIDES = ("left", "right", "above", "below")
# Roles of what opens as a popup, and of the controls a stray press would activate.
POPUP_ROLES = ("dialog", "popup menu", "menu", "window")
ACTIVE_ROLES = ("push button", "check box", "radio button", "list item", "menu item", "page tab",
                "toggle button", "menu bar", "link", "text", "combo box", "spin button")


# How long the window is watched for the late effects of a click that must change nothing (a page
# replaced on a later turn of the event loop).
SETTLE = 3.0


def state(computer):
    """What a stray click could change: every shown control's role, name, text and checked or
    selected state, not its place; and the text fields that have the keyboard (a stray click there
    puts the caret in the doctor's notes)."""
    controls = computer.find_all(limit=5000, details=("text",))
    return (sorted((c.role, c.name, c.text or "", "checked" in c.states, "selected" in c.states) for c in controls),
            {(c.name, c.text or "") for c in controls if c.role == "text" and c.focused})


def busy(computer):
    """The busy indicators turning in the window: work in flight (a form's preview being drawn)
    that changes the window when it ends. One shows as "Loading…" of no role of its own, square
    where a scroll indicator is a thin bar."""
    return [control for control in computer.find_all("Loading…", "unknown", limit=100, details=("rect",))
            if control.rect and min(control.rect[2], control.rect[3]) >= 16]


def quiet_state(computer):
    """state(), once no work is in flight: what a click is then checked against changes only
    through the click."""
    computer.wait_until(lambda: not busy(computer), "the window's work in flight to end (a busy indicator)")
    return state(computer)


def changes(before, after):
    """What differs between two states: controls that came or went or changed, and text fields
    that took the keyboard (one that lost it to the control that opened a popup is no change)."""
    controls = sorted(set(after[0]) ^ set(before[0]))
    focused = sorted(after[1] - before[1])
    return controls[:20] + [("took the keyboard", name) for name, _ in focused]


def popup(computer, before):
    """The card of the popup that opened: the shown popup that was not there before (a nameless
    dialog over another, a file dialog over a sheet, told apart by its place)."""
    known = {(c.role, c.name, c.rect) for c in before}
    for control in computer.find_all(limit=5000):
        if control.role in POPUP_ROLES and control.rect and (control.role, control.name, control.rect) not in known:
            return control
    return None


def point_beside(card, side, controls):
    """A point 4 px outside the card on `side`: over an active control when one lies anywhere along
    that side, else level with the card's middle."""
    x, y, w, h = card.rect
    length = h if side in ("left", "right") else w
    fractions = [0.5] + [step / 16 for step in range(1, 16) if step != 8]
    candidates = []
    for fraction in fractions:
        if side in ("left", "right"):
            candidates.append((x - 4 if side == "left" else x + w + 3, int(y + length * fraction)))
        else:
            candidates.append((int(x + length * fraction), y - 4 if side == "above" else y + h + 3))
    for px, py in candidates:
        for control in controls:
            if control.role in ACTIVE_ROLES and control.rect and control.enabled:
                cx, cy, cw, ch = control.rect
                if cx <= px < cx + cw and cy <= py < cy + ch:
                    return (px, py), control
    return candidates[0], None


def check_popover(computer, label, opener):
    """Opens the popover with a click on the control named `opener` once per side, clicks just
    beside it, and checks that it closed and nothing else changed."""
    over_controls = 0
    for side in SIDES:
        before_controls = computer.find_all(limit=5000)
        before = quiet_state(computer)
        card = computer.click_until(computer.wait_for(opener, match="contains"),
                                    lambda: popup(computer, before_controls), f"the {label} to open")
        (px, py), under = point_beside(card, side, before_controls)
        screen_w, screen_h = computer.display.width, computer.display.height
        if not (0 <= px < screen_w and 0 <= py < screen_h):
            computer.key("Escape")
            computer.wait_until(lambda: not popup(computer, before_controls), f"the {label} to close on Escape")
            continue
        computer.road.log(f"{label}, {side}: beside at {px},{py} over {under}")
        over_controls += under is not None
        computer.click_at(px, py)
        computer.wait_until(lambda: not popup(computer, before_controls),
                            f"the {label} to close after a click just {side} of it")
        changed = changes(before, state(computer))
        if changed:
            computer.screenshot(f"{label.replace(' ', '-')}-{side}-changed")
            expect(False, f"a click just {side} of the {label} (over {under}) changed the window: {changed}")
    expect(over_controls > 0, f"no click beside the {label} fell over an active control")


# Qt's own button that closes its file dialog, in the computer's language (Qt's texts, not ours).
QT_CANCEL = {"en": "Cancel", "es": "Cancelar"}


def check_file_dialog(computer, label, opener):
    """Opens a file dialog with a click on `opener()` (a control) once per side, clicks just beside
    it, closes it with its Cancel, and checks that the window under it did not change: a dialog
    blocks the window behind it until it is answered."""
    over_controls = 0
    for side in SIDES:
        before_controls = computer.find_all(limit=5000)
        before = quiet_state(computer)
        dialog = computer.click_until(opener(), lambda: popup(computer, before_controls), f"the {label} to open")
        if side == SIDES[0]:
            computer.screenshot(label.replace(" ", "-").replace("'", ""))
        (px, py), under = point_beside(dialog, side, before_controls)
        if 0 <= px < computer.display.width and 0 <= py < computer.display.height:
            computer.road.log(f"{label}, {side}: beside at {px},{py} over {under}")
            over_controls += under is not None
            computer.click_at(px, py)
        if popup(computer, before_controls):
            x, y, w, h = dialog.rect
            cancel = computer.wait_for(QT_CANCEL[computer.language], "push button",
                                       where=lambda c: c.rect and x <= c.rect[0] < x + w and y <= c.rect[1] < y + h)
            computer.click(cancel)
            computer.wait_until(lambda: not popup(computer, before_controls), f"the {label} to close on Cancel")
        # The click's effects, had it reached the window, may come a moment later: watched briefly.
        deadline = time.monotonic() + SETTLE
        changed = changes(before, state(computer))
        while not changed and time.monotonic() < deadline:
            time.sleep(0.2)
            changed = changes(before, state(computer))
        if changed:
            computer.screenshot(f"{label.replace(' ', '-')}-{side}-changed")
            expect(False, f"a click just {side} of the {label} (over {under}) changed the window: {changed}")
    expect(over_controls > 0, f"no click beside the {label} fell over an active control")


def focused_control(computer):
    """The shown control that has the keyboard, or None: the innermost of those that say they are
    focused (the focus scopes around it say so too), the last of them in the tree's order."""
    focused = [control for control in computer.find_all(limit=5000) if control.focused]
    return focused[-1] if focused else None


def wait_focus(computer, what, name, match="exact", role=None):
    """Waits until the control with the keyboard is the one named (`match` as in find)."""
    def holds():
        control = focused_control(computer)
        if control and (role is None or control.role == role) and (
                control.name == name if match == "exact" else name in control.name):
            return control
        return None
    return computer.wait_until(holds, f"{what} to have the keyboard (it is on {focused_control(computer)})")


def visit_date(computer):
    """The start of the visit's date button's name, as a screen reader says it."""
    return computer.tr("VisitEditorScreen", "Visit date") + ": "


def keyboard_in_the_visit(a):
    """The new visit has the keyboard in its notes; Tab reaches its date, which Space opens, and
    the keyboard comes back to the date when the editor closes."""
    notes = a.tr("VisitEditorScreen", "Start typing your notes…")
    wait_focus(a, "the new visit's notes", notes, role="text")
    a.type("Tos seca")
    a.wait_until(lambda: "Tos seca" in (a.find(notes, "text").refresh().text or ""), "the notes typed")
    # Out of the notes (Tab types into them) and back through the visit's fields to its date.
    a.key("ctrl+shift+Tab")
    identity = lambda control: control and (control.role, control.name, control.rect)  # noqa: E731
    for _ in range(40):
        control = focused_control(a)
        if control and control.name.startswith(visit_date(a)):
            break
        a.key("shift+Tab")
        a.wait_until(lambda: identity(focused_control(a)) != identity(control), "the keyboard to move on Shift+Tab")
    date = wait_focus(a, "the visit's date, reached with Tab", visit_date(a), match="contains")
    before = a.find_all(limit=5000)
    a.key("space")
    a.wait_until(lambda: popup(a, before), "the date editor to open from the keyboard")
    a.screenshot("date-editor-from-keyboard")
    a.key("Escape")
    a.wait_until(lambda: not popup(a, before), "the date editor to close on Escape")
    wait_focus(a, "the date, after its editor closed", date.name)


def no_tooltip_over_the_date_editor(a):
    """The date's tooltip, shown while the pointer rests on it, goes when the editor opens: it
    would cover the editor's lower edge."""
    date = a.wait_for(visit_date(a), match="contains")
    hint = a.tr("Mivra", "Click to change date")
    a.display.move_pointer(*date.centre)
    a.wait_for(hint)
    before = a.find_all(limit=5000)
    a.click(date)
    a.wait_until(lambda: popup(a, before), "the date editor to open")
    a.wait_gone(hint)
    a.screenshot("date-editor-without-tooltip")
    a.key("Escape")
    a.wait_until(lambda: not popup(a, before), "the date editor to close on Escape")


def keyboard_back_on_the_record(a):
    """Leaving the visit gives the keyboard to its card; the follow-ups' history hides the record
    while it is open and gives the keyboard back to its link; the header's New Visit opens the
    notes of the new visit, and coming back gives the keyboard to New Visit."""
    tr = a.tr
    a.click(a.wait_for(tr("VisitEditorScreen", "Save and return"), "push button"))
    new_visit = tr("PatientHeader", "New Visit")
    a.wait_for(new_visit, "push button")
    visit_number = tr("VisitPresentation", "Visit #%1")
    wait_focus(a, "the card of the visit left", visit_number.replace("%1", "1"), match="contains", role="push button")

    history = tr("FollowUpsRailCard", "History")
    a.click(a.wait_for(history, "push button"))
    back = a.wait_for(tr("TrackingHistoryView", "Back to record"), "push button")
    a.screenshot("history-over-record")
    expect(a.find(new_visit, "push button") is None,
           "the record's controls show under the follow-ups' history: " + str(a.find(new_visit, "push button")))
    a.click(back)
    a.wait_for(new_visit, "push button")
    wait_focus(a, "the history link that opened the history", history, role="push button")

    a.click(a.wait_for(new_visit, "push button"))
    wait_focus(a, "the notes of the visit made by New Visit", tr("VisitEditorScreen", "Start typing your notes…"),
               role="text")
    a.click(a.wait_for(tr("VisitEditorScreen", "Back to record"), "push button"))
    wait_focus(a, "New Visit, which opened the visit", new_visit, role="push button")


def new_patient(computer, name):
    """Past the wizard, a new patient from the File menu's New Patient, with her first visit open."""
    computer.click(computer.wait_for(computer.tr("OnboardingWizard", "Skip for now"), "push button"))
    computer.wait_for(computer.tr("SidebarView", "Search patients"), "text")
    # The keyboard goes to the main window once the wizard's window is gone (no window manager
    # hands it over when a window closes).
    computer.wait_until(lambda: len(computer.windows()) == 1, "the wizard's window to close")
    computer.key("ctrl+n")
    placeholder = computer.tr("CreatingView", "Type patient name…")
    field = computer.wait_for(placeholder, "text")

    def focused():
        # A click while the new window is still being made active gives nothing the keyboard:
        # the doctor clicks again.
        if any(control.focused for control in computer.find_all(placeholder, "text")):
            return True
        computer.click(field)
        return False
    computer.wait_until(focused, "the patient's name field to take the keyboard")
    computer.type(name)
    computer.wait_until(lambda: field.refresh().text == name, "the patient's name typed")
    computer.key("Return")
    computer.wait_for(computer.tr("VisitEditorScreen", "Back to record"))


def scrolled_into_sight(a, name, role, above):
    """The control, once the wheel turned over the visit brought it whole above the control `above`
    (the visit's footer)."""
    def shown():
        control = a.find(name, role)
        if control and control.rect and control.rect[1] + control.rect[3] < above.rect[1] - 8:
            return control
        a.wheel(above.rect[0] - 300, above.rect[1] - 200, 1)
        return None
    return a.wait_until(shown, f"{name} to show whole above the visit's footer")


def road(road):
    a = road.computer("A", language="en")
    tr = a.tr
    new_patient(a, "María Pérez")
    # The size the doctor's laptop gives it, where the date popover lies beside the visit's type.
    a.resize(1024, 700)
    a.screenshot("visit-editor")
    keyboard_in_the_visit(a)
    no_tooltip_over_the_date_editor(a)
    check_popover(a, "date popover", visit_date(a))
    check_popover(a, "insurer menu", tr("VisitEditorScreen", "Insurer") + ": ")

    # Qt's own file dialog over the visit: the doctor's files to attach.
    footer = a.wait_for(tr("VisitEditorScreen", "Save and return"), "push button")
    add = scrolled_into_sight(a, tr("AttachmentListView", "Add"), "push button", footer)
    check_file_dialog(a, "visit's file dialog", lambda: a.wait_for(add.name, "push button"))
    a.screenshot("visit-after-file-dialog")

    keyboard_back_on_the_record(a)

    # Over the insurance desk: the claims to add.
    a.click(a.wait_for(tr("SidebarView", "Insurance")))
    add_claims = tr("InsuranceView", "Add Claims…")
    a.wait_for(add_claims, "push button")
    check_file_dialog(a, "desk's file dialog", lambda: a.wait_for(add_claims, "push button"))
    a.quit()


if __name__ == "__main__":
    sys.exit(run("popover", road))
