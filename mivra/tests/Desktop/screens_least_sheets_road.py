"""The sheets a doctor opens beyond the visit and its claim, in the main window's least size on a
1280 × 800 screen at 1.25 scaling, in Spanish (the longer texts): Qt's own file picker, the new
follow-up sheet's tabs with the pregnancy's dating popup and its milestones, a reminder's and a
pregnancy's detail sheets, the attachment storage browser, the invoice service's consent sheet and
the invoice review sheet, and the encrypted export with the import of its archive (the picker, the
question, the export code and the result).

Each sheet opens within the window (the window within the screen), and each of its buttons is
reached: within the sheet as it opens, or brought there by the wheel over the sheet; a button that
no turn of the wheel brings into the sheet fails the road, as does a sheet past the window's edge."""

import datetime
import os
import re
import sys
import time

from beside_road import install_claude, new_sheet
from desktop import POLL, REACTION, STATE_BUDGET, expect, run
from screens_road import LEAST, SCALE, SCREEN, ThemedComputer, at_rest, settle, tap

WINDOW = (0, 0) + LEAST
PATIENT = "María Altagracia Fernández de los Santos"
# A file name longer than any row has room for.
FILE = "Radiografía de tórax posteroanterior y lateral, control de neumonía adquirida en la comunidad.pdf"
PDF = b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n"


def within(rect, box, slack=1):
    x, y, w, h = rect
    bx, by, bw, bh = box
    return bx - slack <= x and by - slack <= y and x + w <= bx + bw + slack and y + h <= by + bh + slack


def sheet_within_window(a, sheet, what):
    """The sheet's card, once at rest, within the window."""
    sheet = at_rest(a, sheet, f"the {what} to rest")
    expect(sheet.rect and sheet.rect[2] > 0 and within(sheet.rect, WINDOW),
           f"the {what} {sheet} lies beyond the least window 0,0 {LEAST[0]} × {LEAST[1]}")
    return sheet


def reach(a, find, sheet, what):
    """The control find() answers, within the sheet and the window: as it is, or brought there by
    the wheel over the sheet (down while it lies below, up while above). Fails when the wheel
    never brings it in."""
    turns = [0]

    def reached():
        control = find()
        box = sheet.refresh().rect
        if control and control.rect and control.rect[2] > 0 and within(control.rect, box) \
                and within(control.rect, WINDOW):
            return control
        x, y, w, h = box
        if control is not None and control.rect is not None:
            up = control.rect[1] < y
        else:
            # Not shown where the sheet's content now stands: down a while, then up a while.
            turns[0] += 1
            up = turns[0] // 10 % 2 == 1
        a.wheel((x + w // 2) * SCALE, (y + h // 2) * SCALE, -1 if up else 1)
        return None
    return at_rest(a, a.wait_until(reached, f"{what} within the sheet {sheet}"), f"{what} to rest")


def in_sight(a, find, what):
    """The control find() answers, brought within the window below its menu bar by the wheel over
    the page (towards it when it is known, else down a while and up a while)."""
    area = (0, 40, LEAST[0], LEAST[1] - 40)
    turns = [0]

    def seen():
        control = find()
        if control and control.rect and control.rect[3] > 0 and within(control.rect, area):
            return control
        if control is not None and control.rect is not None:
            up = control.rect[1] < area[1]
        else:
            turns[0] += 1
            up = turns[0] // 10 % 2 == 1
        a.wheel(LEAST[0] * 0.7 * SCALE, LEAST[1] // 2 * SCALE, -1 if up else 1)
        return None
    return at_rest(a, a.wait_until(seen, f"{what} in sight"), f"{what} to rest")


def every_button_reached(a, sheet, behind, what):
    """Each push button the sheet holds (none of the window's behind it, `behind`) reached within
    it, as the wheel finds it."""
    known = {(c.role, c.name, c.rect) for c in behind}

    def of_sheet(c):
        return c.name and c.rect and c.rect[2] > 0 and (c.role, c.name, c.rect) not in known \
            and sheet.rect[0] - 1 <= c.rect[0] and c.rect[0] + c.rect[2] <= sheet.rect[0] + sheet.rect[2] + 1
    names = sorted({c.name for c in a.find_all(role="push button", limit=5000)
                    if of_sheet(c) and c.rect[1] >= sheet.rect[1] - 1})
    expect(names, f"the {what} shows no button")
    for name in names:
        reach(a, lambda name=name: next((c for c in a.find_all(name, "push button", limit=5000) if of_sheet(c)), None),
              sheet, f"the {what}'s {name!r}")
    return names


def opened_sheet(a, behind, open_it, what):
    """Opens a sheet with open_it(), again while nothing came a reaction time later (a screen still
    sliding in takes no click), and answers its card once it rests within the window."""
    deadline = time.monotonic() + STATE_BUDGET
    while True:
        open_it()
        end = time.monotonic() + REACTION
        while time.monotonic() < end and not new_sheet(a, behind):
            time.sleep(POLL)
        if new_sheet(a, behind):
            break
        if time.monotonic() >= deadline:
            raise a.failure(f"the {what} to open")
    settle(a)
    return sheet_within_window(a, new_sheet(a, behind), what)


def gone(a, sheet, what):
    a.wait_until(lambda: not any(c.rect == sheet.rect and c.name == sheet.name
                                 for c in a.find_all(role=sheet.role, limit=5000)), f"the {what} to close")


def pick_file(a, behind, open_it, file_name, what):
    """Qt's own file picker (no desktop portal) opened with open_it(), within the window: the row
    of `file_name` chosen and its Open (or Save) reached and pressed."""
    picker = opened_sheet(a, behind, open_it, f"{what} picker")
    row = a.wait_for(file_name + ", ", "list item", match="contains")
    a.screenshot(f"picker-{what.replace(' ', '-')}")
    row = reach(a, lambda: a.find(file_name + ", ", "list item", match="contains"), picker, f"the {what} picker's row")
    # The picker's current row is drawn chosen and says nothing of it: clicked once, at rest.
    tap(a, row)
    accept(a, picker, what)


def accept(a, picker, what):
    """The picker's Open or Save: the enabled button of its bottom row that is not Cancel."""
    cancel = a.tr("Mivra", "Cancel")
    x, y, w, h = picker.rect
    button = reach(a, lambda: next((c for c in a.find_all(role="push button", limit=5000)
                                    if c.enabled and c.name and c.name not in (cancel, "Cancelar", "Cancel")
                                    and c.rect and within(c.rect, picker.rect) and c.rect[1] > y + h - 80), None),
                   picker, f"the {what} picker's Open")
    tap(a, button)
    gone(a, picker, f"{what} picker")


def start(road):
    a = ThemedComputer(road, "least-sheets", "light", language="es", size=SCREEN,
                       env={"QT_SCALE_FACTOR": str(SCALE)})
    road.computers.append(a)
    documents = os.path.join(a.home, "Documents")
    os.makedirs(documents, exist_ok=True)
    with open(os.path.join(documents, FILE), "wb") as pdf:
        pdf.write(PDF)
    a.display.move_pointer(SCREEN[0] - 1, SCREEN[1] - 1)
    skip = a.wait_for(a.tr("OnboardingWizard", "Skip for now"), "push button")
    tap(a, skip, lambda: a.find(a.tr("SidebarView", "Search patients"), "text"), "the main window")
    a.wait_until(lambda: len(a.windows()) == 1, "the wizard's window to close")
    a.resize(round(LEAST[0] * SCALE), round(LEAST[1] * SCALE))
    return a


def visit_with_a_file(a):
    """A new patient's first visit, a file with a long name added from Qt's own picker."""
    tr = a.tr
    a.key("ctrl+n")
    field = a.wait_for(tr("CreatingView", "Type patient name…"), "text")
    a.wait_until(lambda: field.refresh().focused or tap(a, field), "the patient's name field to take the keyboard")
    a.type(PATIENT)
    a.wait_until(lambda: field.refresh().text == PATIENT, "the patient's name typed")
    a.key("Return")
    back = a.wait_for(tr("VisitEditorScreen", "Back to record"), "push button")
    settle(a)
    # The visit's Add, below the fold of the least window: the wheel over the visit brings it up.
    add_name = tr("AttachmentListView", "Add")

    def add_in_sight():
        add = a.find(add_name, "push button")
        if add and add.rect and add.rect[3] > 0 and within(add.rect, (0, back.rect[1] + back.rect[3], LEAST[0], LEAST[1])):
            return add
        a.wheel(LEAST[0] // 2 * SCALE, LEAST[1] // 2 * SCALE, 3)
        return None
    add = at_rest(a, a.wait_until(add_in_sight, "the visit's Add in sight"), "the visit's Add to rest")
    behind = a.find_all(limit=5000)
    pick_file(a, behind, lambda: tap(a, add), FILE, "visit's file")
    a.wait_for(os.path.splitext(FILE)[0] + ", ", "push button", match="contains")
    tap(a, back, lambda: not a.find(tr("VisitEditorScreen", "Back to record"), "push button"), "the record")
    a.wait_for(tr("PatientHeader", "New Visit"), "push button")
    settle(a)
    a.screenshot("record")


def follow_ups(a):
    """The new follow-up sheet's three tabs; a reminder made and its detail sheet; a pregnancy
    dated from its calendar popup, its milestones previewed, made, and its detail sheet."""
    tr = a.tr
    reminder = a.wait_for(tr("PatientHeader", "Reminder"), "push button")
    expect(within(reminder.rect, WINDOW), f"the record's {reminder} lies beyond the window")
    record = a.find_all(limit=5000)
    record_buttons = {c.name for c in record if c.role == "push button"}
    sheet = opened_sheet(a, record, lambda: tap(a, reminder), "new follow-up sheet")
    known = {(c.role, c.name, c.rect) for c in record}
    for tab in ("Custom", "Pregnancy", "Reminder"):
        control = a.wait_for(tr("NewFollowUpSheet", tab), where=lambda c: c.role in ("page tab", "push button", "radio button")
                             and c.rect and within(c.rect, sheet.rect) and (c.role, c.name, c.rect) not in known)
        tap(a, control, lambda: "checked" in control.refresh().states, f"the {tab} tab chosen")
        settle(a)
        a.screenshot(f"follow-up-{tab.lower()}")
        every_button_reached(a, sheet, record, f"new follow-up sheet's {tab} tab")

    reason = "Control de tensión arterial y revisión de analíticas"
    field = reach(a, lambda: a.find(tr("ReminderTab", "Reason for the reminder"), "text"), sheet, "the reminder's reason")
    a.wait_until(lambda: field.refresh().focused or tap(a, field), "the reminder's reason to take the keyboard")
    a.type(reason)
    a.wait_until(lambda: field.refresh().text == reason, "the reason typed")
    create = reach(a, lambda: a.find(a.tr("FollowUps", "Create"), "push button"), sheet, "the reminder's Create")
    tap(a, create, lambda: not new_sheet(a, record), "the reminder made")
    row = a.wait_for(reason, "push button", match="contains")
    record = detail_sheet_reached(a, row, "reminder", tr("Mivra", "Cancel"))

    # The pregnancy: its date from the calendar popup, two months back.
    sheet = opened_sheet(a, record, lambda: tap(a, a.wait_for(tr("PatientHeader", "Reminder"), "push button")),
                         "new follow-up sheet")
    known = {(c.role, c.name, c.rect) for c in record}
    pregnancy = a.wait_for(tr("NewFollowUpSheet", "Pregnancy"), where=lambda c: c.role in ("page tab", "push button")
                           and c.rect and within(c.rect, sheet.rect) and (c.role, c.name, c.rect) not in known)
    tap(a, pregnancy, lambda: "checked" in pregnancy.refresh().states, "the pregnancy tab chosen")
    settle(a)
    # Two complete methods: the last period, then a sonogram, each date from its calendar popup.
    choose_date(a, sheet, tr("FollowUps", "Last menstrual period date"), 2, "last-period")
    settle(a)
    a.screenshot("pregnancy-preview")
    every_button_reached(a, sheet, record, "new follow-up sheet's dated pregnancy")
    sonogram = reach(a, lambda: next((c for c in a.find_all(tr("FollowUps", "Sonogram"), limit=5000)
                                      if c.role in ("push button", "toggle button", "check box", "radio button")), None),
                     sheet, "the sonogram method")
    tap(a, sonogram, lambda: a.find(tr("FollowUps", "Sonogram date"), "push button"), "the sonogram's fields")
    choose_date(a, sheet, tr("FollowUps", "Sonogram date"), 1, "sonogram")
    for label, value in (("Weeks at sonogram", "6"), ("Days at sonogram", "3")):
        number = reach(a, lambda label=label: a.find(tr("FollowUps", label), "text"), sheet, f"the {label.lower()}")
        a.wait_until(lambda: number.refresh().focused or tap(a, number), f"the {label.lower()} to take the keyboard")
        a.type(value)
        a.wait_until(lambda: number.refresh().text == value, f"the {label.lower()} typed")
    settle(a)
    a.screenshot("pregnancy-sonogram")
    every_button_reached(a, sheet, record, "new follow-up sheet's sonogram")
    with_sheet = a.find_all(limit=5000)
    start_tracking = reach(a, lambda: a.find(tr("FollowUps", "Start tracking"), "push button"), sheet,
                           "the pregnancy's Start tracking")
    # Both complete: the sheet asks which to follow, every answer within its alert.
    question = tr("NewFollowUpSheet", "Several complete dating methods were detected.")
    tap(a, start_tracking, lambda: a.find(question, match="contains"), "the question of the two methods")
    alert = opened_sheet(a, with_sheet, lambda: None, "two methods' question")
    settle(a)
    a.screenshot("pregnancy-two-methods")
    every_button_reached(a, alert, with_sheet, "two methods' question")
    only = tr("FollowUps", "Track only %1").split("%1")[0]
    track = reach(a, lambda: a.find(only, "push button", match="contains"), alert, "the question's Track only")
    tap(a, track, lambda: not new_sheet(a, record), "the pregnancy made")
    row = a.wait_until(lambda: next((c for c in a.find_all(role="push button", limit=5000)
                                     if c.name and c.name not in record_buttons and reason not in c.name
                                     and c.rect and c.rect[2] > 0), None), "the pregnancy's row on the record")
    detail_sheet_reached(a, row, "pregnancy", tr("Mivra", "Close"))



def detail_sheet_reached(a, row, what, closing):
    """Opens a follow-up's detail sheet from its row on the record: inside the window, every button
    reachable; then closes it with its `closing` button. The record's controls as they were before."""
    record = a.find_all(limit=5000)
    detail = opened_sheet(a, record, lambda: tap(a, row), f"{what}'s detail sheet")
    a.screenshot(f"{what}-detail")
    every_button_reached(a, detail, record, f"{what}'s detail sheet")
    button = reach(a, lambda: a.find(closing, "push button"), detail, f"the {what} detail's {closing}")
    tap(a, button, lambda: not new_sheet(a, record), f"the {what}'s detail sheet to close")
    return record


def choose_date(a, sheet, label, months_back, what):
    """The date field named `label` of the sheet, set from its calendar popup to the first day of
    the month `months_back` months ago; the popup and its buttons within the window."""
    tr = a.tr
    field = reach(a, lambda: a.find(label, "push button"), sheet, f"the {what} date's field")
    behind = a.find_all(limit=5000)
    previous = tr("Mivra", "Previous month")
    tap(a, field, lambda: a.find(previous, "push button"), f"the {what} calendar to open")
    settle(a)
    a.screenshot(f"calendar-{what}")
    popup = new_sheet(a, behind)
    if popup is not None:
        popup = sheet_within_window(a, popup, f"{what} calendar")
    for name in (previous, tr("Mivra", "Next month"), tr("Mivra", "Save"), tr("Mivra", "Cancel")):
        button = a.wait_for(name, "push button", where=lambda c: c.rect and c.rect[2] > 0
                            and (popup is None or within(c.rect, popup.rect)))
        expect(within(button.rect, WINDOW), f"the {what} calendar's {button} lies beyond the window")
    day = datetime.date.today().replace(day=1)
    for _ in range(months_back):
        day = (day - datetime.timedelta(days=1)).replace(day=1)
        shown = {c.name for c in a.find_all(role="push button", limit=5000)}
        step = a.wait_for(previous, "push button")
        tap(a, step, lambda: {c.name for c in a.find_all(role="push button", limit=5000)} != shown,
            f"the {what} calendar a month back")
    button = a.wait_for(day.isoformat(), "push button")
    expect(within(button.rect, WINDOW), f"the {what} calendar's {button} lies beyond the window")
    tap(a, button)
    save = a.wait_for(tr("Mivra", "Save"), "push button", where=lambda c: popup is None or within(c.rect, popup.rect))
    tap(a, save, lambda: not a.find(previous, "push button"), f"the {what} calendar to close with its date")


def storage_browser(a):
    """The attachment storage browser from the File menu: its filter, sort, row and footer within
    the window, the file's row saying its whole name."""
    tr = a.tr
    menu = a.wait_for(tr("AppMenuBar", "&File").replace("&", ""), match="contains",
                      where=lambda c: c.rect and c.rect[3] > 0 and c.rect[1] < 40)
    road_log = a.road.log
    road_log(f"computer {a.name}: the File menu is {menu}")
    item = tr("AppMenuBar", "Attachment Storage…")
    tap(a, menu, lambda: a.find(item, "menu item"), "the File menu to open")
    tap(a, a.wait_for(item, "menu item"), lambda: a.find(tr("AttachmentBrowserView", "Attachment Storage"), match="contains")
        and not a.find(item, "menu item"), "the attachment storage browser")
    row = a.wait_for(FILE + ", ", "push button", match="contains")
    settle(a)
    a.screenshot("storage-browser")
    for control in (a.wait_for(tr("AttachmentBrowserFilterBar", "Filter by name…"), "text"),
                    a.wait_for(tr("AttachmentBrowserFilterBar", "Largest"), "page tab"),
                    a.wait_for(tr("AttachmentBrowserFilterBar", "Most Recent"), "page tab"),
                    row.refresh()):
        expect(within(control.rect, WINDOW), f"the storage browser's {control} lies beyond the window")
    # The name is longer than the row: the pointer resting on the row shows it whole.
    x, y = row.centre
    a.display.move_pointer(int(x * SCALE), int(y * SCALE))
    a.wait_for(FILE + "\n", match="contains", where=lambda c: c.rect and c.rect[2] > 0 and c.name.startswith(FILE + "\n"))
    a.screenshot("storage-browser-whole-name")
    return row


def invoice_review(a):
    """The invoice service connected from its consent sheet, an invoice added from the desk's
    picker and read: its review sheet within the window, every button reached."""
    tr = a.tr
    install_claude(a)
    settings = a.wait_for(tr("SidebarView", "Settings"), where=lambda c: c.role in ("push button", "list item", "radio button", "page tab"))
    tap(a, settings, lambda: a.find(tr("SettingsPage", "Insurance & pricing"), "push button"), "the settings")
    rail = a.wait_for(tr("SettingsPage", "Insurance & pricing"), "push button")
    tap(a, rail, lambda: "selected" in rail.refresh().states, "the settings at Insurance & pricing")
    settle(a)
    connect_name = tr("InvoiceAccountCard", "Connect…")
    connect = in_sight(a, lambda: next((c for c in a.find_all(connect_name, "push button", limit=5000)
                                        if c.enabled and c.rect), None), "an account card's Connect…")
    page = a.find_all(limit=5000)
    consent = opened_sheet(a, page, lambda: tap(a, connect), "consent sheet")
    a.screenshot("consent-sheet")
    every_button_reached(a, consent, page, "consent sheet")
    agree = reach(a, lambda: a.find(tr("InvoiceAccountConsentSheet", "Agree & connect"), "push button"), consent,
                  "the consent sheet's Agree & connect")
    tap(a, agree, lambda: not new_sheet(a, page), "the consent sheet to close")
    a.wait_for(tr("mivra::InvoiceAccountStore", "Connected"), match="contains")

    # Where the desk's picker opens first: the home folder.
    invoice = a.display.screenshot(os.path.join(a.home, "factura.png"))
    desk = a.wait_for(tr("SidebarView", "Insurance"), where=lambda c: c.role in ("push button", "list item"))
    add_name = tr("InsuranceView", "Add Claims…")
    tap(a, desk, lambda: a.find(add_name, "push button"), "the insurance desk")
    add = at_rest(a, a.wait_for(add_name, "push button"), "the desk's Add Claims… to rest")
    expect(within(add.rect, WINDOW), f"the desk's {add} lies beyond the window")
    pick_file(a, a.find_all(limit=5000), lambda: tap(a, add), os.path.basename(invoice), "desk's invoice")
    needs = tr("mivra::SettlementDeskPresenter", "Needs you · %1").replace("%1", "1")
    heading = a.wait_for(needs, "heading")
    card = a.wait_until(lambda: next((c for c in a.find_all(role="push button", limit=5000)
                                      if c.rect and c.rect[1] > heading.rect[1] and ", " in c.name), None),
                        "the invoice's card on the desk")
    expect(within(card.rect, WINDOW), f"the desk's invoice card {card} lies beyond the window")
    desk_shown = a.find_all(limit=5000)
    review = opened_sheet(a, desk_shown, lambda: tap(a, card), "invoice review sheet")
    a.wait_for(tr("InvoiceAuthorizationSheet", "Review claim"), match="contains")
    settle(a)
    a.screenshot("invoice-review")
    every_button_reached(a, review, desk_shown, "invoice review sheet")
    close = reach(a, lambda: a.find(tr("InvoiceAuthorizationActionsFooter", "Cancel"), "push button"), review,
                  "the review sheet's Cancel")
    tap(a, close, lambda: not new_sheet(a, desk_shown), "the review sheet to close")


def archive(a):
    """The encrypted export sheet, its code revealed and read, its archive saved from Qt's save
    dialog; then the archive imported: the picker, the question, the code's prompt, the result."""
    tr = a.tr
    settings = a.wait_for(tr("SidebarView", "Settings"), where=lambda c: c.role in ("push button", "list item", "radio button", "page tab"))
    tap(a, settings, lambda: a.find(tr("SettingsPage", "Backup & recovery"), "push button"), "the settings")
    rail = a.wait_for(tr("SettingsPage", "Backup & recovery"), "push button")
    tap(a, rail, lambda: "selected" in rail.refresh().states, "the settings at Backup & recovery")
    settle(a)
    import_name = tr("AppSettingsView", "Import…")
    import_ = in_sight(a, lambda: a.find(import_name, "push button"), "the archive's Import…")
    export = a.wait_until(lambda: next((c for c in a.find_all(tr("AppSettingsView", "Export…"), "push button", limit=5000)
                                        if c.rect and abs(c.rect[1] - import_.rect[1]) < 8), None),
                          "the archive's Export…")
    page = a.find_all(limit=5000)
    sheet = opened_sheet(a, page, lambda: tap(a, export), "export sheet")
    reveal = reach(a, lambda: a.find(tr("ArchiveExportSheet", "Reveal"), "push button"), sheet, "the export code's Reveal")
    tap(a, reveal, lambda: a.find(tr("ArchiveExportSheet", "Hide"), "push button"), "the export code revealed")
    settle(a)
    a.screenshot("export-sheet")
    # The words, read as the wheel over the sheet brings each row of them into sight.
    words = {}
    turns = [0]

    def all_words():
        for label in a.find_all(role="label", limit=5000):
            match = re.fullmatch(r"(\d+)  (\S+)", label.name or label.text or "")
            if match and "•" not in match.group(2) and label.rect and within(label.rect, sheet.rect):
                words[int(match.group(1))] = match.group(2)
        if sorted(words) == list(range(1, 13)):
            return True
        x, y, w, h = sheet.rect
        turns[0] += 1
        a.wheel((x + w // 2) * SCALE, (y + h // 2) * SCALE, -1 if turns[0] // 6 % 2 else 1)
        return False
    a.wait_until(all_words, "the export code's twelve words within the sheet")
    code = " ".join(words[n] for n in range(1, 13))
    every_button_reached(a, sheet, page, "export sheet")
    cancel = tr("ArchiveExportSheet", "Cancel")
    # The sheet's own, in its footer (the page's lies behind the sheet).
    behind = {(c.role, c.name, c.rect) for c in page}
    save = reach(a, lambda: next((c for c in a.find_all(tr("ArchiveExportSheet", "Export…"), "push button", limit=5000)
                                  if c.enabled and c.rect and within(c.rect, sheet.rect)
                                  and (c.role, c.name, c.rect) not in behind
                                  and c.rect[1] > sheet.rect[1] + sheet.rect[3] - 80), None),
                 sheet, "the export sheet's Export…")
    with_sheet = a.find_all(limit=5000)
    dialog = opened_sheet(a, with_sheet, lambda: tap(a, save), "export's save dialog")
    a.screenshot("export-save-dialog")
    name = a.wait_for(a.tr("mivra::QtDialogNames", "File name"), "text")
    archive_name = os.path.basename(name.text or "")
    expect(archive_name.endswith(".mivra"), f"the save dialog offers the name {name.text!r}")
    accept(a, dialog, "export's save")
    done = tr("ArchiveExportSheet", "Done")
    a.wait_until(lambda: a.find(done, "push button"), "the export to end")
    settle(a)
    a.screenshot("export-done")
    finish = reach(a, lambda: a.find(done, "push button"), sheet, "the export sheet's Done")
    tap(a, finish, lambda: not new_sheet(a, page), "the export sheet to close")
    del cancel

    # The archive back in: picker, question, code, result.
    import_ = a.wait_for(import_name, "push button")
    page = a.find_all(limit=5000)
    pick_file(a, page, lambda: tap(a, import_), archive_name, "archive's")
    question = opened_sheet(a, page, lambda: None, "import question")
    a.screenshot("import-question")
    every_button_reached(a, question, page, "import question")
    confirm = reach(a, lambda: a.find(tr("ArchiveImportFlow", "Import"), "push button"), question, "the question's Import")
    # Clicked once: a second click would land on the prompt's own Import with no code typed.
    tap(a, confirm)
    prompt = opened_sheet(a, page, lambda: None, "export code's prompt")
    # The prompt's own field (the sync section's password lies on the page behind).
    field = reach(a, lambda: next((c for c in a.find_all(role="password text", limit=5000)
                                   if c.rect and within(c.rect, prompt.refresh().rect)), None),
                  prompt, "the export code's field")
    a.wait_until(lambda: field.refresh().focused or tap(a, field), "the code's field to take the keyboard")
    a.type(code)
    a.screenshot("import-code")
    every_button_reached(a, prompt, page, "export code's prompt")
    start_import = reach(a, lambda: next((c for c in a.find_all(tr("ArchiveImportFlow", "Import"), "push button", limit=5000)
                                          if within(c.rect, prompt.refresh().rect)), None), prompt, "the prompt's Import")
    tap(a, start_import)
    done = tr("ArchiveImportResultSheet", "Done")
    a.wait_until(lambda: a.find(done, "push button"), "the import's result")
    settle(a)
    result = sheet_within_window(a, new_sheet(a, page), "import result sheet")
    a.screenshot("import-result")
    known = {(c.role, c.name, c.rect) for c in page}
    for section in a.find_all(role="push button", limit=5000):
        if section.rect and within(section.rect, result.rect) and section.name != done \
                and (section.role, section.name, section.rect) not in known:
            tap(a, reach(a, lambda section=section: a.find(section.name, "push button"), result, f"the result's {section.name!r}"))
    settle(a)
    a.screenshot("import-result-open")
    every_button_reached(a, result, page, "import result sheet")
    finish = reach(a, lambda: a.find(done, "push button"), result, "the result's Done")
    tap(a, finish, lambda: not new_sheet(a, page), "the result sheet to close")


def road(road):
    a = start(road)
    visit_with_a_file(a)
    storage_browser(a)
    invoice_review(a)
    archive(a)
    # Back to the patient's record from the recent patients.
    tap(a, a.wait_for(PATIENT, "list item"), lambda: a.find(a.tr("PatientHeader", "Reminder"), "push button"),
        "the patient's record")
    settle(a)
    follow_ups(a)
    a.quit()


if __name__ == "__main__":
    sys.exit(run("screens-least-sheets", road))
