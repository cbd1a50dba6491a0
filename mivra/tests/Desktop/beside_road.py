"""Clicks beside what opens over a screen, with the real pointer, and a second window at work while
the first has a sheet open.

Over the claim form, the new follow-up sheet and the settings page, every popover, menu, date
popup and combo box found on the screen is opened and a click lands just outside it, on each side
(over an active control where one lies there): it closes, and nothing else of the window changed.
A click just beside a modal sheet (the claim form, the new follow-up, the export of the practice,
the sync setup) reaches nothing behind it: the window is as it was, the sheet still open.

With two windows on one practice, another patient chosen in the second window while the first has
the claim form, the new follow-up sheet or the visit's date popup open leaves the first as it was:
what was typed there is still there, and its sheet is still about its own patient."""

import os
import sys
import time

from desktop import expect, run, settings_section
from doctor_road import Window
from insurance_road import choose_an_added_insurer
from popover_road import SETTLE, SIDES, changes, new_patient, point_beside, popup, quiet_state, state


def settled_changes(computer, before):
    """What changed since `before`, watched for a moment: a click that reached the window may act
    on a later turn of its event loop. Tool tips shown where the pointer now rests are no change."""
    deadline = time.monotonic() + SETTLE
    while True:
        changed = [change for change in changes(before, state(computer)) if change[0] != "tool tip"]
        if changed or time.monotonic() >= deadline:
            return changed
        time.sleep(0.2)


def on_screen(computer, point):
    x, y = point
    return 0 <= x < computer.display.width and 0 <= y < computer.display.height


def beside_popup(computer, label, opener):
    """Opens a popup with a click on `opener()` and clicks just beside it, on up to two sides where
    an active control lies just outside it (or on one side where none does), opening it again for
    each: it closes and nothing else of the window changed. Answers how many clicks fell over an
    active control."""
    over = 0
    sides = None
    for side in SIDES:
        if sides is not None and side not in sides:
            continue
        before_controls = computer.find_all(limit=5000)
        before = quiet_state(computer)
        card = computer.click_until(opener(), lambda: popup(computer, before_controls), f"the {label} to open")
        if sides is None:
            beside = {name: point_beside(card, name, before_controls) for name in SIDES}
            usable = [name for name in SIDES if on_screen(computer, beside[name][0])
                      and not (beside[name][1] is not None and beside[name][1].role == "menu bar")]
            # Two sides over active controls show a press that passes through; more cost minutes.
            sides = ([name for name in usable if beside[name][1] is not None] or usable)[:2]
            if side not in sides:
                computer.key("Escape")
                computer.wait_until(lambda: not popup(computer, before_controls), f"the {label} to close on Escape")
                continue
        point, under = point_beside(card, side, before_controls)
        computer.road.log(f"{label}, {side}: beside at {point} over {under}")
        over += under is not None
        computer.click_at(*point)
        computer.wait_until(lambda: not popup(computer, before_controls),
                            f"the {label} to close after a click just {side} of it")
        changed = settled_changes(computer, before)
        if changed:
            computer.screenshot(f"{label.replace(' ', '-')}-{side}-changed")
            expect(False, f"a click just {side} of the {label} (over {under}) changed the window: {changed}")
    return over


def beside_sheet(computer, label, card, behind, opened_from=None):
    """Clicks just beside an open modal sheet (`card`) on each side, over the control of the window
    behind it (`behind`, the controls shown before it opened) that lies there: nothing behind is
    reached, and nothing at all changes. A confirmation may take such a click as its Cancel
    (`opened_from`, the window's state before it opened, given): then it closed, and the window
    is as it was before it opened."""
    over = 0
    for side in SIDES:
        before = quiet_state(computer)
        point, under = point_beside(card.refresh(), side, behind)
        if not on_screen(computer, point):
            continue
        computer.road.log(f"{label}, {side}: beside at {point} over {under}")
        over += under is not None
        computer.click_at(*point)
        changed = settled_changes(computer, before)
        if changed and opened_from is not None and new_sheet(computer, behind) is None:
            changed = settled_changes(computer, opened_from)
            if changed:
                computer.screenshot(f"{label.replace(' ', '-')}-{side}-reached")
            expect(not changed, f"a click just {side} of the {label} (over {under}) reached the window: {changed}")
            computer.road.log(f"{label}: closed by a click beside it, as by its Cancel")
            return
        if changed:
            computer.screenshot(f"{label.replace(' ', '-')}-{side}-reached")
            expect(False, f"a click just {side} of the {label} (over {under}) reached the window: {changed}")
    expect(over > 0, f"no click beside the {label} fell over a control behind it")


def sheet_card(computer, title, behind):
    """The sheet's card: the popup named `title` that came since `behind`."""
    known = {(c.role, c.name, c.rect) for c in behind}
    return computer.wait_until(
        lambda: next((c for c in computer.find_all(title, limit=5000)
                      if c.role in ("dialog", "window", "frame", "panel") and c.rect
                      and (c.role, c.name, c.rect) not in known), None),
        f"the sheet {title!r}")


def inside(rect, control):
    x, y, w, h = rect
    return bool(control.rect) and x <= control.rect[0] and control.rect[0] + control.rect[2] <= x + w \
        and y <= control.rect[1] and control.rect[1] + control.rect[3] <= y + h


def openers_in(computer, area, extra_names=()):
    """The controls in `area` (x, y, width, height; shown whole there) that open a popup: combo
    boxes, the date fields' calendars, and the named ones."""
    calendar = computer.tr("Mivra", "Show calendar")
    choose = computer.tr("Mivra", "Choose Date")
    found = []
    for control in computer.find_all(limit=5000):
        if not control.enabled or not inside(area, control):
            continue
        if control.role == "combo box" or (control.role == "push button" and (
                control.name == calendar or control.name in extra_names or control.text == choose)):
            found.append(control)
    return found


def every_popup_in(computer, label, area, scroll_at, extra_names=(), turns=6):
    """Every popup opener in `area`, then in what the wheel over `scroll_at` brings into it:
    each opened and clicked beside (beside_popup). Answers how many were walked."""
    walked = set()
    over = 0
    for _ in range(turns):
        # Where the last turn of the wheel left them, once the page stopped.
        openers = computer.wait_at_rest(lambda: openers_in(computer, area(), extra_names), f"the {label} at rest",
                                        place=lambda found: [control.rect for control in found])
        for opener in openers:
            key = (opener.role, opener.name, opener.text or "", opener.rect)
            if key in walked:
                continue
            walked.add(key)
            rect = opener.rect
            find = lambda: computer.wait_until(  # noqa: E731
                lambda: next((c for c in computer.find_all(opener.name, opener.role, limit=5000) if c.rect == rect), None),
                f"{opener} in its place")
            over += beside_popup(computer, f"{label} {opener.role} {opener.name!r}", find)
        computer.wheel(*scroll_at(), 3)
    expect(walked, f"no popup opener found in the {label}")
    computer.road.log(f"{label}: {over} clicks beside its popups fell over an active control")
    return len(walked)


def claim_form(a):
    """The claim form of María's visit: its insurer menu, date popups and choice menus closed by a
    click beside them, and the form itself reached through by none beside it."""
    tr = a.tr
    record = a.find_all(limit=5000)
    pill = a.wait_for(tr("VisitSummaryCard", "Generate Claim"), "push button")
    a.click_until(pill, lambda: a.find(tr("GenerateClaimView", "Save claim"), "push button"),
                  "the claim form to open from the pill")
    choose_an_added_insurer(a)
    card = sheet_card(a, tr("GenerateClaimView", "Claim form"), record)
    a.screenshot("claim-form")
    beside_sheet(a, "claim form", card, record)
    save = a.wait_for(tr("GenerateClaimView", "Save claim"), "push button")

    def editor():
        x, y, w, h = card.refresh().rect
        top = save.refresh().rect[1] + save.rect[3] + 8
        return (x, top, w // 2, y + h - top)
    picker = tr("ClaimFormEditor", "Insurer") + ": Humano Seguros"
    walked = every_popup_in(a, "claim form", editor, lambda: (editor()[0] + 150, editor()[1] + editor()[3] // 2),
                            extra_names=(picker, tr("ClaimFormEditor", "Birthdate"), tr("ClaimFormEditor", "Date")),
                            turns=4)
    a.road.log(f"claim form: {walked} popups walked")
    a.click(a.wait_for(tr("GenerateClaimView", "Close"), "push button"))
    a.wait_gone(tr("GenerateClaimView", "Save claim"), "push button")


def follow_up_sheet(a):
    """The new follow-up sheet on each of its tabs: its date popups and menus closed by a click
    beside them, and the sheet reached through by none beside it."""
    tr = a.tr
    record = a.find_all(limit=5000)
    a.click(a.wait_for(tr("PatientHeader", "Reminder"), "push button"))
    title = tr("NewFollowUpSheet", "New follow-up")
    card = sheet_card(a, title, record)
    a.screenshot("follow-up-sheet")
    beside_sheet(a, "follow-up sheet", card, record)

    def body():
        x, y, w, h = card.refresh().rect
        return (x, y + 60, w, h - 120)
    for tab in ("Reminder", "Pregnancy", "Custom"):
        # A tab, checked while chosen (the record's buttons of the same names lie behind the sheet).
        find_tab = lambda: a.wait_for(tr("NewFollowUpSheet", tab), where=lambda c: c.role != "push button"  # noqa: E731
                                      and inside(card.refresh().rect, c))
        a.click(find_tab())
        a.wait_until(lambda: "checked" in find_tab().states, f"the {tab} tab chosen")
        every_popup_in(a, f"follow-up sheet's {tab} tab", body, lambda: (body()[0] + body()[2] // 2, body()[1] + 100),
                       extra_names=(tr("CustomTimelineTab", "Start from a template"), tr("ReminderTab", "When?"),
                                    tr("FollowUps", "Last menstrual period date"), tr("FollowUps", "Sonogram date"),
                                    tr("CustomTimelineTab", "Start date"), tr("CustomTimelineTab", "End date")),
                       turns=2)
    # Cancel closes it at once, whatever was entered.
    a.click(a.wait_for(tr("Mivra", "Cancel"), "push button", where=lambda c: inside(card.refresh().rect, c)))
    a.wait_until(lambda: not a.find(title, "dialog"), "the follow-up sheet to close")


def new_sheet(computer, behind):
    """The largest dialog shown now that was not among `behind`, or None."""
    known = {(c.role, c.name, c.rect) for c in behind}
    shown = [c for c in computer.find_all(limit=5000) if c.role in ("dialog", "window") and c.rect
             and (c.role, c.name, c.rect) not in known]
    return max(shown, key=lambda c: c.rect[2] * c.rect[3]) if shown else None


def close_sheet(computer, label, behind, buttons):
    """Closes the sheet with the first of `buttons` (names) it shows, or Escape."""
    card = new_sheet(computer, behind)
    for name in buttons:
        button = next((c for c in computer.find_all(name, "push button", limit=5000) if card and inside(card.rect, c)), None)
        if button:
            computer.click(button)
            break
    else:
        computer.key("Escape")
    computer.wait_until(lambda: not new_sheet(computer, behind), f"the {label} to close")


def settings_page(a):
    """The settings' sheets and alerts (the provider wizard, the signature pad, the stamp editor,
    the sync's confirmation, the practice's export, storage optimisation, the
    deletion of all data): a click beside each reaches nothing behind it."""
    tr = a.tr
    a.click(a.wait_for(tr("SidebarView", "Settings")))
    a.wait_for(tr("SettingsRail", "Settings"))
    cancel, done = tr("Mivra", "Cancel"), tr("SignatureStampTab", "Done")
    sheets = [
        ("provider wizard", "Profile", (tr("IdentityTab", "Configure…"),), ()),
        ("signature pad", "Signature & stamp", (tr("SignatureStampTab", "Draw…"),), (cancel,)),
        ("stamp editor", "Signature & stamp", (tr("SignatureStampTab", "Generate or upload…"), tr("SignatureStampTab", "Edit…")),
         (done,)),
        ("sync confirmation", "Sync", (tr("mivra::SyncSettingsViewModel", "Turn on"),), (cancel,)),
        ("export sheet", "Backup & recovery", (tr("AppSettingsView", "Export…"),), (cancel,)),
        ("storage optimisation", "Storage", (tr("Mivra", "Optimize…"),), (cancel,)),
        ("deletion of all data", "Storage", (tr("Mivra", "Delete all my data…"),), (cancel,)),
    ]
    for label, where, openers, closers in sheets:
        settings_section(a, where)
        a.screenshot(f"settings-{where.split()[0].lower()}")
        behind = a.find_all(limit=5000)
        opened_from = quiet_state(a)
        button = a.wait_until(lambda: next((c for c in behind if c.role == "push button" and c.name in openers
                                            and c.enabled and c.rect), None), f"the settings' {openers[0]}")
        card = a.click_until(button, lambda: new_sheet(a, behind), f"the {label} to open")
        a.screenshot(f"settings-{label.replace(' ', '-')}")
        beside_sheet(a, label, card, behind, opened_from)
        if new_sheet(a, behind) is None:
            continue
        close_sheet(a, label, behind, closers + (cancel, tr("InvoiceAccountConsentSheet", "Not now")))


def two_windows_with_a_sheet(a):
    """María's claim form, follow-up sheet and visit date popup open in the first window while José
    is chosen in the second: the first keeps what was typed and stays on María."""
    tr = a.tr
    first = Window(a, a.window(), 0, a.display.width // 2)
    a.key("ctrl+shift+n")
    a.wait_until(lambda: len(a.windows()) == 2, "the second window")
    second = Window(a, next(w for w in a.windows() if w != first.window), a.display.width // 2, a.display.width // 2)

    def choose_in_second(patient):
        search = second.wait_for(tr("SidebarView", "Search patients"), "text")
        a.click(search)
        second.keys("ctrl+a")
        second.type(patient)
        a.click(second.wait_for(patient, "list item"))
        second.wait_for(patient, "heading")

    def patient_in_first(patient):
        a.click(first.wait_for(tr("SidebarView", "Search patients"), "text"))
        first.keys("ctrl+a")
        first.type(patient)
        a.click(first.wait_for(patient, "list item"))
        first.wait_for(patient, "heading")

    # The claim form, with a member number typed.
    patient_in_first("María Pérez")
    a.click_until(first.wait_for(tr("VisitSummaryCard", "Generate Claim"), "push button"),
                  lambda: first.find(tr("GenerateClaimView", "Save claim"), "push button"), "the claim form to open")
    picker = tr("ClaimFormEditor", "Insurer") + ": "
    if first.find(picker + tr("InsurerPicker", "No insurer"), "push button"):
        a.click(first.wait_for(picker + tr("InsurerPicker", "No insurer"), "push button"))
        a.click(a.wait_for("Humano Seguros", "menu item"))
        first.wait_for(picker + "Humano Seguros", "push button")
    member = first.wait_for(tr("ClaimFormEditor", "Member/carnet no."), "text")
    a.click(member)
    first.keys("ctrl+a")
    first.type("CARNET-77")
    a.wait_until(lambda: member.refresh().text == "CARNET-77", "the member number typed")
    choose_in_second("José Díaz")
    a.screenshot("claim-form-beside-another-patient")
    expect(first.find(tr("GenerateClaimView", "Save claim"), "push button") is not None,
           "the first window's claim form closed when the second chose another patient")
    expect(member.refresh().text == "CARNET-77", f"the member number typed now reads {member.text!r}")
    names = [c.text for c in a.find_all(role="text", limit=5000) if first.holds(c) and c.text]
    expect(not any("José" in text for text in names), f"the first window's claim form shows José: {names}")
    expect(any("María" in text for text in names), f"the first window's claim form lost María: {names}")
    a.click(first.wait_for(tr("GenerateClaimView", "Close"), "push button"))
    a.wait_until(lambda: not first.find(tr("GenerateClaimView", "Save claim"), "push button"), "the claim form closed")

    # The new follow-up sheet, with its reason typed.
    a.click(first.wait_for(tr("PatientHeader", "Reminder"), "push button"))
    reason = first.wait_for(tr("ReminderTab", "Reason for the reminder"), "text")
    a.click(reason)
    first.type("Control de presión")
    a.wait_until(lambda: reason.refresh().text == "Control de presión", "the reason typed")
    choose_in_second("María Pérez")
    choose_in_second("José Díaz")
    a.screenshot("follow-up-beside-another-patient")
    expect(first.find(tr("NewFollowUpSheet", "New follow-up"), "dialog") is not None,
           "the first window's follow-up sheet closed when the second chose another patient")
    expect(reason.refresh().text == "Control de presión", f"the reason typed now reads {reason.text!r}")
    a.click(first.wait_for(tr("FollowUps", "Create"), "push button"))
    a.wait_until(lambda: not first.find(tr("NewFollowUpSheet", "New follow-up"), "dialog"), "the sheet to close on Create")
    first.wait_for("Control de presión", match="contains")
    expect(second.find("Control de presión", match="contains") is None,
           "the reminder made for María in the first window shows on José in the second")

    # The visit's date popup, with the visit's notes typed.
    first.open_visit("María Pérez")
    typed = first.type_at_end_of_notes("Tensión 120/80")
    before = a.find_all(limit=5000)
    date = first.wait_for(tr("VisitEditorScreen", "Visit date") + ": ", "push button", match="contains")
    a.click_until(date, lambda: popup(a, before), "the visit's date popup to open")
    choose_in_second("María Pérez")
    choose_in_second("José Díaz")
    a.screenshot("date-popup-beside-another-patient")
    if popup(a, before):
        first.keys("Escape")
        a.wait_until(lambda: not popup(a, before), "the date popup to close on Escape")
    expect(first.notes().text == typed, f"the first window's notes now read {first.notes().text!r}")
    expect(second.find(tr(*("VisitEditorScreen", "Start typing your notes…")), "text") is None,
           "the second window opened a visit")


# ---- the invoice review sheet -------------------------------------------------------------------

RECORDINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "Platform", "tests",
                          "AITools", "recordings", "claude-2.1.346")


def install_claude(computer):
    """A signed-in `claude` in the application's tool folder that answers every reading with the
    recorded invoice (the fake of the invoice-reading tests, as a shell script)."""
    folder = os.path.join(computer.home, ".local", "share", "mivra", "mivra", "InvoiceCLI")
    os.makedirs(folder, exist_ok=True)
    records = os.path.join(computer.home, "claude-records")
    os.makedirs(records, exist_ok=True)
    with open(os.path.join(RECORDINGS, "auth-status-signed-out.out")) as status:
        signed_in = status.read().replace('"loggedIn": false', '"loggedIn": true') \
            .replace('"authMethod": "none"', '"authMethod": "claude.ai"')
    with open(os.path.join(records, "status.out"), "w") as out:
        out.write(signed_in)
    script = os.path.join(folder, "claude")
    with open(script, "w") as out:
        out.write(f"""#!/bin/sh
if [ "$1" = "--version" ]; then cat '{RECORDINGS}/version.out'; exit 0; fi
if [ "$1 $2" = "auth status" ]; then cat '{records}/status.out'; exit 0; fi
name=$(ls -A | head -n 1)
sed "s/@NAME@/$name/g" '{RECORDINGS}/reading-answer.out'
""")
    os.chmod(script, 0o700)


def invoice_review_sheet(a):
    """Claude connected from the settings (its consent sheet clicked beside), an invoice dropped on
    the desk and read: its review sheet, clicked beside, and every date popup and menu in it."""
    tr = a.tr
    install_claude(a)
    a.click(a.wait_for(tr("SidebarView", "Settings")))
    a.wait_for(tr("SettingsRail", "Settings"))
    settings_section(a, "Insurance & pricing")
    connect = a.wait_until(lambda: next((c for c in a.find_all(tr("InvoiceAccountCard", "Connect…"), "push button",
                                                                limit=5000) if c.enabled and c.rect), None),
                           "an account card's Connect…")
    page = a.find_all(limit=5000)
    # Claude's card is the first.
    a.click(connect)
    agree = a.wait_for(tr("InvoiceAccountConsentSheet", "Agree & connect"), "push button")
    known = {(c.role, c.name, c.rect) for c in page}
    card = a.wait_until(lambda: next((c for c in a.find_all(limit=5000) if c.role in ("dialog", "window")
                                      and c.rect and (c.role, c.name, c.rect) not in known), None),
                        "the consent sheet")
    beside_sheet(a, "consent sheet", card, page)
    a.click(agree)
    a.wait_for(tr("mivra::InvoiceAccountStore", "Connected"), match="contains")

    a.click(a.wait_for(tr("SidebarView", "Insurance")))
    add = a.wait_for(tr("InsuranceView", "Add Claims…"), "push button")
    photo = a.display.screenshot(os.path.join(a.home, "factura.png"))
    expect(a.drop_files([photo], onto=add) == "copy", "the desk did not take the invoice")
    needs = tr("mivra::SettlementDeskPresenter", "Needs you · %1").replace("%1", "1")
    a.wait_for(needs, "heading")
    desk = a.find_all(limit=5000)
    heading = a.find(needs, "heading")
    attention = a.wait_until(lambda: next((c for c in a.find_all(role="push button", limit=5000)
                                          if c.rect and c.rect[1] > heading.rect[1] and ", " in c.name), None),
                             "the invoice's card on the desk")
    a.click(attention)
    card = a.wait_until(lambda: next((c for c in a.find_all(limit=5000) if c.role in ("dialog", "window")
                                      and c.rect and c.rect[2] > 400
                                      and (c.role, c.name, c.rect) not in {(d.role, d.name, d.rect) for d in desk}), None),
                        "the review sheet")
    a.screenshot("review-sheet")
    beside_sheet(a, "review sheet", card, desk)

    def body():
        x, y, w, h = card.refresh().rect
        return (x, y + 40, w, h - 100)
    every_popup_in(a, "review sheet", body, lambda: (body()[0] + body()[2] - 200, body()[1] + body()[3] // 2))
    a.key("Escape")
    a.wait_until(lambda: not a.find(card.name, card.role) or not card.name, "the review sheet to close")


def with_two_patients(road):
    """Computer A in a wide window with José's and María's records, María's open."""
    a = road.computer("A", language="en", size=(2400, 1000))
    new_patient(a, "José Díaz")
    a.click(a.wait_for(a.tr("VisitEditorScreen", "Back to record"), "push button"))
    a.key("ctrl+n")
    name = a.wait_for(a.tr("CreatingView", "Type patient name…"), "text")
    a.click(name)
    a.type("María Pérez")
    a.wait_until(lambda: name.refresh().text == "María Pérez", "the patient's name typed")
    a.key("Return")
    a.click(a.wait_for(a.tr("VisitEditorScreen", "Back to record"), "push button"))
    a.wait_for(a.tr("PatientHeader", "New Visit"), "push button")
    return a


# The settings' sheets and the invoice review sheet are walked by beside_settings_road.py, a road of
# its own, so that neither half passes a busy machine's allowance.
def road(road):
    a = with_two_patients(road)
    claim_form(a)
    follow_up_sheet(a)
    two_windows_with_a_sheet(a)
    a.quit()


if __name__ == "__main__":
    sys.exit(run("beside", road))
