"""A doctor who never reaches for the mouse, on a laptop's small screen (a 1024 × 540 window), in
Spanish, on a desktop that prefers dark colours: a new patient, her visit's notes with a list and a
colour from the notes' toolbar, a new date for the visit, her insurer added from the visit's
"Add insurer…" in the settings and chosen, a file attached through Qt's own file dialog, the
claim form filled (birth date, amount), exported as a PDF and saved, the month's report found on
the insurance desk and its payment status entered in its popup.

After every step the keyboard is on a control the doctor sees: some control has it, it is not
behind an open sheet or dialog, and a control that is not a text field is ringed (the ring is
looked for in the screen's pixels). The key presses are counted and printed at the end."""

import collections
import datetime
import os
import subprocess
import sys

from desktop import HERE, PYTHON, Computer, RoadFailure, expect, run

SIZE = (1024, 540)
# Roles that are no control of their own: the keyboard on one of these is on nothing to act on.
CONTAINER_ROLES = {"filler", "panel", "frame", "window", "dialog", "scroll pane", "page tab list", "list",
                   "unknown", "application", "layered pane", "redundant object", "section", "grouping",
                   "popup menu", "menu", "tool bar", "table", "tree table", "viewport", "canvas", "image",
                   "label", "heading", "static", "separator"}
# Controls whose caret shows where the keyboard is: they draw no ring of their own here.
TEXT_ROLES = {"text", "password text", "entry", "spin button", "paragraph"}
POPUP_ROLES = ("dialog",)


class DarkDesktopComputer(Computer):
    """A computer whose desktop prefers dark colours: the desktop portal's appearance setting
    answers on its session bus before the application starts (appearance_portal.py)."""

    def _start_bus(self, keychain):
        super()._start_bus(keychain)
        portal = self._spawn([PYTHON, os.path.join(HERE, "appearance_portal.py"), "dark"], self._env,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if portal.stdout.readline().strip() != "ready":
            raise RoadFailure(f"computer {self.name}: the desktop's appearance setting did not start")
        self._appearance_portal = portal  # serves until its standard input closes with the road


class Keyboard:
    """The doctor's hands on the keyboard of one computer: every press counted."""

    def __init__(self, computer):
        self.a = computer
        self.presses = collections.Counter()

    def key(self, *keys):
        for key in keys:
            self.presses[key] += 1
        self.a.key(*keys)

    def type(self, text):
        self.presses["typed characters"] += len(text)
        self.a.type(text)

    def total(self):
        return sum(self.presses.values())


def identity(control):
    return control and (control.role, control.name, control.rect)


def focused_control(a):
    """The innermost shown control that has the keyboard, or None."""
    return a.focused(skip_roles=CONTAINER_ROLES)


def inside(control, box):
    x, y, w, h = control.rect
    bx, by, bw, bh = box.rect
    return bx <= x and by <= y and x + w <= bx + bw and y + h <= by + bh


def overlapping(control, other):
    x, y, w, h = control.rect
    ox, oy, ow, oh = other.rect
    return x < ox + ow and ox < x + w and y < oy + oh and oy < y + h


def screen_pixels(a, x, y, w, h):
    """The screen's pixels in a rectangle, as rows of (r, g, b)."""
    ppm = subprocess.run(["import", "-display", a.display.name, "-window", "root", "-crop", f"{w}x{h}+{x}+{y}",
                          "+repage", "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    # P6 header: magic, width, height, maximum, each followed by white space.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        start = at
        while not ppm[at:at + 1].isspace():
            at += 1
        fields.append(ppm[start:at])
    width, height = int(fields[1]), int(fields[2])
    data = ppm[at + 1:]
    return [[tuple(data[(row * width + column) * 3:(row * width + column) * 3 + 3]) for column in range(width)]
            for row in range(height)]


def accent_like(pixel):
    r, g, b = pixel
    return b >= 150 and b - r >= 70 and b > g


def ring_drawn(a, control):
    """Whether the focus ring (2 px of the accent colour, 3 px outside the control) is drawn around
    the control: most of the middle of each of its sides that lies on the screen shows it, a few
    pixels either way (a card raised under the pointer moves a little)."""
    x, y, w, h = control.rect
    margin = 10
    left, top = max(0, x - margin), max(0, y - margin)
    right, bottom = min(a.display.width, x + w + margin), min(a.display.height, y + h + margin)
    if right - left < 8 or bottom - top < 8:
        return False
    pixels = screen_pixels(a, left, top, right - left, bottom - top)

    def accent_at(px, py):
        return left <= px < right and top <= py < bottom and accent_like(pixels[py - top][px - left])
    outward = range(2, 9)
    inner_w, inner_h = range(x + w // 4, x + w - w // 4), range(y + h // 4, y + h - h // 4)
    sides = []
    if y - 8 >= 0:
        sides.append([any(accent_at(px, y - d) for d in outward) for px in inner_w])
    if y + h + 7 < a.display.height:
        sides.append([any(accent_at(px, y + h - 1 + d) for d in outward) for px in inner_w])
    if x - 8 >= 0:
        sides.append([any(accent_at(x - d, py) for d in outward) for py in inner_h])
    if x + w + 7 < a.display.width:
        sides.append([any(accent_at(x + w - 1 + d, py) for d in outward) for py in inner_h])
    return bool(sides) and all(side and sum(side) >= 0.7 * len(side) for side in sides)


def on_a_shown_control(a, what):
    """After a step: the keyboard is on a control in the window, not behind an open sheet or
    dialog, and ringed unless it shows a caret. Answers that control."""
    def holds():
        control = focused_control(a)
        if not control:
            # A sheet just opened holds the keyboard itself: a screen reader says its name, and
            # Tab goes on into it.
            sheet = a.focused(skip_roles=CONTAINER_ROLES - {"dialog"})
            return sheet if sheet and sheet.role == "dialog" else None
        if not control.rect or control.rect[2] <= 0 or control.rect[3] <= 0:
            return None
        sheets = [c for c in a.find_all(limit=5000) if c.role in POPUP_ROLES and c.rect and c.rect[2] > 0]
        if sheets and not any(inside(control, sheet) for sheet in sheets):
            return None
        return control
    try:
        control = a.wait_until(holds, f"the keyboard on a shown control after {what}")
    except RoadFailure:
        a.road.log(f"after {what} the keyboard is on {focused_control(a)}")
        raise
    if control.role not in TEXT_ROLES and control.role != "dialog":
        # The control may still be settling when the keyboard reaches it (a record's visit card
        # grows by its claim's state once that is read, and the cards below move): the ring is
        # looked for around the same control where it stands once two readings agree.
        def ringed():
            now = focused_control(a)
            if not now or now.role != control.role or not overlapping(now, control) or not ring_drawn(a, now):
                return None
            return now if identity(focused_control(a)) == identity(now) else None
        control = a.wait_until(ringed, f"the focus ring around {control} after {what}")
    a.road.log(f"after {what}: the keyboard is on {control}")
    return control


def tab_to(k, what, is_it, backwards=False, limit=60):
    """Tab (Shift+Tab) until the control with the keyboard is the one wanted; each press moves it."""
    a = k.a
    for _ in range(limit):
        control = focused_control(a)
        if control and is_it(control):
            return on_a_shown_control(a, f"Tab to {what}")
        # Tab types a tab in the notes: Ctrl+Tab leaves them, as in the desktop's text editors.
        leave = "ctrl+" if control and control.role == "text" and control.name == notes_name(a) else ""
        k.key(leave + ("shift+Tab" if backwards else "Tab"))
        a.wait_until(lambda: identity(focused_control(a)) != identity(control),
                     f"the keyboard to move on {'Shift+' if backwards else ''}Tab (towards {what}, from {control})")
    raise a.failure(f"{what} within {limit} presses of {'Shift+' if backwards else ''}Tab")


def notes_name(a):
    return a.tr("VisitEditorScreen", "Start typing your notes…")


def named(name, role=None, match="exact"):
    def test(control):
        if role and control.role != role:
            return False
        return control.name == name if match == "exact" else name in control.name
    return test


def skip_the_wizard(k):
    a = k.a
    skip = a.tr("OnboardingWizard", "Skip for now")
    a.wait_for(skip, "push button")
    tab_to(k, "the wizard's Skip for now", named(skip, "push button"))
    k.key("space")
    a.wait_for(a.tr("SidebarView", "Search patients"), "text")
    # The keyboard follows the main window once the wizard's is gone (no window manager).
    a.wait_until(lambda: len(a.windows()) == 1, "the wizard's window to close")


def new_patient(k, name):
    """Ctrl+N, the name, Return: the new patient's first visit opens with the keyboard in its notes."""
    a, tr = k.a, k.a.tr
    k.key("ctrl+n")
    field = a.wait_for(tr("CreatingView", "Type patient name…"), "text")
    a.wait_until(lambda: field.refresh().focused, "the patient's name to take the keyboard")
    k.type(name)
    a.wait_until(lambda: field.refresh().text == name, "the patient's name typed")
    k.key("Return")
    a.wait_for(tr("VisitEditorScreen", "Back to record"), "push button")
    notes = tr("VisitEditorScreen", "Start typing your notes…")
    a.wait_until(lambda: (lambda c: c and c.name == notes)(focused_control(a)), "the new visit's notes to have the keyboard")
    on_a_shown_control(a, "a new patient")


def notes_with_a_list_and_a_colour(k):
    """A line of notes, then a bulleted line in a colour: the toolbar's list and colour buttons
    reached from the notes with Ctrl+Shift+Tab and Shift+Tab, pressed with Space; back in the
    notes with Tab, the text goes on."""
    a, tr = k.a, k.a.tr
    notes = tr("VisitEditorScreen", "Start typing your notes…")
    k.type("Tos seca desde hace tres días.")
    k.key("Return")
    k.key("ctrl+shift+Tab")
    bullet = tab_to(k, "the notes' bullet list button", named(tr("Mivra", "Bullet list")), backwards=True)
    a.screenshot("notes-toolbar-list")
    k.key("space")
    default = tr("Mivra", "Default Color")
    first = tab_to(k, "the notes' default colour", named(default))
    k.key("Tab")
    a.wait_until(lambda: identity(focused_control(a)) != identity(first), "the keyboard to move on Tab")
    colour = on_a_shown_control(a, "Tab to the first colour")
    expect(colour.role == "push button" and colour.name != default and colour.rect[1] == bullet.rect[1],
           f"the colour after the default one is not a colour of the toolbar: {colour}")
    k.key("space")
    a.screenshot("notes-toolbar-colour")
    tab_to(k, "the notes again", named(notes, "text"))
    k.type("Fiebre de 38,5")
    a.wait_until(lambda: "Fiebre de 38,5" in (a.find(notes, "text").text or ""), "the notes typed")
    on_a_shown_control(a, "typing a bulleted line")


def new_date(k):
    """Out of the notes, back to the visit's date; its editor opened with Space, a day earlier typed
    into its date and saved with Return; the keyboard is back on the date."""
    a, tr = k.a, k.a.tr
    # The date button is named by what it is, then the date it shows.
    prefix = tr("VisitEditorScreen", "Visit date")
    k.key("ctrl+shift+Tab")
    date = tab_to(k, "the visit's date", named(prefix, "push button", match="contains"), backwards=True)
    k.key("space")
    field = a.wait_until(lambda: (lambda c: c if c and c.role == "text" and c.name != date.name else None)(focused_control(a))
                         or (k.key("Tab") and None),
                         "the date editor's date field to take the keyboard")
    today = datetime.date.today()
    shown = field.text or ""
    expect(today.strftime("%d/%m/%Y") in shown, f"the date field reads {shown!r}, not today as dd/mm/yyyy")
    earlier = today - datetime.timedelta(days=1)
    k.key("ctrl+a")
    k.type(earlier.strftime("%d/%m/%Y"))
    a.screenshot("date-editor")
    k.key("Return")
    moved = a.wait_until(lambda: (lambda c: c if c and c.name.startswith(prefix) and c.name != date.name else None)(
        focused_control(a)), "the keyboard back on the date, changed")
    on_a_shown_control(a, "saving the visit's date")
    return moved


def add_an_insurer(k, insurer):
    """The visit's insurer menu offers "Add insurer…": the settings' insurers, where the search
    finds the insurer and Space adds it."""
    a, tr = k.a, k.a.tr
    picker = tr("VisitEditorScreen", "Insurer") + ": "
    tab_to(k, "the visit's insurer", named(picker, match="contains"))
    k.key("space")
    add = tr("InsurerPicker", "Add insurer…")
    a.wait_for(add, "menu item")
    for _ in range(12):
        control = focused_control(a)
        if control and control.name == add:
            break
        k.key("Down")
        a.wait_until(lambda: identity(focused_control(a)) != identity(control), "Down to move in the insurer menu")
    k.key("Return")
    search_name = tr("InsuranceTab", "Search insurers to add…")
    a.wait_for(search_name, "text")
    search = on_a_shown_control(a, "Add insurer…")
    expect(search.name == search_name, f"after Add insurer… the keyboard is on {search}, not on the insurers' search")
    a.screenshot("add-insurer")
    k.type("Humano")
    a.wait_for(insurer, "push button")
    tab_to(k, insurer, named(insurer, "push button"))
    k.key("space")
    a.wait_for(tr("InsuranceTab", "Disable"), "push button")
    a.wait_gone(insurer, "push button")
    after = on_a_shown_control(a, "adding an insurer")
    expect(after.name == search_name, f"after adding {insurer} the keyboard is on {after}, not back on the search")
    a.screenshot("insurer-added")


def back_to_the_visit(k, patient):
    """The sidebar's patient, Return; the record's visit card, Return; the visit's insurer, the one added."""
    a, tr = k.a, k.a.tr
    tab_to(k, f"{patient} in the sidebar", named(patient, "list item"), backwards=True, limit=80)
    k.key("Return")
    a.wait_for(patient, "heading")
    visit = tr("VisitPresentation", "Visit #%1").replace("%1", "1")
    tab_to(k, "the visit's card", named(visit, "push button", match="contains"))
    k.key("Return")
    a.wait_for(tr("VisitEditorScreen", "Back to record"), "push button")
    on_a_shown_control(a, "opening the visit again")


def choose_the_insurer(k, insurer):
    a, tr = k.a, k.a.tr
    picker = tr("VisitEditorScreen", "Insurer") + ": "
    k.key("ctrl+shift+Tab")
    tab_to(k, "the visit's insurer", named(picker, match="contains"), backwards=True)
    k.key("space")
    a.wait_for(insurer, "menu item")
    for _ in range(12):
        control = focused_control(a)
        if control and control.name == insurer:
            break
        k.key("Down")
        a.wait_until(lambda: identity(focused_control(a)) != identity(control), "Down to move in the insurer menu")
    k.key("Return")
    a.wait_for(picker + insurer, "push button")
    chosen = on_a_shown_control(a, "choosing the insurer")
    expect(chosen.name == picker + insurer, f"after choosing the insurer the keyboard is on {chosen}")


def down_to(k, what, name, within):
    """Down in the list of Qt's file dialog `within` until the row with the keyboard is the one
    showing `name`. Qt's own dialog names none of its rows for assistive technology: the row is
    told by the text shown on it."""
    a = k.a
    for _ in range(20):
        control = a.wait_until(lambda: focused_control(a), f"the keyboard in the list of {what}")
        shown = a.find_all(name, "label")
        if any(inside(label, control) and inside(label, within) for label in shown if label.rect):
            return control
        k.key("Down")
        a.wait_until(lambda: identity(focused_control(a)) != identity(control), f"Down to move in the list of {what}")
    raise a.failure(f"{name} in the list of {what}")


def attach_a_file(k, path):
    """The visit's files' Add, Space: Qt's own file dialog, its list of files gone through with the
    arrows, a folder opened and the file chosen with Return."""
    a, tr = k.a, k.a.tr
    add = tr("AttachmentListView", "Add")
    tab_to(k, "the visit's Add files", named(add, "push button"))
    known = {(c.role, c.name, c.rect) for c in a.find_all(limit=5000)}
    k.key("space")
    dialog = a.wait_until(lambda: next((c for c in a.find_all(limit=5000) if c.role == "dialog" and c.rect
                                        and (c.role, c.name, c.rect) not in known), None), "the file dialog to open")
    a.wait_until(lambda: (lambda c: c if c and inside(c, dialog) else None)(focused_control(a)),
                 "the file dialog to take the keyboard")
    a.screenshot("file-dialog")
    folder, name = os.path.split(path)
    down_to(k, "the home's files", os.path.basename(folder), dialog)
    k.key("Return")
    down_to(k, "the folder's files", name, dialog)
    k.key("Return")
    card = os.path.splitext(name)[0]
    a.wait_until(lambda: a.find(card, "push button", match="contains"), "the attached file's card on the visit")
    a.wait_until(lambda: not any(c.role == "dialog" and (c.role, c.name, c.rect) not in known
                                 for c in a.find_all(limit=5000)), "the file dialog to close")
    back = on_a_shown_control(a, "attaching a file")
    expect(back.name == add, f"after the file dialog the keyboard is on {back}, not on Add")


def fill_the_claim(k, birth_date, amount):
    """Generate claim from the visit's footer: the claim form, its birth date chosen in its popup,
    the amount typed in its procedures table."""
    a, tr = k.a, k.a.tr
    generate = tr("VisitEditorScreen", "Generate claim")
    tab_to(k, "the visit's Generate claim", named(generate, "push button"))
    k.key("space")
    a.wait_for(tr("GenerateClaimView", "Save claim"), "push button")
    on_a_shown_control(a, "opening the claim form")
    a.screenshot("claim-form")
    birth = tr("ClaimFormEditor", "Birthdate")
    tab_to(k, "the claim's birth date", named(birth, "push button"))
    k.key("space")
    field = a.wait_until(lambda: (lambda c: c if c and c.role == "text" and c.name == birth else None)(focused_control(a))
                         or (k.key("Tab") and None), "the birth date popup's field to take the keyboard")
    a.road.log(f"the birth date popup's field: {field}")
    k.key("ctrl+a")
    k.type(birth_date)
    k.key("Return")
    entry = on_a_shown_control(a, "choosing the birth date")
    expect(entry.role == "text" and entry.name == birth, f"after the birth date the keyboard is on {entry}")
    # The amount claimed: the procedures table's amount cell on the first line.
    first_amount = tr("LineItemTable", "%1, row %2").replace("%1", tr("Mivra", "Amount")).replace("%2", "1")
    cell = tab_to(k, "the procedures table's amount", named(first_amount, "text"))
    k.type(amount)
    a.wait_until(lambda: amount in (focused_control(a).text or ""), "the amount typed")
    a.screenshot("claim-filled")
    return cell


def export_the_claim(k, folder, name):
    a, tr = k.a, k.a.tr
    export = tr("GenerateClaimView", "Export PDF…")
    tab_to(k, "the claim's Export PDF…", named(export, "push button"), backwards=True)
    before = a.find_all(limit=5000)
    known = {(c.role, c.name, c.rect) for c in before}
    k.key("space")
    dialog = a.wait_until(lambda: next((c for c in a.find_all(limit=5000) if c.role == "dialog" and c.rect
                                        and (c.role, c.name, c.rect) not in known and c.name != tr("GenerateClaimView", "Claim form")), None),
                          "the export dialog to open")
    a.wait_until(lambda: (lambda c: c if c and c.role == "text" and inside(c, dialog) else None)(focused_control(a))
                 or (k.key("Tab") and None), "the export dialog's name field to take the keyboard")
    k.key("ctrl+a")
    # The name alone, in the folder the dialog opens in (the claims' folder).
    k.type(name)
    a.screenshot("claim-export-dialog")
    # Qt's own dialog takes the typed name on Return, and saves on its Save.
    k.key("Return")
    tab_to(k, "the export dialog's Save", lambda c: c.name == tr("GenerateClaimView", "Save") and inside(c, dialog))
    k.key("space")

    def written():
        for where, _, files in os.walk(folder):
            if name + ".pdf" in files and os.path.getsize(os.path.join(where, name + ".pdf")) > 0:
                return os.path.join(where, name + ".pdf")
        return None
    pdf_path = a.wait_until(written, "the claim's PDF written")
    with open(pdf_path, "rb") as pdf:
        expect(pdf.read(5) == b"%PDF-", "what was written is no PDF")
    a.road.log(f"the claim's PDF: {pdf_path}")
    back = on_a_shown_control(a, "exporting the claim")
    expect(back.name == export, f"after the export the keyboard is on {back}, not on Export PDF…")


def save_the_claim(k):
    a, tr = k.a, k.a.tr
    save = tr("GenerateClaimView", "Save claim")
    tab_to(k, "Save claim", named(save, "push button"))
    k.key("space")
    just = tr("GenerateClaimView", "Just this claim")
    a.wait_until(lambda: a.find(just, "push button") or not a.find(save, "push button"),
                 "the claim form to save (or ask about defaults)")
    if a.find(just, "push button"):
        on_a_shown_control(a, "Save claim, asking about defaults")
        a.screenshot("claim-defaults-question")
        tab_to(k, "Just this claim", named(just, "push button"))
        k.key("space")
    a.wait_gone(save, "push button")
    back = on_a_shown_control(a, "saving the claim")
    generate = tr("VisitEditorScreen", "Generate claim")
    expect(back.name == generate, f"after Save claim the keyboard is on {back}, not on Generate claim")
    a.screenshot("claim-saved")


def pregnancy_milestones(k):
    """From the record, the header's Pregnancy: the new follow-up sheet on its pregnancy tab, the last
    period's date chosen in its popup, each milestone of the preview reached with Tab and scrolled
    into sight; Start tracking; the saved pregnancy opened from the record's follow-ups, each of its
    milestones reached with Tab and scrolled into sight."""
    a, tr = k.a, k.a.tr
    back = tr("VisitEditorScreen", "Back to record")
    tab_to(k, "Back to record", named(back, "push button"), backwards=True)
    k.key("space")
    a.wait_gone(back, "push button")
    on_a_shown_control(a, "leaving the visit")
    pregnancy = tr("PatientHeader", "Pregnancy")
    tab_to(k, "the record's Pregnancy", named(pregnancy, "push button"), backwards=True)
    k.key("space")
    start = tr("FollowUps", "Start tracking")
    a.wait_for(start, "push button")
    on_a_shown_control(a, "opening the new pregnancy")
    lmp = tr("FollowUps", "Last menstrual period date")
    tab_to(k, "the last period's date", named(lmp, "push button"))
    k.key("space")
    a.wait_until(lambda: (lambda c: c if c and c.role == "text" and c.name == lmp else None)(focused_control(a))
                 or (k.key("Tab") and None), "the last period's popup field to take the keyboard")
    k.key("ctrl+a")
    k.type((datetime.date.today() - datetime.timedelta(weeks=10)).strftime("%d/%m/%Y"))
    k.key("Return")
    on_a_shown_control(a, "choosing the last period's date")
    sheet = a.wait_for(tr("NewFollowUpSheet", "New follow-up"), "dialog")
    # The sheet's footer stays put below its scrolling form: a milestone in sight lies above it.
    footer = a.find(start, "push button")
    chips = a.wait_until(lambda: list_items_in(a, sheet), "the preview's milestones")
    for chip in chips:
        reached = tab_to(k, f"the preview's milestone {chip.name}", named(chip.name, "list item"))
        expect(inside(reached, sheet) and reached.rect[1] + reached.rect[3] <= footer.rect[1],
               f"the milestone {reached} is out of sight")
    a.screenshot("pregnancy-preview-milestone")
    tab_to(k, "Start tracking", named(start, "push button"))
    k.key("space")
    a.wait_gone(start, "push button")
    on_a_shown_control(a, "starting the pregnancy")
    # The record's follow-ups name a pregnancy by how it is dated, then its gestational age.
    title = tr("Mivra", "Based on Last Period")
    tab_to(k, "the record's pregnancy follow-up", lambda c: c.role == "push button" and c.name.startswith(title + " "))
    k.key("Return")
    detail = a.wait_until(lambda: next((c for c in a.find_all(role="dialog", limit=20) if c.rect and c.rect[2] > 0), None),
                          "the saved pregnancy's sheet")
    milestones = a.wait_until(lambda: list_items_in(a, detail), "the saved pregnancy's milestones")
    on_a_shown_control(a, "opening the pregnancy")
    for milestone in milestones:
        reached = tab_to(k, f"the milestone {milestone.name}", named(milestone.name, "list item"))
        expect(inside(reached, detail) and reached.rect[1] + reached.rect[3] <= SIZE[1],
               f"the milestone {reached} is out of sight")
    a.screenshot("pregnancy-milestone-last")
    k.key("Escape")
    a.wait_gone(milestones[0].name, "list item")
    on_a_shown_control(a, "closing the pregnancy")


def list_items_in(a, sheet):
    """The list items of an open sheet, those scrolled below its fold too (the sidebar's rows
    beside it are list items as well)."""
    sx, sy, sw, _ = sheet.rect
    return [c for c in a.find_all(role="list item", limit=5000)
            if c.rect and c.rect[2] > 0 and sx <= c.rect[0] and c.rect[0] + c.rect[2] <= sx + sw and sy <= c.rect[1]]


def payment_on_the_desk(k, insurer, amount):
    """The desk from the sidebar: the month's report of the insurer, opened with Return; its
    payment status popup opened with Space, Paid chosen, the amount typed, saved with Return."""
    a, tr = k.a, k.a.tr
    back = tr("VisitEditorScreen", "Back to record")
    if a.find(back, "push button"):
        # The visit's rail stands where the sidebar is: the record first.
        tab_to(k, "Back to record", named(back, "push button"), backwards=True)
        k.key("space")
        a.wait_gone(back, "push button")
        on_a_shown_control(a, "leaving the visit")
    desk = tr("SidebarView", "Insurance")
    tab_to(k, "the insurance desk", named(desk, "list item"), backwards=True, limit=80)
    k.key("Return")
    tab_to(k, f"the {insurer} report on the desk", lambda c: c.name.startswith(insurer + ", "))
    a.screenshot("desk")
    k.key("Return")
    hint = a.wait_for(tr("ClaimReportPage", "Update payment status"), "label")
    reconciliation = tab_to(k, "the report's payment status", lambda c: c.role == "push button" and c.rect
                            and inside(hint.refresh(), c))
    k.key("space")
    paid = tr("mivra::PaymentEditorModel", "Paid")
    amount_field = tr("PaymentEditorPopover", "Paid")
    a.wait_for(amount_field, "text")
    on_a_shown_control(a, "opening the payment status")
    tab_to(k, "Paid", lambda c: c.name == paid and c.role != "text")
    k.key("space")
    tab_to(k, "the amount paid", named(amount_field, "text"))
    k.type(amount)
    a.screenshot("payment-status")
    k.key("Return")
    a.wait_gone(amount_field, "text")
    after = on_a_shown_control(a, "saving the payment status")
    expect(identity(after)[:2] == identity(reconciliation.refresh())[:2],
           f"after the payment status the keyboard is on {after}, not on the report's status")
    a.screenshot("payment-saved")


def road(road):
    a = DarkDesktopComputer(road, "A", language="es", size=SIZE)
    road.computers.append(a)
    k = Keyboard(a)
    # The pointer rests in a corner, off the window's controls: one under it is raised as hovered.
    a.display.move_pointer(SIZE[0] - 1, 0)
    skip_the_wizard(k)
    wizard = k.total()
    a.resize(*SIZE)
    patient, insurer = "María Pérez", "Humano Seguros"
    new_patient(k, patient)
    a.screenshot("visit")
    notes_with_a_list_and_a_colour(k)
    new_date(k)
    add_an_insurer(k, insurer)
    back_to_the_visit(k, patient)
    choose_the_insurer(k, insurer)
    documents = os.path.join(a.home, "Documentos")
    os.makedirs(documents, exist_ok=True)
    lab = a.display.screenshot(os.path.join(documents, "laboratorio.png"))
    attach_a_file(k, lab)
    fill_the_claim(k, "14/02/1990", "3200")
    export_the_claim(k, a.home, "Reclamo María")
    save_the_claim(k)
    pregnancy_milestones(k)
    payment_on_the_desk(k, insurer, "3200")
    tabs = k.presses["Tab"] + k.presses["shift+Tab"]
    road.log(f"key presses for the task: {k.total() - wizard} ({tabs} of them Tab or Shift+Tab, "
             f"{k.presses['typed characters']} typed characters); the wizard took {wizard}; by key: "
             + ", ".join(f"{key} {count}" for key, count in k.presses.most_common()))
    a.quit()


if __name__ == "__main__":
    sys.exit(run("keyboard", road))
