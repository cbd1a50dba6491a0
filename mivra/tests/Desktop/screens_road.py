"""A doctor on a small, scaled screen, and a doctor who hears the application through a screen
reader, in English and in Spanish.

On a 1280 × 800 screen at 1.25 scaling (1024 × 640 of the application's pixels) the wizard and the
main window open within the screen, the wizard's Continue on it. Every main screen's accessible
tree (the wizard, home, the patients, the insurance desk, settings, a patient's record and a
visit) has no control, heading or dialog without a name, which a screen reader would say as its
role alone; the record says whose it is, and a visit's chosen type is said to be chosen."""

import sys

from desktop import expect, run

SCREEN = (1280, 800)
SCALE = 1.25
# What a screen reader says by its name: without one, only the role is heard.
NAMED_ROLES = {"push button", "toggle button", "check box", "radio button", "page tab", "page tab list",
               "menu item", "combo box", "text", "password text", "list item", "link", "heading",
               "dialog", "spin button", "slider"}


def window_rect(computer):
    output = computer.display.xdotool("getwindowgeometry", "--shell", computer.window())
    values = dict(line.split("=", 1) for line in output.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def expect_within_screen(computer, what):
    x, y, width, height = window_rect(computer)
    expect(x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1],
           f"{what} opened at {x},{y} {width} × {height}, beyond the {SCREEN[0]} × {SCREEN[1]} screen")


def settle(computer):
    """Until the shown tree is the same twice running: the page has slid in and rests."""
    last = [None]

    def same():
        tree = computer.tree()
        done = tree == last[0]
        last[0] = tree
        return done
    computer.wait_until(same, "the screen to rest")


def expect_named(computer, screen):
    """Every shown control, heading and dialog of the screen has a name."""
    settle(computer)
    found = [control for control in computer.find_all(limit=5000)
             if control.role in NAMED_ROLES and not (control.name or "").strip()]
    if found:
        computer.screenshot(f"nameless-{screen}-{computer.language}")
    expect(not found, f"{screen} ({computer.language}): controls a screen reader hears without a name: "
                      + ", ".join(repr(control) for control in found[:20]))


def destination(computer, english):
    name = computer.tr("SidebarView", english)
    control = computer.wait_for(name, where=lambda c: c.role in ("push button", "list item", "radio button", "page tab"))
    computer.click(control)
    return control


def scaled(road, language):
    """The wizard and the main window on the small screen at 1.25 scaling, whole on it."""
    a = road.computer(f"scaled-{language}", language=language, size=SCREEN, env={"QT_SCALE_FACTOR": str(SCALE)})
    tr = lambda context, english: a.tr(context, english)  # noqa: E731

    def click(control):
        # The controls' places are in the application's scaled pixels; the pointer's in the screen's.
        x, y = control.centre
        a.click_at(x * SCALE, y * SCALE)

    go_on = a.wait_for(tr("OnboardingWizard", "Continue"), "push button")
    expect_within_screen(a, "the wizard")
    expect(go_on.rect and (go_on.rect[1] + go_on.rect[3]) * SCALE <= SCREEN[1], f"the wizard's {go_on} is off the screen")
    a.screenshot(f"scaled-wizard-{language}")
    skip = a.wait_for(tr("OnboardingWizard", "Skip for now"), "push button")
    a.wait_until(lambda: a.find(tr("SidebarView", "Search patients"), "text") or click(skip), "the main window")
    a.wait_until(lambda: len(a.windows()) == 1, "the wizard's window to close")
    expect_within_screen(a, "the main window")
    a.screenshot(f"scaled-main-{language}")
    a.quit()


def walk(road, language):
    """Every main screen as a screen reader meets it."""
    a = road.computer(f"reader-{language}", language=language)
    tr = lambda context, english: a.tr(context, english)  # noqa: E731
    a.wait_for(tr("OnboardingWizard", "Continue"), "push button")
    expect_named(a, "the wizard")
    a.click(a.wait_for(tr("OnboardingWizard", "Skip for now"), "push button"))
    a.wait_for(tr("SidebarView", "Search patients"), "text")
    a.wait_until(lambda: len(a.windows()) == 1, "the wizard's window to close")
    expect_named(a, "home")

    for english in ("Patients", "Insurance", "Settings"):
        destination(a, english)
        expect_named(a, english.lower())

    # A new patient and her first visit: the visit says whose it is and which type is chosen.
    a.key("ctrl+n")
    field = a.wait_for(tr("CreatingView", "Type patient name…"), "text")

    def focused():
        # A click while the window is still being made active gives nothing the keyboard.
        if field.refresh().focused:
            return True
        a.click(field)
        return False
    a.wait_until(focused, "the patient's name field to take the keyboard")
    name = "Lucía Fernández"
    a.type(name)
    a.wait_until(lambda: field.refresh().text == name, "the patient's name typed")
    a.key("Return")
    back = a.wait_for(tr("VisitEditorScreen", "Back to record"), "push button")
    a.wait_for(name, "heading")
    expect_named(a, "the visit")
    chosen = [control for control in a.find_all(limit=5000)
              if control.role in ("radio button", "check box", "toggle button") and control.checked]
    expect(chosen, "no visit type is said to be chosen:\n" + a.tree())

    a.click(back)
    a.wait_gone(tr("VisitEditorScreen", "Back to record"), "push button")
    a.wait_for(name, "heading")
    expect_named(a, "the record")
    a.quit()


def road(road):
    scaled(road, "es")
    for language in ("en", "es"):
        walk(road, language)


if __name__ == "__main__":
    sys.exit(run("screens", road))
