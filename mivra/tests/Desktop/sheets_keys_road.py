"""The settings' sheets with the keyboard, a screen reader listening, on a desktop that prefers
dark colours.

The provider wizard that "Configure…" opens takes the keyboard from the page behind it, and
Escape or its Skip closes it and hands the keyboard back to "Configure…". Escape is the encrypted
export sheet's Cancel, whether it was opened with a click or with the keyboard, and the sheet is
named by its title. The export sheet
in dark is kept as a screenshot (its scope's chosen option shows its mark). A QML warning on the
way (the harness fails on one) fails the road."""

import sys

from beside_road import inside, new_sheet
from desktop import expect, run, settings_section
from keyboard_road import DarkDesktopComputer
from sheets_quit_road import in_sight, main_window


def profile_wizard_keys(a):
    """The wizard that "Configure…" opens takes the keyboard from the page behind, and Escape or
    its Skip hands it back to "Configure…" as the wizard goes."""
    tr = a.tr
    configure = tr("IdentityTab", "Configure…")
    settings_section(a, "Profile")
    behind = a.find_all(limit=5000)
    button = a.wait_until(lambda: next((c for c in behind if c.role == "push button" and c.name == configure
                                        and c.enabled and c.rect), None), "the settings' Configure…")

    def keyboard_on_configure():
        focused = a.focused()
        return focused is not None and focused.name == configure

    for how, open_it, close_it in (
            ("Escape", lambda: a.click(button), lambda card: a.key("Escape")),
            ("Skip", lambda: a.key("space"),
             lambda card: a.click(a.wait_for(tr("OnboardingWizard", "Skip for now"),
                                             where=lambda c: inside(card.rect, c))))):
        open_it()
        card = a.wait_until(lambda: new_sheet(a, behind), f"the wizard to open ({how})")

        def keyboard_in_wizard():
            focused = a.focused()
            return focused is not None and focused.name != configure and inside(card.refresh().rect, focused)
        a.wait_until(keyboard_in_wizard, f"the wizard to take the keyboard ({how})")
        a.road.log(f"computer {a.name}: the keyboard on {a.focused()} in the wizard")
        close_it(card)
        a.wait_until(lambda: not new_sheet(a, behind), f"{how} to close the wizard")
        a.wait_until(keyboard_on_configure, f"the keyboard back on Configure… after {how}")
    a.road.log(f"computer {a.name}: {a.listen_like_a_screen_reader()} events heard")


def export_sheet_escape(a):
    """Escape closes the export sheet, opened with a click and then with the keyboard."""
    tr = a.tr
    settings_section(a, "Backup & recovery")
    export = in_sight(a, tr("AppSettingsView", "Export…"), "push button", "the export button in sight")
    behind = a.find_all(limit=5000)
    cancel = tr("ArchiveExportSheet", "Cancel")
    for how, open_it in (("a click", lambda: a.click(export)), ("Space", lambda: a.key("space"))):
        open_it()
        card = a.wait_until(lambda: new_sheet(a, behind), f"the export sheet to open with {how}")
        expect(card.name == tr("AppSettingsView", "Encrypted export"), f"the export sheet is named {card.name!r}")
        a.wait_until(lambda: a.find(cancel, "push button"), "the export sheet's Cancel")
        if how == "a click":
            a.screenshot("export-sheet-dark")
        a.road.log(f"computer {a.name}: the export sheet {card} open with {how}")
        a.key("Escape")
        a.wait_until(lambda: not new_sheet(a, behind), f"Escape to close the export sheet opened with {how}")
        a.wait_gone(cancel, "push button")
    a.road.log(f"computer {a.name}: {a.listen_like_a_screen_reader()} events heard")


def road(road):
    a = DarkDesktopComputer(road, "A", language="en", size=(1600, 1000))
    road.computers.append(a)
    main_window(a)
    a.listen_like_a_screen_reader()
    a.click(a.wait_for(a.tr("SidebarView", "Settings"),
                       where=lambda c: c.role in ("push button", "list item", "radio button", "page tab")))
    a.wait_for(a.tr("SettingsRail", "Settings"))
    profile_wizard_keys(a)
    export_sheet_escape(a)
    a.quit()


if __name__ == "__main__":
    sys.exit(run("sheets-keys", road))
