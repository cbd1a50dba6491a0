"""Quitting with a sheet open, under a screen reader: each kind of sheet and dialog the application builds
on demand (the new follow-up sheet, the claim form, the encrypted export sheet, the delete-all alert)
and an AI account's consent sheet is left open while Mivra's window is closed, Mivra is quit with its
Quit key (Ctrl+Q), or Mivra is ended by SIGTERM (a session's logout), the accessibility bridge on and a
screen reader listening to it. Each way must end the application by itself, with exit code 0 and no
sanitizer report: nothing of a sheet being taken apart may be shown to the bridge again on its way
out, and the keys that quit, which the bridge holds until the accessibility registry has seen them,
are given back before the application ends."""

import ctypes
import sys

from beside_road import install_claude
from desktop import expect, run, settings_section

# The ways a doctor's session ends the application: the window's close, a logout's SIGTERM, and the
# Quit command's key (its path is the window's close: the windows close, then the application quits).
CLOSE, SIGTERM, CTRL_Q = "close", "sigterm", "ctrl+q"


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("message", _ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(computer):
    """Asks the application's window to close as a window manager's close button does (the
    WM_DELETE_WINDOW protocol): with no window manager on the display, the message is sent here."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(computer.display.name.encode())
    expect(display, f"cannot open the display {computer.display.name}")
    try:
        window = int(computer.window())
        event = _XEvent()
        message = event.message
        message.type = 33  # ClientMessage
        message.display = display
        message.window = window
        message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        message.format = 32
        message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        message.data[1] = 0  # CurrentTime
        expect(x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)), "the close message was not sent")
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


def end(computer, how):
    """Ends the application the way asked and checks it ended cleanly."""
    computer.road.log(f"computer {computer.name}: quitting by {how}")
    if how == CLOSE:
        close_window(computer)
        computer.quit(None)
    else:
        computer.quit(how)


def main_window(a):
    """The main window, past the first run's wizard."""
    tr = a.tr
    search = tr("SidebarView", "Search patients")
    skip = tr("OnboardingWizard", "Skip for now")
    a.wait_until(lambda: a.find(search, "text") or a.find(skip, "push button"), "the wizard or the main window")
    if a.find(skip, "push button"):
        a.click(a.wait_for(skip, "push button"))
        a.wait_for(search, "text")
    # The keyboard follows the main window once the wizard's is gone (no window manager).
    a.wait_until(lambda: len(a.windows()) == 1, "the main window alone")


def new_visit(a, name):
    """A new patient from Ctrl+N, her first visit open."""
    a.key("ctrl+n")
    placeholder = a.tr("CreatingView", "Type patient name…")
    field = a.wait_for(placeholder, "text")

    def focused():
        if any(control.focused for control in a.find_all(placeholder, "text")):
            return True
        a.click(field)
        return False
    a.wait_until(focused, "the patient's name field to take the keyboard")
    a.type(name)
    a.wait_until(lambda: field.refresh().text == name, "the patient's name typed")
    a.key("Return")
    a.wait_for(a.tr("VisitEditorScreen", "Back to record"), "push button")


def follow_up_sheet(a, name):
    new_visit(a, name)
    back = a.tr("VisitEditorScreen", "Back to record")
    a.click(a.wait_for(back, "push button"))
    a.wait_gone(back, "push button")
    reminder = a.wait_for(a.tr("PatientHeader", "Reminder"), "push button")
    title = a.tr("NewFollowUpSheet", "New follow-up")
    a.click_until(reminder, lambda: a.find(title, "dialog"), "the new follow-up sheet to open")
    # A reason typed: the sheet holds an edit when the application goes.
    field = a.wait_for(a.tr("ReminderTab", "Reason for the reminder"), "text")
    a.click(field)
    a.type("Control")
    a.wait_until(lambda: field.refresh().text == "Control", "the reason typed")


def claim_form(a, name):
    new_visit(a, name)
    generate = a.wait_for(a.tr("VisitEditorScreen", "Generate claim"), "push button")
    save = a.tr("GenerateClaimView", "Save claim")
    a.click_until(generate, lambda: a.find(save, "push button"), "the claim form to open")


def settings(a):
    a.click(a.wait_for(a.tr("SidebarView", "Settings"),
                       where=lambda c: c.role in ("push button", "list item", "radio button", "page tab")))


def in_sight(a, name, role, what):
    """The control, once the wheel over the page brought it into the window."""
    def shown():
        control = a.find(name, role)
        x, y, width, height = control.rect if control and control.rect else (0, 0, 0, 0)
        if control and height and y + height < a.display.height - 8 and y > 0:
            return control
        a.wheel(a.display.width // 2, a.display.height // 2, 3)
        return None
    return a.wait_until(shown, what)


def export_sheet(a, _name):
    settings(a)
    export = in_sight(a, a.tr("AppSettingsView", "Export…"), "push button", "the export button in sight")
    title = a.tr("AppSettingsView", "Encrypted export")
    a.click_until(export, lambda: a.find(title, match="contains"), "the export sheet to open")


def delete_all_alert(a, _name):
    settings(a)
    button = in_sight(a, a.tr("Mivra", "Delete all my data…"), "push button",
                      "the delete-all button in sight")
    title = a.tr("AppSettingsView", "Delete All My Data?")
    a.click_until(button, lambda: a.find(title, match="contains"), "the delete-all alert to open")


def consent_sheet(a, _name):
    """An AI account's consent sheet, opened from its card in the settings."""
    install_claude(a)
    settings(a)
    settings_section(a, "Insurance & pricing")
    connect = a.wait_until(lambda: next((c for c in a.find_all(a.tr("InvoiceAccountCard", "Connect…"), "push button",
                                                                limit=5000) if c.enabled and c.rect), None),
                           "an account card's Connect…")
    agree = a.tr("InvoiceAccountConsentSheet", "Agree & connect")
    a.click_until(connect, lambda: a.find(agree, "push button"), "the consent sheet to open")


# Each sheet with the ways the application ends while it is open.
SHEETS = (
    ("follow-up sheet", follow_up_sheet, (SIGTERM, CLOSE, CTRL_Q)),
    ("claim form", claim_form, (SIGTERM, CLOSE, CTRL_Q)),
    ("export sheet", export_sheet, (CLOSE, SIGTERM)),
    ("delete-all alert", delete_all_alert, (CLOSE,)),
    ("consent sheet", consent_sheet, (SIGTERM, CLOSE)),
)


def road(road):
    a = road.computer("A", language="es")
    started = True
    patients = 0
    for label, open_sheet, ways in SHEETS:
        for how in ways:
            if not started:
                a.start()
            main_window(a)
            a.listen_like_a_screen_reader()
            patients += 1
            open_sheet(a, f"Paciente {patients}")
            a.screenshot(f"{label.replace(' ', '-')}-{how}")
            a.road.log(f"computer {a.name}: {a.listen_like_a_screen_reader()} events heard")
            end(a, how)
            started = False


if __name__ == "__main__":
    sys.exit(run("sheets-quit", road))
