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
    selected state (not its focus or place)."""
    return sorted((c.role, c.name, c.text or "", "checked" in c.states, "selected" in c.states)
                  for c in computer.find_all(limit=5000))


def popup(computer, before):
    """The card of the popup that opened: the shown popup that was not there before."""
    known = {(c.role, c.name) for c in before}
    for control in computer.find_all(limit=5000):
        if control.role in POPUP_ROLES and control.rect and (control.role, control.name) not in known:
            return control
    return None


def point_beside(computer, card, side, controls):
    """A point 4 px outside the card on `side`: over an active control when one lies there along
    that side, else level with the card's middle."""
    x, y, w, h = card.rect
    candidates = []
    for fraction in (0.5, 0.25, 0.75, 0.1, 0.9):
        if side in ("left", "right"):
            px = x - 4 if side == "left" else x + w + 3
            candidates.append((px, int(y + h * fraction)))
        else:
            py = y - 4 if side == "above" else y + h + 3
            candidates.append((int(x + w * fraction), py))
    for px, py in candidates:
        for control in controls:
            if control.role in ACTIVE_ROLES and control.rect and control.enabled:
                cx, cy, cw, ch = control.rect
                if cx <= px < cx + cw and cy <= py < cy + ch:
                    return (px, py), control
    return candidates[0], None


def check_popover(computer, label, open_it):
    """Opens the popover with `open_it()` once per side, clicks just beside it, and checks that it
    closed and nothing else changed."""
    over_controls = 0
    for side in SIDES:
        before_controls = computer.find_all(limit=5000)
        before = state(computer)
        open_it()
        card = computer.wait_until(lambda: popup(computer, before_controls), f"the {label} to open")
        (px, py), under = point_beside(computer, card, side, before_controls)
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


def road(road):
    a = road.computer("A", language="en")
    a.click(a.wait_for(a.tr("OnboardingWizard", "Skip for now"), "push button"))
    a.wait_for(a.tr("SidebarView", "Search patients"), "text")

    # A patient with a visit, from the File menu's New Patient.
    a.key("ctrl+n")
    name = a.wait_for(a.tr("CreatingView", "Type patient name…"), "text")
    a.click(name)
    a.type("María Pérez")
    a.wait_until(lambda: name.refresh().text == "María Pérez", "the patient's name typed")
    a.key("Return")
    a.wait_for(a.tr("InsurerPicker", "No insurer"), "label")
    date = a.wait_for("Date: ", match="contains")
    a.screenshot("visit-editor")

    check_popover(a, "date popover", lambda: a.click(a.wait_for("Date: ", match="contains")))
    check_popover(a, "insurer menu", lambda: a.click(a.wait_for("Insurer: ", match="contains")))
    expect(date is not None, "no visit editor")
    a.quit()


if __name__ == "__main__":
    sys.exit(run("popover", road))
