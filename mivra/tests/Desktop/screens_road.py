"""A doctor on a small, scaled screen, and a doctor who hears the application through a screen
reader, in English and in Spanish.

On a 1280 × 800 screen at 1.25 scaling (1024 × 640 of the application's pixels) the wizard and the
main window open within the screen, the wizard's Continue on it. Every main screen's accessible
tree (the wizard, home, the patients, the insurance desk, settings, a patient's record and a
visit) has no control, heading or dialog without a name, which a screen reader would say as its
role alone; the record says whose it is, and a visit's chosen type is said to be chosen. In the
main window's least size on that screen, light and dark, a new visit, its date popup, its claim
form and the month's report keep their fields, actions and amounts within the window."""

import os
import sys
import time

from desktop import POLL, REACTION, STATE_BUDGET, Computer, expect, run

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
    """Until the shown tree has stayed the same for a moment: the page has slid in and rests."""
    computer.wait_at_rest(computer.tree, "the screen to rest", place=lambda tree: tree)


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


# What a screen reader reads as a control the doctor can reach: two of them in one group that read
# the same (role, name and description) cannot be told apart by ear.
TOLD_APART_ROLES = NAMED_ROLES - {"dialog", "page tab list"}


def expect_told_apart(computer, screen):
    """No two controls or headings held by one accessible (a group, a section, a table) read the
    same: each shown one with a name is told from its neighbours by what is heard."""
    same = []
    for holder, members in computer.groups(TOLD_APART_ROLES):
        heard = {}
        for control in members:
            if not (control.name or "").strip():
                continue  # nameless: expect_named's
            key = (control.role, control.name, control.description or "")
            if key in heard:
                same.append(f"{heard[key]!r} and {control!r} in {holder!r}")
            else:
                heard[key] = control
    if same:
        computer.screenshot(f"read-the-same-{screen}-{computer.language}")
    expect(not same, f"{screen} ({computer.language}): controls a screen reader reads the same: " + "; ".join(same[:10]))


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
    # The sidebar's current destination is said to be the selected one of its list, the others
    # not, and in words: a screen reader speaks the state only of items in a list of its own.
    home = a.wait_for(tr("SidebarView", "Home"), "list item", where=lambda c: "selected" in c.states)
    patients = a.wait_for(tr("SidebarView", "Patients"), "list item")
    expect("selectable" in home.states and "selectable" in patients.states and "selected" not in patients.states,
           f"the sidebar's destinations are not said as one selected of several: {home} {sorted(home.states)}, "
           f"{patients} {sorted(patients.states)}")
    current = tr("SidebarDestinationRow", "Current page")
    expect(home.description == current and not patients.description,
           f"the sidebar says {home.description!r} of the page shown, {patients.description!r} of another")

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
    # One type of all: radio buttons (a check box would say any number may be chosen), the
    # chosen one said so.
    types = [tr("Mivra", english) for english in ("Consultation", "Outpatient Procedure", "Emergency")]
    for type_name in types:
        control = a.wait_for(type_name, where=lambda c: c.role in ("radio button", "check box", "toggle button", "push button"))
        expect(control.role == "radio button", f"the visit type {control} is not said as one choice of several")
    chosen = [control for control in a.find_all(role="radio button", limit=5000) if control.name in types and control.checked]
    expect(len(chosen) == 1, f"the visit types said to be chosen: {chosen}\n" + a.tree())
    # Entering the visit (its notes have the keyboard as it opens), a screen reader says whose it
    # is: the visit's controls lie in a group named with its title and her name, since the
    # heading with her name is no stop of the keyboard.
    title = tr("VisitPresentation", "New visit")
    whose = tr("VisitEditorScreen", "%1 of %2").replace("%1", title).replace("%2", name)
    group = a.wait_for(whose, "panel")
    notes = a.wait_for(tr("VisitEditorScreen", "Start typing your notes…"), "text")
    expect(inside_rect(notes.rect, group.rect), f"the visit's notes {notes} lie outside {group}")
    # The rail's button for another visit says what it makes, in words, not a sign.
    a.wait_for(tr("VisitEditorScreen", "New visit"), "push button")
    signs = [control for control in a.find_all(role="push button", limit=5000) if control.name.startswith("+")]
    expect(not signs, f"buttons said with a sign for a word: {signs}")

    a.click(back)
    a.wait_gone(tr("VisitEditorScreen", "Back to record"), "push button")
    a.wait_for(name, "heading")
    expect_named(a, "the record")
    # Entering the record (on its visit card, as it opens), a screen reader says whose it is,
    # with her chips: the record's controls lie in a group named so.
    record = a.wait_for(name, "panel", match="contains")
    # Her row in the sidebar says in words what its state says: whether it is the record open.
    row = a.wait_for(name, "list item")
    expect(("selected" in row.states) == (row.description == tr("PatientListRow", "Record open")),
           f"the sidebar's row of the record says {row.description!r}, its state {sorted(row.states)}")
    new_visit = a.wait_for(tr("PatientHeader", "New Visit"), "push button")
    expect(record.name.startswith(name) and inside_rect(new_visit.rect, record.rect),
           f"the record's controls lie in no group named with the patient's name: {record}\n" + a.tree())
    chips = [chip for chip in a.find_all(role="label", limit=5000)
             if chip.rect and inside_rect(chip.rect, record.rect) and chip.rect[1] < new_visit.rect[1]
             and chip.name != name]
    for chip in chips:
        expect(chip.name in record.name, f"the record's group {record} does not say her chip {chip}")

    # Settings' profile: the title is one choice of two, said as radio buttons.
    destination(a, "Settings")
    for honorific in ("Dr.", "Dra."):
        control = a.wait_for(honorific, where=lambda c: c.role in ("radio button", "check box", "toggle button", "push button"))
        expect(control.role == "radio button", f"the title {control} is not said as one choice of two")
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
    a.wait_until(logs_row, "the diagnostic logs' row to come into sight")
    settle(a)
    rx, ry, rw, rh = a.wait_until(logs_row, "the diagnostic logs' row in sight at rest").rect
    export = a.wait_for(tr("AppSettingsView", "Export…"), "push button",
                        where=lambda c: c.rect and rx <= c.rect[0] < rx + rw and ry <= c.rect[1] < ry + rh)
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


def archive_sheets(a):
    """The practice's archive from settings: the export sheet, and the import's question and its
    prompt for the export code (a file that begins as an archive does is enough to reach them)."""
    tr = lambda context, english: a.tr(context, english)  # noqa: E731
    # Where the open dialog starts: the home, with no documents folder there.
    with open(os.path.join(a.home, "consultorio.mivra"), "wb") as archive:
        archive.write(b"MVA1" + bytes(60))
    a.click(a.wait_for(tr("SettingsPage", "Backup & recovery"), "push button"))
    import_ = a.wait_for(tr("AppSettingsView", "Import…"), "push button")
    export = a.wait_until(lambda: next((c for c in a.find_all(tr("AppSettingsView", "Export…"), "push button", limit=5000)
                                        if c.rect and abs(c.rect[1] - import_.rect[1]) < 8), None),
                          "the archive's Export…")

    behind = {(c.role, c.rect) for c in a.find_all(limit=5000)}
    cancel = tr("ArchiveExportSheet", "Cancel")
    a.click_until(export, lambda: a.find(cancel, "push button"), "the export sheet to open")
    a.wait_for(tr("ArchiveExportSheet", "Export…"), "push button", where=lambda c: c.enabled)
    expect_named(a, "the export sheet", besides=behind)
    expect_told_apart(a, "the export sheet")
    a.click(a.wait_for(cancel, "push button"))
    a.wait_gone(cancel, "push button")

    dialog = open_dialog(a, a.wait_for(tr("AppSettingsView", "Import…"), "push button"), "archive's open dialog")
    a.click(a.wait_for("consultorio.mivra, ", "list item", match="contains"))
    x, y, w, h = dialog.rect
    a.click(a.wait_for(None, "push button",
                       where=lambda c: c.rect and x <= c.rect[0] < x + w and y <= c.rect[1] < y + h
                       and c.name not in (QT_CANCEL[a.language], "") and c.enabled
                       and c.rect[1] > y + h - 80))
    confirm = a.wait_for(tr("ArchiveImportFlow", "Import"), "push button")
    expect_named(a, "the import's question", besides=behind)
    expect_told_apart(a, "the import's question")
    a.click_until(confirm, lambda: a.find(tr("ArchiveImportFlow", "Enter Export Code"), match="contains"),
                  "the prompt for the export code")
    expect_named(a, "the prompt for the export code", besides=behind)
    expect_told_apart(a, "the prompt for the export code")
    a.key("Escape")
    a.wait_gone(tr("ArchiveImportFlow", "Enter Export Code"), match="contains")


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
    current = tr("SettingsRail", "Current section")
    for english in SETTINGS_SECTIONS:
        row = a.wait_for(tr("SettingsPage", english), "push button")
        a.click(row)
        a.wait_until(lambda: row.refresh().description == current, f"the rail to say {english} is the current section")
        said = [c.name for c in a.find_all(role="push button", limit=5000) if c.description == current]
        expect(said == [row.name], f"the rail says {said} is the current section, {english} shown")
        expect_named(a, f"settings' {english}")
        expect_told_apart(a, f"settings' {english}")
    password = a.find(role="password text")
    expect(password is not None and tr("SyncSettingsSection", "Password") in (password.description or ""),
           f"the sync password field does not say what it is: {password!r}")
    archive_sheets(a)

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
    expect_told_apart(a, "the claim form")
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
        expect_told_apart(a, f"the new follow-up sheet's {tab.lower()} tab")
    a.quit("sigterm")


# -- The visit, its claim form and the month's report in the least window on the small scaled screen.

# The main window's least size (MainWindow.qml), in the application's pixels.
LEAST = (780, 520)


class ThemedComputer(Computer):
    """A computer whose doctor chose light or dark in the application's settings."""

    def __init__(self, road, name, appearance, **options):
        self._appearance = appearance
        super().__init__(road, name, **options)

    def _make_home(self, keychain):
        super()._make_home(keychain)
        with open(os.path.join(self.xdg["XDG_CONFIG_HOME"], "mivra", "mivra.conf"), "a") as settings:
            settings.write(f"appAppearance={self._appearance}\n")


def tap(a, control, done=None, what=None):
    """A real click at the control's centre: its place is in the application's scaled pixels, the
    pointer's in the screen's. With `done`, clicked again while done() answers nothing a reaction
    time after a click (a page still sliding in takes no click), as Computer.click_until does."""
    def click():
        x, y = control.centre
        a.click_at(x * SCALE, y * SCALE)
    click()
    if done is None:
        return None
    deadline = time.monotonic() + STATE_BUDGET
    while True:
        result = _answer(done, REACTION)
        if result:
            return result
        if time.monotonic() >= deadline:
            raise a.failure(what)
        click()


# What has the keyboard along with the control inside it (the sheet's scope, the window): never
# the landing of a Tab.
OUTER_ROLES = ("dialog", "frame", "panel", "window", "filler", "layered pane")


def at_rest(a, control, what):
    """The control once two reads running find it in the same place: a scroll or a slide that
    moves it has ended."""
    last = [None]

    def still():
        rect = control.refresh().rect
        done = rect is not None and rect == last[0]
        last[0] = rect
        return done
    a.wait_until(still, what)
    return control


def _answer(done, within):
    """What done() answers within `within` seconds, or None."""
    end = time.monotonic() + within
    while True:
        result = done()
        if result or time.monotonic() >= end:
            return result
        time.sleep(POLL)


def expect_inside(control, box, what):
    x, y, w, h = control.rect
    bx, by, bw, bh = box
    expect(bx - 1 <= x and by - 1 <= y and x + w <= bx + bw + 1 and y + h <= by + bh + 1,
           f"{what}: {control} lies beyond {bx},{by} {bw} × {bh}")


def claims_at_scale(road, language, appearance):
    """At 1.25 scaling on the 1280 × 800 screen, in the main window's least size: the visit's
    fields lie below its header with the notes taking the keyboard; the date popup's hour and
    minute within it; the claim form's actions within the window, and its amount cell, reached with
    Tab, scrolled into the form's column; the month's report, its payment row and its page within
    the window."""
    a = ThemedComputer(road, f"claims-{language}-{appearance}", appearance, language=language, size=SCREEN,
                       env={"QT_SCALE_FACTOR": str(SCALE)})
    road.computers.append(a)
    tr = lambda context, english: a.tr(context, english)  # noqa: E731
    tag = f"{language}-{appearance}"
    a.display.move_pointer(SCREEN[0] - 1, SCREEN[1] - 1)
    skip = a.wait_for(tr("OnboardingWizard", "Skip for now"), "push button")
    tap(a, skip, lambda: a.find(tr("SidebarView", "Search patients"), "text"), "the main window")
    a.wait_until(lambda: len(a.windows()) == 1, "the wizard's window to close")
    a.resize(round(LEAST[0] * SCALE), round(LEAST[1] * SCALE))
    window = (0, 0) + LEAST

    # A new patient's first visit: the keyboard in its notes, the fields above them in sight.
    name = "María Pérez"
    a.key("ctrl+n")
    field = a.wait_for(tr("CreatingView", "Type patient name…"), "text")
    a.wait_until(lambda: field.refresh().focused or tap(a, field), "the patient's name field to take the keyboard")
    a.type(name)
    a.wait_until(lambda: field.refresh().text == name, "the patient's name typed")
    a.key("Return")
    heading = a.wait_for(name, "heading")
    notes = tr("VisitEditorScreen", "Start typing your notes…")
    a.wait_until(lambda: any(c.focused for c in a.find_all(notes, "text")), "the new visit's notes to take the keyboard")
    settle(a)
    a.screenshot(f"least-visit-{tag}")
    # The cards' labels are no control of their own: each card's control, with its label's line
    # above it, and the visit's title lie in the scrolling area below the header (not scrolled
    # up under it), within the window.
    # Found again: the heading found as the visit opened may be of a page gone since.
    heading = a.wait_for(name, "heading")
    below = heading.rect[1] + heading.rect[3]
    label_line = 14
    date_prefix = tr("EditableDate", "%1: %2").replace("%1", tr("VisitEditorScreen", "Visit date")).split("%2")[0]
    date = a.wait_for(date_prefix, "push button", match="contains")
    areas = [c for c in a.find_all(role="panel", limit=5000)
             if c.rect and c.rect[1] >= below and c.rect[3] > 100
             and c.rect[0] <= date.rect[0] and date.rect[0] + date.rect[2] <= c.rect[0] + c.rect[2]]
    expect(areas, "no scrolling area below the visit's header:\n" + a.tree())
    top = min(area.rect[1] for area in areas)
    for what, control, room in (
            ("title", a.wait_for(tr("VisitPresentation", "New visit"), "heading"), 0),
            ("date", date, label_line),
            ("insurer", a.wait_for(tr("VisitEditorScreen", "Insurer") + ": ", "push button", match="contains"), label_line)):
        expect(control.rect[1] - room >= top and control.rect[1] + control.rect[3] <= LEAST[1],
               f"the visit's {what} ({control}) is not below its header (which ends at {top}) in the window")

    # The date's popup: its hour and minute within it.
    hour_name, minute_name = tr("Mivra", "Hour"), tr("Mivra", "Minute")
    tap(a, date, lambda: a.find(hour_name, "spin button"), "the date's popup to open")
    settle(a)
    a.screenshot(f"least-date-popup-{tag}")
    popup = a.wait_for(None, "dialog", where=lambda c: c.rect and c.rect[2] > 0)
    for spin in (a.wait_for(hour_name, "spin button"), a.wait_for(minute_name, "spin button")):
        expect_inside(spin, popup.rect, "the date popup's time")
        expect_inside(spin, window, "the date popup's time")
    a.key("Escape")
    a.wait_gone(hour_name, "spin button")

    # The claim form, its insurer added from its own picker in the settings.
    generate = a.wait_for(tr("VisitEditorScreen", "Generate claim"), "push button")
    expect_inside(generate, window, "the visit's Generate claim")
    save = tr("GenerateClaimView", "Save claim")
    # The form's own controls, not the visit's behind the sheet (the sheet covers the whole window).
    behind = {(c.role, c.name, c.rect) for c in a.find_all(limit=5000)}
    in_sheet = lambda c: c.rect and (c.role, c.name, c.rect) not in behind  # noqa: E731
    tap(a, generate, lambda: a.find(save, "push button"), "the claim form to open")
    form_name = tr("GenerateClaimView", "Claim form")
    picker = tr("ClaimFormEditor", "Insurer") + ": "
    tap(a, a.wait_for(picker + tr("InsurerPicker", "No insurer"), "push button", where=in_sheet),
        lambda: a.find(tr("InsurerPicker", "Add insurer…"), "menu item"), "the insurer menu to open")
    tap(a, a.wait_for(tr("InsurerPicker", "Add insurer…"), "menu item"))
    search = a.wait_for(tr("InsuranceTab", "Search insurers to add…"), "text")
    a.wait_until(lambda: search.refresh().focused or tap(a, search), "the insurers' search to take the keyboard")
    a.type("Humano")
    insurer = "Humano Seguros"
    tap(a, a.wait_for(insurer, "push button"), lambda: a.find(tr("InsuranceTab", "Disable"), "push button"),
        "the insurer added")
    tap(a, a.wait_for(name, "list item"), lambda: a.find(save, "push button"), "the claim form back over the patient")
    tap(a, a.wait_for(picker + tr("InsurerPicker", "No insurer"), "push button", where=in_sheet),
        lambda: a.find(insurer, "menu item"), "the insurer menu to offer the insurer")
    tap(a, a.wait_for(insurer, "menu item"),
        lambda: a.find_all(picker + insurer, "push button") and any(in_sheet(c) for c in a.find_all(picker + insurer)),
        "the insurer chosen")
    settle(a)
    a.screenshot(f"least-claim-form-{tag}")
    sheet = a.wait_for(form_name, "dialog")
    for action in ("Close", "Print…", "Export PDF…", "Save claim"):
        button = a.wait_for(tr("GenerateClaimView", action), "push button")
        expect_inside(button, sheet.rect, f"the claim form's {action}")
        expect_inside(button, window, f"the claim form's {action}")

    # The amount: a row's procedure clicked, Tab along the row to its amount, which comes into the
    # form's column (as wide as its insurer's row), not left beyond it under the preview.
    column = a.wait_for(picker + insurer, "push button", where=in_sheet)
    # A cell is named by its column and its row (the form's own field for the performed procedure,
    # above the table, by the column's name alone).
    def first_row(column_name):
        return tr("LineItemTable", "%1, row %2").replace("%1", column_name).replace("%2", "1")
    cell_name = first_row(tr("Mivra", "Procedure"))

    def first_procedure():
        # Below the fold at first: the wheel over the form's column brings the table up.
        cells = [c for c in a.find_all(cell_name, "text", limit=5000)
                 if c.rect and c.rect[2] > 0 and c.rect[1] + c.rect[3] <= sheet.rect[1] + sheet.rect[3] - 8]
        if cells:
            return cells[0]
        a.wheel((column.rect[0] + 8) * SCALE, (sheet.rect[1] + sheet.rect[3] // 2) * SCALE, 3)
        return None
    procedure = a.wait_until(first_procedure, "the first row's procedure to come into sight")
    # The wheel's turns may still be moving the form: a click where the cell was would land on
    # another field. Clicked once it rests, and the keyboard's place waited for the same way: a
    # text field taking the keyboard scrolls its caret into sight.
    procedure = at_rest(a, procedure, "the first row's procedure to rest")
    tap(a, procedure, lambda: procedure.refresh().focused, "the procedure cell to take the keyboard")
    procedure = at_rest(a, procedure, "the procedure cell to rest with the keyboard")
    amount_name = first_row(tr("Mivra", "Amount"))
    row_y = procedure.rect[1]
    now = procedure
    # Tab by Tab, each one's landing waited for before the next: the control that has the keyboard
    # changes, not its place (a cell scrolled into sight sideways moves without Tab). Every landing
    # is a cell of the same row; the row's amount comes within its cells.
    for _ in range(12):
        if now.name == amount_name:
            break
        a.key("Tab")
        left = now
        now = a.wait_until(lambda: (lambda c: c if c and c.id != left.id else None)(a.focused(OUTER_ROLES)),
                           f"the keyboard to move on from {left} on Tab")
        now = at_rest(a, now, "the cell Tab reached to rest")
        expect(now.role == "text" and abs(now.rect[1] - row_y) <= 2,
               f"Tab from the first row's {left.name!r} went to {now}, not a cell of that row (at y {row_y})")
    amount = now
    expect(amount.name == amount_name, f"Tab along the first row ended on {amount}, never on its amount")
    a.type("3200")
    a.wait_until(lambda: "3200" in (amount.refresh().text or ""), "the amount typed")
    settle(a)
    a.screenshot(f"least-claim-amount-{tag}")
    amount = amount.refresh()
    expect_inside(amount, (column.rect[0] - 16, sheet.rect[1], column.rect[2] + 32, sheet.rect[3]),
                  "the amount typed, within the form's column")

    just = tr("GenerateClaimView", "Just this claim")
    saved = tr("GenerateClaimView", "Saved")
    # Clicked once, enabled and at rest: a save on a busy machine takes longer than a click's
    # reaction time, and a second click lands beside the question it brings up, which dismisses it.
    save_button = at_rest(a, a.wait_for(save, "push button", where=lambda c: c.enabled), "the Save claim button to rest")
    tap(a, save_button)
    a.wait_until(lambda: a.find(just, "push button") or a.find(saved) or not a.find(save, "push button"),
                 "the claim to save")
    if a.find(just, "push button"):
        tap(a, at_rest(a, a.wait_for(just, "push button"), "the question's Just this claim to rest"))
        a.wait_until(lambda: a.find(saved) or not a.find(save, "push button") or not a.find(just, "push button"),
                     "the claim to save for itself alone")
    if a.find(save, "push button"):
        tap(a, a.wait_for(tr("GenerateClaimView", "Close"), "push button"), lambda: not a.find(save, "push button"),
            "the claim form to close")

    # The month's report on the desk.
    back = a.find(tr("VisitEditorScreen", "Back to record"), "push button")
    if back:
        tap(a, back, lambda: not a.find(tr("VisitEditorScreen", "Back to record"), "push button"), "the record")
    settle(a)
    a.screenshot(f"least-record-{tag}")
    desk = a.wait_for(tr("SidebarView", "Insurance"), where=lambda c: c.role in ("push button", "list item"))
    row = tap(a, desk, lambda: a.find(insurer + ", ", match="contains", role="push button")
              or a.find(insurer + ", ", match="contains", role="list item"), "the insurer's report on the desk")
    settle(a)
    a.screenshot(f"least-desk-{tag}")
    hint = tr("ClaimReportPage", "Update payment status")
    tap(a, row, lambda: a.find(hint, "label"), "the report to open")
    settle(a)
    a.screenshot(f"least-report-{tag}")
    export = a.wait_for(tr("ClaimReportPage", "Export PDF…"), "push button")
    expect_inside(export, window, "the report's Export PDF…")
    page = a.wait_for(tr("ClaimReportPage", "Report preview"))
    expect(page.rect[0] + page.rect[2] <= LEAST[0] + 1, f"the report's page {page} runs past the window's edge")
    status = a.wait_until(lambda: next((c for c in a.find_all(role="push button", limit=5000)
                                        if c.rect and inside_rect(a.find(hint, "label").rect, c.rect)), None),
                          "the report's payment row")
    expect_inside(status, window, "the report's payment row")
    before = {(c.role, c.rect) for c in a.find_all(limit=5000)}
    tap(a, status, lambda: a.find(tr("PaymentEditorPopover", "Paid"), "text"), "the payment status popup to open")
    expect_named(a, f"the report's payment status popup ({tag})", before)
    # Ended without Ctrl+Q: a quit after the claim form and the report still crashes in the
    # teardown of a closed popup, which the quitting roads hold; this walk holds the layout.
    a.end_application()


def inside_rect(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def road_sheets_and_sections(road):
    for language in ("en", "es"):
        sheets_and_sections(road, language)


def road_claims_at_scale(road):
    claims_at_scale(road, "es", "dark")
    claims_at_scale(road, "en", "light")


def road(road):
    scaled(road, "es")
    for language in ("en", "es"):
        walk(road, language)
    for language in ("en", "es"):
        dates_and_files(road, language)


if __name__ == "__main__":
    sys.exit(run("screens", road))
