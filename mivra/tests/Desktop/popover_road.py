"""A click just beside an open popover or menu only closes it: nothing under it is activated,
nothing is saved. For each popover, on each side, the road clicks just outside its card (over an
active control where one lies there) and compares the window's controls with what they were
before it opened."""

import sys

from desktop import expect, run

SIDES = ("left", "right", "above", "below")
# Roles of what opens as a popup, and of the controls a stray press would activate.
POPUP_ROLES = ("dialog", "popup menu", "menu", "window")
ACTIVE_ROLES = ("push button", "check box", "radio button", "list item", "menu item", "page tab",
                "toggle button", "menu bar", "link", "text", "combo box", "spin button")


def state(computer):
    """What a stray click could change: every shown control's role, name, text and checked or
    selected state, and which text field has the keyboard (a stray click there puts the caret in
    the doctor's notes), not its place."""
    return sorted((c.role, c.name, c.text or "", "checked" in c.states, "selected" in c.states,
                   c.role == "text" and "focused" in c.states)
                  for c in computer.find_all(limit=5000))


def popup(computer, before):
    """The card of the popup that opened: the shown popup that was not there before."""
    known = {(c.role, c.name) for c in before}
    for control in computer.find_all(limit=5000):
        if control.role in POPUP_ROLES and control.rect and (control.role, control.name) not in known:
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
        before = state(computer)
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
        after = state(computer)
        if after != before:
            changed = sorted(set(after) ^ set(before))[:20]
            computer.screenshot(f"{label.replace(' ', '-')}-{side}-changed")
            expect(False, f"a click just {side} of the {label} (over {under}) changed the window: {changed}")
    expect(over_controls > 0, f"no click beside the {label} fell over an active control")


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


def road(road):
    a = road.computer("A", language="en")
    new_patient(a, "María Pérez")
    # The size the doctor's laptop gives it, where the date popover lies beside the visit's type.
    a.resize(1024, 700)
    a.screenshot("visit-editor")
    check_popover(a, "date popover", "Date: ")
    check_popover(a, "insurer menu", a.tr("VisitEditorScreen", "Insurer") + ": ")
    a.quit()


if __name__ == "__main__":
    sys.exit(run("popover", road))
