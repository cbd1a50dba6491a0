"""A fresh computer in English and one in Spanish, side by side: each shows the onboarding wizard,
goes through it as a doctor does (clicks and typing), reaches the main window, sees the settings'
profile section whole as they first show, takes a click on a page still sliding in, starts a new
visit with the keyboard, and quits cleanly."""

import sys

from desktop import expect, run

# The wizard's steps after the welcome, in order: a control each one shows (its text's context,
# the text, the role; None where the step shows only texts, which AT-SPI does not list), and what
# the doctor enters there.
STEPS = [
    (("OnboardingWizard", "Back", "push button"), None),
    (("OnboardingWizard", "First name", "text"), "name"),
    (("OnboardingWizard", "Specialty", "text"), "specialty"),
    (("OnboardingWizard", "ID number", "text"), None),
    (("OnboardingWizard", "Clinic / PSS name", "text"), "clinic"),
    (("OnboardingWizard", "Draw…", "push button"), None),
    (("StampEditor", "Upload my own stamp…", "push button"), None),
    (("OnboardingWizard", "Search insurers…", "text"), "insurers"),
    ((None, "Humano Seguros", "text"), None),  # the provider code of the insurer picked
    (None, None),  # the example claims
    (None, None),  # the procedure reports
    (("InvoiceAccountCard", "Connect…", "push button"), None),
]


def enter(computer, field, value):
    """Clicks the field and types; waits until the field holds what was typed."""
    computer.click(field)
    computer.wait_until(lambda: field.refresh().focused, f'the field "{field.name}" to take the keyboard')
    computer.type(value)
    computer.wait_until(lambda: field.refresh().text == value, f'"{value}" in the field "{field.name}"')


def through_the_wizard(computer):
    tr = lambda english: computer.tr("OnboardingWizard", english)  # noqa: E731
    computer.wait_for(tr("Skip for now"), "push button")
    computer.screenshot(f"wizard-{computer.language}")
    for marker, entry in STEPS:
        computer.click(computer.wait_for(tr("Continue"), "push button"))
        if marker is None:
            continue
        context, name, role = marker
        shown = computer.wait_for(computer.tr(context, name) if context else name, role)
        if entry == "name":
            computer.click(computer.wait_for("Dra.", where=lambda c: c.role in ("radio button", "check box", "toggle button")))
            enter(computer, shown, "Ana")
            enter(computer, computer.wait_for(tr("Last name"), "text"), "Brum")
        elif entry == "specialty":
            enter(computer, shown, "Pediatría")
        elif entry == "clinic":
            enter(computer, shown, "Centro Médico Brum")
        elif entry == "insurers":
            enter(computer, shown, "Humano")
            insurer = computer.wait_for("Humano Seguros", "push button")
            computer.click(insurer)
            computer.wait_until(lambda: insurer.refresh().checked, f"{insurer} to be picked")
    computer.click(computer.wait_for(tr("Continue"), "push button"))
    finish = computer.wait_for(tr("Finish"), "push button")
    computer.screenshot(f"wizard-summary-{computer.language}")
    computer.click(finish)
    computer.wait_for(computer.tr("SidebarView", "Search patients"), "text")
    computer.wait_gone(tr("Finish"), "push button")


def profile_lies_above_the_next_section(computer):
    """As the settings first show after a start, at the window's default size, the profile
    section's last field (RNC) lies above the next section's title."""
    rnc = computer.wait_for(computer.tr("IdentityTab", "RNC"), "text")
    computer.wait_until(lambda: rnc.rect == rnc.refresh().rect and rnc.rect, "the settings to rest")
    title = computer.tr("SettingsPage", "Signature & stamp")
    # The section's title, right of the rail's row of the same name.
    heading = max(computer.find_all(title, "label"), key=lambda label: label.rect[0])
    expect(heading.rect[1] >= rnc.rect[1] + rnc.rect[3],
           f"the settings' first showing puts {heading} over the field {rnc}")


def first_click_counts(computer):
    """A click on a page that is still sliding in counts: the settings' rail row clicked right
    after the sidebar's Settings, both in one move of the hand, scrolls to its section."""
    sidebar = lambda text: computer.wait_for(computer.tr("SidebarView", text), "list item")  # noqa: E731
    storage = computer.tr("SettingsPage", "Storage")
    computer.click(sidebar("Settings"))
    profile_lies_above_the_next_section(computer)
    # Where the row rests, learnt on a first visit.
    row = computer.wait_for(storage, "push button")
    computer.wait_until(lambda: row.rect == row.refresh().rect and row.rect, "the settings to rest")
    computer.click(sidebar("Home"))
    computer.wait_gone(storage, "push button")
    settings = sidebar("Settings")
    computer.focus()
    computer.display.xdotool("mousemove", "--sync", *settings.centre, "click", 1,
                             "mousemove", "--sync", *row.centre, "click", 1)
    # The row took the click: its highlight, or the keyboard where the scroll spy has moved the
    # highlight on since (a page still filling in once the click's pause has passed).
    computer.wait_until(lambda: {"selected", "focused"} & set(computer.wait_for(storage, "push button").states),
                        "the rail row clicked as the settings came in to take the click")
    # The page scrolled to the section: the page's last control, at its end, is in sight.
    _, window_height = computer.window_size()
    last = computer.tr("Mivra", "Delete all my data…")
    computer.wait_until(lambda: (lambda button: button.rect[1] + button.rect[3] <= window_height)(
        computer.wait_for(last, "push button")), "the settings to scroll to the storage section")
    computer.screenshot(f"first-click-{computer.language}")


def new_visit_from_the_keyboard(computer):
    """Ctrl+N starts a new visit with the keyboard already in the patient's name."""
    computer.key("ctrl+n")
    name = computer.wait_for(computer.tr("CreatingView", "Type patient name…"), "text")
    computer.wait_until(lambda: name.refresh().focused, "the patient's name to take the keyboard")
    computer.type("Rosa")
    computer.wait_until(lambda: name.refresh().text == "Rosa", '"Rosa" in the patient\'s name')
    computer.screenshot(f"new-visit-{computer.language}")


def road(road):
    english = road.computer("A", language="en")
    spanish = road.computer("B", language="es")
    expect(english.find(spanish.tr("OnboardingWizard", "Continue"), "push button") is None,
           "the English wizard shows a Spanish button")
    for computer in (english, spanish):
        through_the_wizard(computer)
        computer.screenshot(f"main-window-{computer.language}")
        first_click_counts(computer)
        new_visit_from_the_keyboard(computer)
    for computer in (english, spanish):
        computer.quit()


if __name__ == "__main__":
    sys.exit(run("smoke", road))
