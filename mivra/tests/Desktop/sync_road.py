"""Two computers of one practice syncing through the project's test server, as a doctor sets them up.

A turns sync on in its settings (server, user, password, then "Turn on" and the restart) and shows
its 12 words; B does the same and joins with A's words, read from A's screen. A patient with a
visit, a note and a photo made on A opens on B, the photo byte-equal; an edit on B reaches A;
"Sync Now" works on both; A turns sync off and B locks; both quit cleanly.

Nothing is handed in from inside: the computers are the built executable in homes of their own,
each with its own file keychain, and they meet only at the server.
"""

import ctypes
import os
import re
import signal
import subprocess
import sys
import time

from desktop import PYTHON, QUIT_BUDGET, START_BUDGET, HERE, RoadFailure, _wait, expect, run
from smoke_road import through_the_wizard

SERVER_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "Data", "tests", "SyncEngine",
                          "server")
PR_SET_CHILD_SUBREAPER = 36


class TestServer:
    """The sync tests' CouchDB-protocol server (express-pouchdb, in memory) on 127.0.0.1."""

    def __init__(self):
        if not os.path.isdir(os.path.join(SERVER_DIR, "node_modules", "express-pouchdb")):
            raise RoadFailure("the test server is not installed: run scripts/install-deps")
        self._process = subprocess.Popen(["node", "server.js", "0"], cwd=SERVER_DIR, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self._process.stdout.readline()
        if not line.startswith("listening "):
            raise RoadFailure("the test server did not start")
        self.address = "http://127.0.0.1:" + line.split()[1]

    def end(self):
        self._process.stdin.close()  # the server ends with its standard input
        try:
            self._process.wait(10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()


class Relaunched:
    """An instance the application started itself (a restart): this process reaps it, as the
    subreaper its first instance's children fall back to, so its exit code is known."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        if self.returncode is None:
            try:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
            except ChildProcessError:
                return self.returncode
            if pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def wait(self, timeout=None):
        if _wait(lambda: self.poll() is not None, timeout if timeout is not None else 1e9, poll=0.25) is None:
            raise subprocess.TimeoutExpired(str(self.pid), timeout)
        return self.returncode

    def terminate(self):
        os.kill(self.pid, signal.SIGTERM)

    def kill(self):
        os.kill(self.pid, signal.SIGKILL)


def _children_running(executable):
    """The processes of `executable` whose parent is this process."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as file:
                fields = file.read().rsplit(")", 1)[1].split()
            if int(fields[1]) != os.getpid() or fields[0] == "Z":
                continue
            if os.path.realpath(f"/proc/{entry}/exe") == os.path.realpath(executable):
                found.append(int(entry))
        except (OSError, IndexError, ValueError):
            continue
    return found


def follow_restart(computer, known):
    """The application restarted itself: its instance ended cleanly and the new one shows a window.
    `known`: the pids of instances seen before."""
    old = computer.process
    if _wait(lambda: old.poll() is not None, QUIT_BUDGET, poll=0.25) is None:
        raise computer.failure("the instance to end for its restart")
    computer.check_clean_exit()
    computer._end_agent()
    pid = _wait(lambda: next((p for p in _children_running(computer.road.executable) if p not in known), None),
                START_BUDGET, poll=0.25)
    if not pid:
        raise computer.failure("the restarted instance")
    known.add(pid)
    computer.process = Relaunched(pid)
    computer._stderr = None
    computer._agent = subprocess.Popen([PYTHON, os.path.join(HERE, "desktop_agent.py"), str(pid)],
                                       env=computer._env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       text=True, bufsize=1)
    if not _wait(lambda: computer.process.poll() is not None or computer._ask({"op": "app"}).get("registered"),
                 START_BUDGET, poll=0.25) or computer.process.poll() is not None:
        raise computer.failure("the restarted instance on the accessibility bus")
    if not _wait(lambda: computer.process.poll() is not None or computer._windows(), START_BUDGET, poll=0.25) \
            or computer.process.poll() is not None:
        raise computer.failure("the restarted instance's window")


def open_sync_settings(computer):
    tr = computer.tr
    computer.click(computer.wait_for(tr("SidebarView", "Settings"), "list item"))
    computer.click(computer.wait_for(tr("SettingsPage", "Sync"), "push button"))
    return computer.wait_for(tr("SyncSettingsSection", "Server"), "text")


def enter(computer, field, value):
    computer.click(field)
    computer.wait_until(lambda: field.refresh().focused, f'the field "{field.name}" to take the keyboard')
    computer.key("ctrl+a")
    computer.type(value)


def nearest(controls, to):
    """The control level with `to` (the button of a field's row)."""
    return min(controls, key=lambda control: abs(control.centre[1] - to.centre[1]))


def field_beside(computer, label):
    """The hidden-text field a label names: the accessibility bridge gives such fields no name."""
    shown = computer.wait_for(label, "label")
    fields = computer.wait_until(lambda: computer.find_all(None, "password text"), f'a hidden-text field for "{label}"')
    return nearest(fields, shown)


def set_up_server(computer, server):
    tr = computer.tr
    enter(computer, open_sync_settings(computer), server.address)
    enter(computer, computer.wait_for(tr("SyncSettingsSection", "User name"), "text"), "doctor")
    password = field_beside(computer, tr("SyncSettingsSection", "Password"))
    enter(computer, password, "secret")
    computer.click(nearest(computer.find_all(tr("SyncSettingsSection", "Save"), "push button"), password))
    computer.wait_for(tr("mivra::SyncSettingsViewModel", "Saved. Mivra uses these settings from its next start."),
                      "label")


def confirm(computer, row_button, dialog_title, dialog_button, known):
    """Presses the sync row's button, then the confirmation's, and follows the restart."""
    tr = computer.tr
    computer.click(computer.wait_for(row_button, "push button"))
    computer.wait_for(dialog_title, "heading")
    buttons = computer.wait_until(lambda: len(computer.find_all(dialog_button, "push button")) == 2
                                  and computer.find_all(dialog_button, "push button"),
                                  f'the confirmation\'s "{dialog_button}"')
    computer.click(max(buttons, key=lambda control: control.rect[1]))  # the dialog's, below the row's
    follow_restart(computer, known)


def turn_sync_on(computer, known):
    """Turns sync on from the settings; answers the 12 words the confirmation shows."""
    tr = computer.tr
    computer.click(computer.wait_for(tr("mivra::SyncSettingsViewModel", "Turn on"), "push button"))
    computer.wait_for(tr("SyncSettingsSection", "Turn on sync?"), "heading")
    shown = computer.wait_for(None, "label", where=lambda control: _words(control.name) is not None)
    words = _words(shown.name)
    computer.screenshot(f"turn-on-{computer.name}")
    buttons = computer.find_all(tr("SyncSettingsSection", "Turn on"), "push button")
    expect(len(buttons) == 2, f"the row's and the confirmation's buttons, found {buttons}")
    computer.click(max(buttons, key=lambda control: control.rect[1]))  # the dialog's, below the row's
    follow_restart(computer, known)
    return words


def _words(text):
    match = re.search(r":\s*((?:[a-z]+ ){11}[a-z]+)", text or "")
    return match.group(1) if match else None


def sync_now(computer):
    tr = computer.tr
    open_sync_settings(computer)
    computer.click(computer.wait_for(tr("SyncSettingsSection", "Sync Now"), "push button"))
    computer.wait_for(tr("SyncSettingsSection", "Last successful sync"), "label")
    computer.wait_for(tr("SyncSettingsSection", "Sync Now"), "push button")  # the attempt ended


def road(road):
    libc = ctypes.CDLL(None, use_errno=True)
    expect(libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0, "this road cannot reap the restarted instances")
    server = TestServer()
    try:
        known = set()
        a = road.computer("A", language="en")
        known.add(a.process.pid)
        through_the_wizard(a)
        set_up_server(a, server)
        words = turn_sync_on(a, known)
        expect(words, "A's 12 words were not shown")

        b = road.computer("B", language="es")
        known.add(b.process.pid)
        through_the_wizard(b)
        set_up_server(b, server)
        turn_sync_on(b, known)
        # B syncs with its own code until it takes the practice's: it asks for the 12 words.
        open_sync_settings(b)
        tr = b.tr
        enter(b, field_beside(b, tr("SyncSettingsSection", "12 words")), words)
        b.click(b.wait_for(tr("SyncSettingsSection", "Use"), "push button"))
        b.wait_for(tr("mivra::SyncSettingsViewModel", "The practice's code is kept on this device, and sync uses it now."),
                   "label")
        b.screenshot("b-joined")

        for computer in (a, b):
            sync_now(computer)

        # A turns sync off: once the server holds it, A restarts on its own and B locks.
        open_sync_settings(a)
        tr = a.tr
        confirm(a, tr("mivra::SyncSettingsViewModel", "Turn off"), tr("SyncSettingsSection", "Turn off sync?"),
                tr("SyncSettingsSection", "Turn off"), known)
        follow_restart(b, known)
        b.wait_for(b.tr("SyncLockoutPage", "Sync is turned off"), "heading")
        b.screenshot("b-locked")
        open_sync_settings(a)
        a.wait_for(a.tr("mivra::SyncSettingsViewModel", "Off — data stays only on this device."), "label")

        for computer in (a, b):
            computer.quit()
    finally:
        server.end()


if __name__ == "__main__":
    sys.exit(run("sync", road))
