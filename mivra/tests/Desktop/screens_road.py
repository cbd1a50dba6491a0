"""A doctor on a small, scaled screen, and a doctor who hears the application through a screen
reader, in English and in Spanish.

On a 1280 × 800 screen at 1.25 scaling (1024 × 640 of the application's pixels) the wizard and the
main window open within the screen, the wizard's Continue on it. Every main screen's accessible
tree (the wizard, home, the patients, the insurance desk, settings, a patient's record and a
visit) has no control, heading or dialog without a name, which a screen reader would say as its
role alone; the record says whose it is, and a visit's chosen type is said to be chosen."""

import os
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


def expect_named(computer, screen, besides=None):
    """Every shown control, heading and dialog of the screen has a name; with `besides` (the
    controls shown before a dialog opened, as (role, rect) pairs), every one that came with it."""
    settle(computer)
    found = [control for control in computer.find_all(limit=5000)
             if control.role in NAMED_ROLES and not (control.name or "").strip()
             and not hidden_field_described(control)
             and (besides is None or (control.role, control.rect) not in besides)]
    if found:
        computer.screenshot(f"nameless-{screen}-{computer.language}")
    expect(not found, f"{screen} ({computer.language}): controls a screen reader hears without a name: "
                      + ", ".join(repr(control) for control in found[:20]))


def hidden_field_described(control):
    """A field that hides what is typed has no name in Qt, whatever the application gives it: a
    screen reader says its description instead, which must then say what the field is."""
    return control.role == "password text" and bool((control.description or "").strip())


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


# -- The visit's date and the file pickers, as a screen reader says them.

QT_CANCEL = {"en": "Cancel", "es": "Cancelar"}


def open_dialog(a, opener, what):
    """Clicks `opener` (a control) and answers the dialog that opened: Qt's own file dialog, with
    no desktop portal on the computer."""
    before = {(c.role, c.name, c.rect) for c in a.find_all(limit=5000)}
    a.click(opener)

    def opened():
        for control in a.find_all(limit=5000):
            if control.role == "dialog" and control.rect and (control.role, control.name, control.rect) not in before:
                return control
        return None
    dialog = a.wait_until(opened, f"the {what} to open")
    return dialog


def close_dialog(a, dialog, what):
    x, y, w, h = dialog.rect
    cancel = a.wait_for(QT_CANCEL[a.language], "push button",
                        where=lambda c: c.rect and x <= c.rect[0] < x + w and y <= c.rect[1] < y + h)
    a.click(cancel)
    a.wait_until(lambda: not any(c.role == "dialog" and c.rect == dialog.rect for c in a.find_all(limit=5000)),
                 f"the {what} to close")


def dates_and_files(road, language):
    """The visit's date button says it is the visit's date, the date, and that pressing it changes
    it; in Qt's own file picker each row says its name and kind, and the save dialog's file name
    field says what it is: nothing there is heard as a role alone."""
    a = road.computer(f"files-{language}", language=language)
    tr = lambda context, english: a.tr(context, english)  # noqa: E731
    # The doctor's documents, where the visit's picker opens.
    documents = os.path.join(a.home, "Documents")
    os.makedirs(os.path.join(documents, "Estudios"), exist_ok=True)
    with open(os.path.join(documents, "radiografia.pdf"), "wb") as pdf:
        pdf.write(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n")

    a.click(a.wait_for(tr("OnboardingWizard", "Skip for now"), "push button"))
    a.wait_for(tr("SidebarView", "Search patients"), "text")
    a.wait_until(lambda: len(a.windows()) == 1, "the wizard's window to close")
    a.key("ctrl+n")
    field = a.wait_for(tr("CreatingView", "Type patient name…"), "text")

    def focused():
        if field.refresh().focused:
            return True
        a.click(field)
        return False
    a.wait_until(focused, "the patient's name field to take the keyboard")
    a.type("Ana Lora")
    a.wait_until(lambda: field.refresh().text == "Ana Lora", "the patient's name typed")
    a.key("Return")
    a.wait_for(tr("VisitEditorScreen", "Back to record"), "push button")

    # The date: what it is and the date itself, and what pressing it does.
    visit_date = tr("VisitEditorScreen", "Visit date")
    date = a.wait_for(tr("EditableDate", "%1: %2").replace("%1", visit_date).split("%2")[0], "push button",
                      match="contains")
    shown = date.name[len(tr("EditableDate", "%1: %2").replace("%1", visit_date).split("%2")[0]):]
    expect(any(ch.isdigit() for ch in shown), f"the visit's date button does not say the date: {date.name!r}")
    expect(date.description == tr("EditableDate", "Press to change the date and time"),
           f"the visit's date button is described as {date.description!r}")

    # The visit's picker: a file and a folder, each named with its kind.
    add = a.wait_for(tr("AttachmentListView", "Add"), "push button")
    dialog = open_dialog(a, add, "visit's file picker")
    pdf_row = a.wait_for("radiografia.pdf, ", "list item", match="contains")
    folder_row = a.wait_for(a.tr("mivra::QtDialogNames", "%1, folder").replace("%1", "Estudios"), "list item")
    expect(len(pdf_row.name) > len("radiografia.pdf, "), f"the file's row says no kind: {pdf_row.name!r}")
    a.screenshot(f"file-picker-{language}")
    expect_named(a, "the visit's file picker")
    del folder_row

    # Chosen with its row and Open, the file's card in the visit says its name and kind.
    a.click(pdf_row)
    x, y, w, h = dialog.rect
    open_button = a.wait_for(None, "push button",
                             where=lambda c: c.rect and x <= c.rect[0] < x + w and y <= c.rect[1] < y + h
                             and c.name not in (QT_CANCEL[a.language], "") and c.enabled
                             and c.rect[1] > y + h - 80)
    a.click(open_button)
    # The card's title is the file's name without its suffix; the kind says what the suffix did.
    card = a.wait_for("radiografia, " + a.tr("mivra::FileKind", "PDF document") + ", ", "push button", match="contains")
    a.screenshot(f"file-card-{language}")
    expect_named(a, "the visit with its file")
    del card

    # A save dialog: the file name field is named.
    a.click(a.wait_for(tr("VisitEditorScreen", "Back to record"), "push button"))
    a.wait_gone(tr("VisitEditorScreen", "Back to record"), "push button")
    destination(a, "Settings")
    logs = tr("AppSettingsView", "Diagnostic Logs")
    _, window_y, _, window_h = window_rect(a)

    def logs_row():
        # Below the fold at first: the wheel over the page brings it up.
        row = a.find(logs, match="exact")
        if row and row.rect and row.role != "label" and row.rect[1] + row.rect[3] < window_y + window_h - 8:
            return row
        a.wheel(a.display.width // 2, window_y + window_h // 2, 3)
        return None
    row = a.wait_until(logs_row, "the diagnostic logs' row to come into sight")
    rx, ry, rw, rh = row.rect
    export = a.wait_for(tr("AppSettingsView", "Export…"), "push button",
                        where=lambda c: c.rect and rx <= c.rect[0] < rx + rw and ry <= c.rect[1] < ry + rh)
    settle(a)
    behind = {(control.role, control.rect) for control in a.find_all(limit=5000)}
    dialog = open_dialog(a, export, "log save dialog")
    a.wait_for(a.tr("mivra::QtDialogNames", "File name"), "text")
    a.screenshot(f"save-dialog-{language}")
    expect_named(a, "the save dialog", besides=behind)
    close_dialog(a, dialog, "log save dialog")
    a.quit()


# -- Settings' every section, the new follow-up sheet and the claim form, as a screen reader
# meets them.

SETTINGS_SECTIONS = ("Profile", "Signature & stamp", "Insurance & pricing", "General", "Sync",
                     "Backup & recovery", "Storage")


def sheets_and_sections(road, language):
    """Each section of Settings reached from its rail (the sync section's server, user name and
    password among them), each tab of the new follow-up sheet, and the claim form: nothing there
    is heard as its role alone."""
    a = road.computer(f"sheets-{language}", language=language)
    tr = lambda context, english: a.tr(context, english)  # noqa: E731
    a.click(a.wait_for(tr("OnboardingWizard", "Skip for now"), "push button"))
    a.wait_for(tr("SidebarView", "Search patients"), "text")
    a.wait_until(lambda: len(a.windows()) == 1, "the wizard's window to close")

    destination(a, "Settings")
    for english in SETTINGS_SECTIONS:
        a.click(a.wait_for(tr("SettingsPage", english), "push button"))
        expect_named(a, f"settings' {english}")
    password = a.find(role="password text")
    expect(password is not None and tr("SyncSettingsSection", "Password") in (password.description or ""),
           f"the sync password field does not say what it is: {password!r}")

    a.key("ctrl+n")
    field = a.wait_for(tr("CreatingView", "Type patient name…"), "text")
    a.wait_until(lambda: field.refresh().focused or a.click(field), "the patient's name field to take the keyboard")
    a.type("Rosa Peña")
    a.wait_until(lambda: field.refresh().text == "Rosa Peña", "the patient's name typed")
    a.key("Return")

    # The claim form over the visit.
    save = tr("GenerateClaimView", "Save claim")
    a.click_until(a.wait_for(tr("VisitEditorScreen", "Generate claim"), "push button"),
                  lambda: a.find(save, "push button"), "the claim form to open")
    expect_named(a, "the claim form")
    a.click(a.wait_for(tr("GenerateClaimView", "Close"), "push button"))
    a.wait_gone(save, "push button")

    # The new follow-up sheet, each of its tabs.
    back = tr("VisitEditorScreen", "Back to record")
    a.click(a.wait_for(back, "push button"))
    a.wait_gone(back, "push button")
    title = tr("NewFollowUpSheet", "New follow-up")
    a.click_until(a.wait_for(tr("PatientHeader", "Reminder"), "push button"), lambda: a.find(title, "dialog"),
                  "the new follow-up sheet to open")
    for tab in ("Reminder", "Pregnancy", "Custom"):
        a.click(a.wait_for(tr("NewFollowUpSheet", tab), where=lambda c: c.role in ("page tab", "push button", "radio button")
                           and c.rect and c.rect[1] < a.find(title, "dialog").rect[1] + 120))
        expect_named(a, f"the new follow-up sheet's {tab.lower()} tab")
    a.quit("sigterm")


def road(road):
    scaled(road, "es")
    for language in ("en", "es"):
        walk(road, language)
    for language in ("en", "es"):
        dates_and_files(road, language)
    for language in ("en", "es"):
        sheets_and_sections(road, language)


if __name__ == "__main__":
    sys.exit(run("screens", road))
