"""Two computers of one practice syncing through the project's test server, as a doctor sets them up.

A turns sync on in its settings (server, user, password, then "Turn on" and the restart) and shows
its 12 words; B does the same and joins with A's words, read from A's screen. A patient with a
visit, a note and a photo made on A opens on B, the photo byte-equal; an edit on B reaches A;
"Sync Now" works on both; a patient A deletes while her record is open on B is said deleted on B,
which offers no write onto it; with both cables out each computer makes a change, and once they are
back each change reaches the other by itself; the server ends and starts again empty while both run,
and both make it whole again without a restart; A turns sync off and B locks; B turns sync on again
from its lockout page, and both end with the same rows in every synchronised table; both quit
cleanly.

Nothing is handed in from inside: the computers are the built executable in homes of their own,
each with its own file keychain, and they meet only at the server, each through a cable of its own
that the road pulls out while a change is made (the change fails to reach the server, "Sync Now" is
offered) and plugs in before pressing it. A photo opened goes to the desktop's default application,
here a viewer of the road's that keeps a copy of what it was handed.
"""

import base64
import contextlib
import ctypes
import glob
import json
import os
import re
import signal
import socket
import sqlite3
import struct
import subprocess
import sys
import threading
import time
import urllib.error
import urllib.parse
import urllib.request
import zlib

from desktop import PYTHON, QUIT_BUDGET, REACTION, START_BUDGET, STATE_BUDGET, HERE, RoadFailure, _wait, expect, run

SERVER_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "Data", "tests", "SyncEngine",
                          "server")
PR_SET_CHILD_SUBREAPER = 36
# How long one agent looks for a restarted instance on the accessibility bus before a fresh one does.
AGENT_PATIENCE = 60.0
DATABASE = "mivra-practice"  # the practice's database on the server, as Mivra names it by default
SYNCHRONISED_TABLES = ("patientRecord", "visitRecord", "visit_revisions", "visit_attachments", "insurance_invoices",
                       "provider_profile", "action_items", "recordings", "recording_audio_payloads",
                       "clinicalTimeline", "claim_reports", "custom_timeline_templates")


def _call(address, method, path, body=None, headers=None):
    """One JSON request to a server; its JSON answer, an error's too."""
    request = urllib.request.Request(address + path, method=method,
                                     data=None if body is None else json.dumps(body).encode(),
                                     headers={"Content-Type": "application/json", **(headers or {})})
    try:
        with urllib.request.urlopen(request, timeout=60) as answer:
            return json.load(answer)
    except urllib.error.HTTPError as error:
        return json.load(error)


class TestServer:
    """The sync tests' CouchDB-protocol server (express-pouchdb, in memory) on 127.0.0.1."""

    def __init__(self):
        if not os.path.isdir(os.path.join(SERVER_DIR, "node_modules", "express-pouchdb")):
            raise RoadFailure("the test server is not installed: run scripts/install-deps")
        self._start("0")

    def _start(self, port):
        self._process = subprocess.Popen(["node", "server.js", port], cwd=SERVER_DIR, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self._process.stdout.readline()
        if not line.startswith("listening "):
            raise RoadFailure("the test server did not start")
        self.address = "http://127.0.0.1:" + line.split()[1]

    def restart_empty(self):
        """Ends the server and starts it again, empty, at the same address: a server that lost its data."""
        address = self.address
        self.end()
        self._start(address.rsplit(":", 1)[1])
        expect(self.address == address, f"the server came back at {self.address}, not {address}")

    def call(self, method, path, body=None):
        return _call(self.address, method, path, body)

    def document_ids(self):
        """The ids of the documents the practice's database holds; none when it does not exist."""
        try:
            with urllib.request.urlopen(f"{self.address}/{DATABASE}/_all_docs", timeout=30) as answer:
                return {row["id"] for row in json.load(answer)["rows"]}
        except OSError:
            return set()

    def file_downloads(self):
        """How many files (a document's attachment) the server has given since it started."""
        with urllib.request.urlopen(f"{self.address}/_test/file-downloads", timeout=30) as answer:
            return json.load(answer)["count"]

    user, password = "doctor", "secret"  # any user and password: no authentication

    def recreate_practice(self):
        """The practice's database deleted and made again, empty, as the server's admin does."""
        for method in ("DELETE", "PUT"):
            urllib.request.urlopen(urllib.request.Request(f"{self.address}/{DATABASE}", method=method), timeout=30).close()

    def replicate(self, source, target):
        """Copies database `source` into `target` (made when missing) with PouchDB's replicator."""
        copied = subprocess.run(["node", "replicate.js", f"{self.address}/{source}", f"{self.address}/{target}"],
                                cwd=SERVER_DIR, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        expect(copied.returncode == 0, f"replicating {source} into {target} failed: {copied.stderr}")

    def end(self):
        self._process.stdin.close()  # the server ends with its standard input
        try:
            self._process.wait(10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()


class OutsideServer:
    """A CouchDB given by MIVRA_TEST_COUCHDB (its address with an admin's user and password), as a
    practice runs one: the practice's database made by the admin, the computers signing in as a
    member of it. A server of the road's own: every database on it is deleted at the start."""

    MEMBER = "mivra-test-member"

    def __init__(self, outside):
        parts = urllib.parse.urlsplit(outside)
        expect(parts.username, "MIVRA_TEST_COUCHDB must carry an admin's user and password")
        self.admin_address = outside.rstrip("/")
        self.address = f"{parts.scheme}://{parts.hostname}:{parts.port}"
        self._authorization = "Basic " + base64.b64encode(f"{parts.username}:{parts.password}".encode()).decode()
        self.user, self.password = self.MEMBER, parts.password + "-member"
        self.restart_empty()

    def call(self, method, path, body=None):
        return _call(self.address, method, path, body, {"Authorization": self._authorization})

    def restart_empty(self):
        """Every database deleted and the practice's made again, empty: a server that lost its data."""
        for database in self.call("GET", "/_all_dbs"):
            if not database.startswith("_"):
                self.call("DELETE", "/" + urllib.parse.quote(database, safe=""))
        self.call("PUT", f"/_users/org.couchdb.user:{self.MEMBER}",
                  {"name": self.MEMBER, "password": self.password, "roles": [], "type": "user"})
        self.recreate_practice()

    def recreate_practice(self):
        """The practice's database deleted and made again, empty, with the computers' user among its
        members, as the server's admin does before restoring a copy into it. CouchDB still removing
        the database it deleted a moment ago answers the new one's PUT with 412 and makes none, and
        its `_security` with 404 or 500: each is asked again until it stands, and a database that
        does not stand fails the road here rather than as computers that cannot reach it."""
        self.call("DELETE", f"/{DATABASE}")
        security = {"admins": {"names": [], "roles": []}, "members": {"names": [self.MEMBER], "roles": []}}

        def made():
            answer = self.call("PUT", f"/{DATABASE}")
            if not answer.get("ok") and self.call("GET", f"/{DATABASE}").get("db_name") != DATABASE:
                return False
            return bool(self.call("PUT", f"/{DATABASE}/_security", security).get("ok")) \
                and self.call("GET", f"/{DATABASE}/_security").get("members") == security["members"]
        expect(_wait(made, STATE_BUDGET, poll=0.2), f"the server did not make {DATABASE} again with its members")

    def replicate(self, source, target):
        """Copies database `source` into `target` (made when missing) with PouchDB's replicator."""
        copied = subprocess.run(["node", "replicate.js", f"{self.admin_address}/{source}", f"{self.admin_address}/{target}"],
                                cwd=SERVER_DIR, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        expect(copied.returncode == 0, f"replicating {source} into {target} failed: {copied.stderr}")

    def document_ids(self):
        answer = self.call("GET", f"/{DATABASE}/_all_docs")
        return {row["id"] for row in answer.get("rows", [])}

    def end(self):
        pass


def test_server():
    """The server of the sync roads: MIVRA_TEST_COUCHDB's CouchDB when it is set, the local test server
    otherwise."""
    outside = os.environ.get("MIVRA_TEST_COUCHDB")
    return OutsideServer(outside) if outside else TestServer()


def _shut(ends):
    """Closes both ways of each socket; one already gone is left as it is."""
    for end in ends:
        try:
            end.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


class Cable:
    """A computer's network cable to the server: a relay on 127.0.0.1 that the road can pull out
    (every connection through it is cut and new ones are closed at once) and plug in again."""

    def __init__(self, server_address, bytes_per_second=None):
        """`bytes_per_second`: the line's speed each way of each connection; None for as fast as
        it goes."""
        self._target = ("127.0.0.1", int(server_address.rsplit(":", 1)[1]))
        self._bytes_per_second = bytes_per_second
        self._listener = socket.create_server(("127.0.0.1", 0))
        self.address = "http://127.0.0.1:%d" % self._listener.getsockname()[1]
        self._lock = threading.Lock()
        self._open = []
        self._plugged = True
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self._listener.accept()
            except OSError:
                return  # ended
            with self._lock:
                plugged = self._plugged
            if not plugged:
                client.close()
                continue
            try:
                upstream = socket.create_connection(self._target)
            except OSError:
                client.close()
                continue
            with self._lock:
                self._open += [client, upstream]
            for source, sink in ((client, upstream), (upstream, client)):
                threading.Thread(target=self._pump, args=(source, sink), daemon=True).start()

    def _pump(self, source, sink):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                sink.sendall(data)
                if self._bytes_per_second:
                    time.sleep(len(data) / self._bytes_per_second)
        except OSError:
            pass
        _shut((source, sink))

    def unplug(self):
        with self._lock:
            self._plugged = False
            cut, self._open = self._open, []
        _shut(cut)

    def plug(self):
        with self._lock:
            self._plugged = True

    def end(self):
        self.unplug()
        self._listener.close()


def make_opener(home):
    """The desktop's default application for a computer: it keeps a copy of each file it is given
    (as a viewer would read it) in <home>/opened. Answers the folder of programs to put first on PATH."""
    programs = os.path.join(home, "programs")
    os.makedirs(programs)
    os.makedirs(os.path.join(home, "opened"))
    opener = os.path.join(programs, "xdg-open")
    with open(opener, "w") as file:
        file.write(f"""#!{PYTHON}
import os, shutil, sys, urllib.parse
target = sys.argv[1]
path = urllib.parse.urlparse(target).path if target.startswith("file:") else target
path = urllib.parse.unquote(path)
kept = os.path.join({os.path.join(home, "opened")!r}, os.path.basename(path))
shutil.copyfile(path, kept + ".part")
os.rename(kept + ".part", kept)
""")
    os.chmod(opener, 0o755)
    return programs


def photo(path, width=96, height=64):
    """A small PNG photo of its own pixels."""
    rows = b"".join(b"\x00" + b"".join(bytes(((x * 5) % 256, (y * 7) % 256, ((x + y) * 3) % 256)) for x in range(width))
                    for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                   + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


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


def _children_running(executable, home):
    """The processes of `executable` whose parent is this process and whose home is `home`: both
    computers' instances fall back to this process, and they may restart at the same moment (A
    turning sync off, B locking as it learns of it)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as file:
                fields = file.read().rsplit(")", 1)[1].split()
            if int(fields[1]) != os.getpid() or fields[0] == "Z":
                continue
            if os.path.realpath(f"/proc/{entry}/exe") != os.path.realpath(executable):
                continue
            with open(f"/proc/{entry}/environ", "rb") as file:
                if ("HOME=" + home).encode() in file.read().split(b"\0"):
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
    pid = _wait(lambda: next((p for p in _children_running(computer.road.executable, computer.home) if p not in known),
                             None),
                START_BUDGET, poll=0.25)
    if not pid:
        raise computer.failure("the restarted instance")
    known.add(pid)
    computer.process = Relaunched(pid)
    computer._stderr = None
    # Now and then an agent that starts while the instance registers never sees it on the bus:
    # a fresh agent is asked again, within the start's budget.
    deadline = time.monotonic() + START_BUDGET
    while True:
        computer._agent = subprocess.Popen([PYTHON, os.path.join(HERE, "desktop_agent.py"), str(pid)],
                                           env=computer._env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           text=True, bufsize=1)
        registered = _wait(lambda: computer.process.poll() is not None
                           or computer._ask({"op": "app"}).get("registered"),
                           min(AGENT_PATIENCE, max(0.0, deadline - time.monotonic())), poll=0.25)
        if registered or time.monotonic() >= deadline:
            break
        computer.road.log(f"computer {computer.name}: a fresh agent looks for the restarted instance")
        computer._end_agent()
    if not registered or computer.process.poll() is not None:
        raise computer.failure("the restarted instance on the accessibility bus")
    if not _wait(lambda: computer.process.poll() is not None or computer.windows(), START_BUDGET, poll=0.25) \
            or computer.process.poll() is not None:
        raise computer.failure("the restarted instance's window")


def press_until(computer, control, shown, what):
    """Clicks the control that `control()` finds until `shown()` holds: a window that has just
    come up (a restarted instance's) may drop its first clicks while it settles."""
    def pressed():
        computer.click(control())
        return _wait(shown, 5)
    return computer.wait_until(pressed, what)


def open_sync_settings(computer):
    tr = computer.tr
    press_until(computer, lambda: computer.wait_for(tr("SidebarView", "Settings"), "list item"),
                lambda: computer.find(tr("SettingsPage", "Sync"), "push button"), "the settings")
    return press_until(computer, lambda: computer.wait_for(tr("SettingsPage", "Sync"), "push button"),
                       lambda: computer.find(tr("SyncSettingsSection", "Server"), "text"), "the sync settings")


def enter(computer, field, value):
    computer.focus()  # a restarted instance's window has not had the keyboard yet (no window manager)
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


def set_up_server(computer, cable, user="doctor", secret="secret"):
    tr = computer.tr
    enter(computer, open_sync_settings(computer), cable.address)
    enter(computer, computer.wait_for(tr("SyncSettingsSection", "User name"), "text"), user)
    password = field_beside(computer, tr("SyncSettingsSection", "Password"))
    enter(computer, password, secret)
    computer.click(nearest(computer.find_all(tr("SyncSettingsSection", "Save"), "push button"), password))
    computer.wait_for(tr("mivra::SyncSettingsViewModel", "Saved. Mivra uses these settings from its next start."),
                      "label")


def confirm(computer, row_button, dialog_title, dialog_button, known):
    """Presses the sync row's button, then the confirmation's, and follows the restart."""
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


def skip_the_wizard(computer):
    computer.click(computer.wait_for(computer.tr("OnboardingWizard", "Skip for now"), "push button"))
    computer.wait_for(computer.tr("SidebarView", "Search patients"), "text")


def sync_now(computer, cable):
    """With the cable out, the computer's change fails to reach the server and "Sync Now" is
    offered; with the cable back, the button syncs it."""
    tr = computer.tr
    open_sync_settings(computer)
    button = computer.wait_for(tr("SyncSettingsSection", "Sync Now"), "push button")
    cable.plug()
    computer.click(button)
    computer.wait_for(tr("SyncStatusPresentation", "Synced with the sync server"), "label")
    computer.wait_gone(tr("SyncSettingsSection", "Sync Now"), "push button")
    computer.screenshot(f"synced-now-{computer.name}")


def type_into(computer, field, text):
    """Clicks the field and types, again while it does not hold the text: a view that has just
    opened may still be settling, and its field shows no keyboard focus over AT-SPI to wait for."""
    def typed():
        computer.focus()
        computer.click(field)
        computer.key("ctrl+a")
        computer.type(text)
        return _wait(lambda: field.refresh().text == text, 5)
    computer.wait_until(typed, f'"{text}" in the field "{field.name}"')


def notes_field(computer):
    return computer.wait_for(computer.tr("VisitEditorScreen", "Start typing your notes…"), "text")


def open_visit(computer, patient):
    """Finds the patient from the sidebar's search and opens the first visit of the record."""
    tr = computer.tr
    search = computer.wait_for(tr("SidebarView", "Search patients"), "text")
    computer.click(search)
    computer.key("ctrl+a")
    computer.type(patient)
    computer.click(computer.wait_for(patient, "list item"))
    visit = tr("VisitPresentation", "Visit #%1").replace("%1", "1")
    computer.wait_for(visit, "push button", match="contains")
    notes = tr("VisitEditorScreen", "Start typing your notes…")

    # The record that has just come in may drop the first click on its card: clicked again
    # while the card is still there and the visit has not opened.
    def opened():
        card = computer.find(visit, "push button", match="contains")
        if card and not computer.find(notes, "text"):
            computer.click(card, at=(40, 20))
        return _wait(lambda: computer.find(notes, "text"), REACTION)
    return computer.wait_until(opened, "the visit's notes")


def make_patient(computer, patient, notes, photo_path):
    """A new visit for a new patient, its notes typed, the photo attached with the file dialog."""
    tr = computer.tr
    computer.click(computer.wait_for(tr("HomeView", "New Visit"), "push button"))
    name = computer.wait_for(tr("CreatingView", "Type patient name…"), "text")
    type_into(computer, name, patient)
    computer.key("Return")  # creates the patient and the visit, and opens the visit
    computer.wait_for(tr("VisitEditorScreen", "Back to record"), "push button")
    type_into(computer, notes_field(computer), notes)
    # The file dialog starts in the home folder, where the photo lies.
    computer.click(computer.wait_for(tr("AttachmentListView", "Add"), "push button"))
    dialog = tr("AttachmentListView", "Choose files to attach")
    computer.wait_for(dialog, "dialog")
    computer.click(computer.wait_for(os.path.basename(photo_path), "label"))
    computer.click(computer.wait_for("Open", "push button"))  # Qt's own dialog, in English on A
    computer.wait_gone(dialog, "dialog")
    computer.screenshot(f"visit-{computer.name}")
    # The photo as this computer stores it (photos are re-encoded when that makes them smaller).
    stored = open_photo(computer, os.path.splitext(os.path.basename(photo_path))[0])
    computer.click(computer.wait_for(tr("VisitEditorScreen", "Back to record"), "push button"))
    return stored


def open_photo(computer, title):
    """Opens the visit's photo as the doctor does (a click on its card): answers the bytes the
    desktop's viewer was handed."""
    computer.click(computer.wait_for(title + ", ", "push button", match="contains"))

    def handed():
        names = [name for name in os.listdir(computer.opened) if not name.endswith(".part")]
        return names[0] if len(names) == 1 else None
    name = computer.wait_until(handed, "the photo handed to the viewer")
    with open(os.path.join(computer.opened, name), "rb") as file:
        return file.read()


def make_visit(computer, patient, notes):
    """A new visit with its notes for a new patient, from the home screen (a record open offers its
    own "New Visit"); back on the patient's record afterwards."""
    tr = computer.tr
    press_until(computer, lambda: computer.wait_for(tr("SidebarView", "Home"), "list item"),
                lambda: computer.find(tr("HomeView", "New Visit"), "push button"), "the home screen")
    new_visit = computer.wait_until(lambda: len(computer.find_all(tr("HomeView", "New Visit"), "push button")) == 1
                                    and computer.find(tr("HomeView", "New Visit"), "push button"),
                                    "the home screen's New Visit alone")
    computer.click(new_visit)
    type_into(computer, computer.wait_for(tr("CreatingView", "Type patient name…"), "text"), patient)
    computer.key("Return")  # creates the patient and the visit, and opens the visit
    computer.wait_for(tr("VisitEditorScreen", "Back to record"), "push button")
    type_into(computer, notes_field(computer), notes)
    computer.click(computer.wait_for(tr("VisitEditorScreen", "Back to record"), "push button"))


def delete_open_patient(computer):
    """Deletes the patient whose record is open, from the header's menu and its confirmation."""
    tr = computer.tr
    menus = computer.wait_until(lambda: computer.find_all(tr("OverflowMenuButton", "More options"), "push button"),
                                "the record's menu")
    header_menu = min(menus, key=lambda control: control.rect[1])
    item = computer.click_until(header_menu, lambda: computer.find(tr("PatientHeader", "Delete Patient"), "menu item"),
                                "the menu's Delete Patient")
    computer.click(item)
    computer.wait_for(tr("PatientHeader", "Delete Patient?"), "dialog")
    computer.click(computer.wait_for(tr("PatientHeader", "Delete"), "push button"))
    computer.wait_gone(tr("PatientHeader", "Delete Patient?"), "dialog")


def patient_deleted_elsewhere(a, b):
    """A deletes a patient whose record is open on B: B's page says so and offers no write onto
    the deleted record (no new visit, no database error), and B's list no longer holds her."""
    patient = "Elena Tavárez"
    make_visit(a, patient, "Cefalea tensional")
    open_visit(b, patient)
    b.click(b.wait_for(b.tr("VisitEditorScreen", "Back to record"), "push button"))
    new_visit = b.wait_for(b.tr("PatientHeader", "New Visit"), "push button")

    delete_open_patient(a)
    b.wait_for(b.tr("PatientHeader", "This patient was deleted elsewhere. Nothing more is saved to this record; "
                                     "copy what you need."), "label")
    b.screenshot("b-patient-deleted-elsewhere")
    b.click(new_visit)  # offered no more: a press opens nothing
    expect(not _wait(lambda: b.find(b.tr("VisitEditorScreen", "Back to record"), "push button")
                     or b.find("FOREIGN KEY", "label", match="contains"), REACTION),
           "New Visit on a record deleted elsewhere opened an editor or a database error")
    search = b.wait_for(b.tr("SidebarView", "Search patients"), "text")
    b.click(search)
    b.key("ctrl+a")
    b.type(patient)
    b.wait_gone(patient, "list item")
    b.key("ctrl+a")
    b.key("BackSpace")


def find_patient(computer, patient):
    """Searches the sidebar for the patient until her row shows: the list follows what arrives."""
    search = computer.wait_for(computer.tr("SidebarView", "Search patients"), "text")
    computer.click(search)
    computer.key("ctrl+a")
    computer.type(patient)
    computer.wait_for(patient, "list item")
    computer.key("ctrl+a")
    computer.key("BackSpace")


def visit_shows(computer, patient, notes):
    """Opens the patient's first visit until it shows `notes`: an edit from elsewhere may still be
    on its way. Back on her record afterwards."""
    def shown():
        field = open_visit(computer, patient)
        seen = field.text == notes
        computer.click(computer.wait_for(computer.tr("VisitEditorScreen", "Back to record"), "push button"))
        return seen
    computer.wait_until(shown, f'"{notes}" in the visit of {patient}')


def practice_rows(computer):
    """Each synchronised table's rows on a computer (ids; a visit's notes too), read from its
    database as it lies on disk; nothing while it cannot be read."""
    found = glob.glob(os.path.join(computer.home, ".local", "share", "**", "mivra.sqlite"), recursive=True)
    if len(found) != 1:
        return None
    try:
        db = sqlite3.connect(f"file:{found[0]}?mode=ro", uri=True, timeout=5)
        try:
            rows = {table: sorted(row[0] for row in db.execute(f'SELECT id FROM "{table}"'))
                    for table in SYNCHRONISED_TABLES}
            rows["visit notes"] = sorted(db.execute('SELECT id, notes FROM "visitRecord"'))
            return rows
        finally:
            db.close()
    except sqlite3.Error:
        return None


def synced_status(computer):
    """Settings → Sync says the server confirmed everything."""
    open_sync_settings(computer)
    computer.wait_for(computer.tr("SyncStatusPresentation", "Synced with the sync server"), "label")


def outage_on_both(a, b):
    """Both cables out while A edits a visit and B makes a patient; plugged in again, each change
    reaches the other computer by itself: nobody presses "Sync Now"."""
    a.cable.unplug()
    b.cable.unplug()
    notes = open_visit(a, "Rosa Almanzar")
    a.click(notes)
    a.key("ctrl+End")
    a.type(". Sin fiebre")
    edited = "Dolor de garganta desde ayer. Mejora con reposo. Sin fiebre"
    a.wait_until(lambda: notes.refresh().text == edited, "A's edit typed")
    a.click(a.wait_for(a.tr("VisitEditorScreen", "Back to record"), "push button"))
    make_visit(b, "Julia Peralta", "Control de presión")
    a.cable.plug()
    b.cable.plug()
    find_patient(a, "Julia Peralta")
    visit_shows(b, "Rosa Almanzar", edited)
    a.screenshot("a-after-the-outage")


def server_emptied(a, b, server):
    """The server ends and comes back empty while both run: without a restart, A's new patient
    reaches B, the server holds every row of A's again, and "Synced" is said only then."""
    server.restart_empty()
    make_visit(a, "Marta Reyes", "Lumbalgia")
    find_patient(b, "Marta Reyes")
    synced_status(a)
    held = server.document_ids()
    rows = practice_rows(a)
    expect(rows is not None, "A's database could not be read")
    missing = [f"{table}:{row}" for table in SYNCHRONISED_TABLES for row in rows[table]
               if f"{table}:{row}" not in held]
    expect(not missing, f'A says "Synced" while the server lacks {missing}')
    synced_status(b)
    a.screenshot("a-synced-after-the-server-came-back-empty")


def _differences(a, b, server):
    """Where A, B and the server differ, table by table; empty when every table is equal on all three."""
    on_a, on_b = practice_rows(a), practice_rows(b)
    if on_a is None or on_b is None:
        return ["a computer's database could not be read"]
    held = server.document_ids()
    differing = []
    for table in SYNCHRONISED_TABLES:
        on_server = sorted(name.split(":", 1)[1] for name in held if name.startswith(table + ":"))
        if not on_a[table] == on_b[table] == on_server:
            # Which rows, by the start of their ids: equal counts may hide a row lacking on one
            # side and another one revived there.
            sides = {"A": set(on_a[table]), "B": set(on_b[table]), "the server": set(on_server)}
            apart = [f"only {', '.join(n for n in sides if row in sides[n])} hold {row[:8]}"
                     for row in sorted(set().union(*sides.values())) if not all(row in rows for rows in sides.values())]
            differing.append(f"{table} (A {len(on_a[table])}, B {len(on_b[table])}, server {len(on_server)}: "
                             f"{'; '.join(apart)})")
    if on_a["visit notes"] != on_b["visit notes"]:
        differing.append("visit notes")
    return differing


def server_restored(a, b, server):
    """The practice's database is deleted and replicated back from a copy taken earlier, as a
    CouchDB is restored, while both computers run idle: the server lacks a patient and her visit made
    since and holds again a patient deleted since. Nobody presses anything: the computers heal it,
    and every table ends equal on both and on the server; "Synced" is said then, with the server
    holding what each computer holds. An edit afterwards reaches the other computer by itself."""
    server.replicate(DATABASE, "backup")
    make_visit(a, "Lucía Báez", "Control prenatal")
    find_patient(b, "Lucía Báez")
    open_visit(b, "Julia Peralta")
    b.click(b.wait_for(b.tr("VisitEditorScreen", "Back to record"), "push button"))
    delete_open_patient(b)
    if not _wait(lambda: not _differences(a, b, server), STATE_BUDGET, poll=1.0):
        raise RoadFailure(f"before the restore, A, B and the server differ in {_differences(a, b, server)}")

    _make_the_practice_again(server)
    server.replicate("backup", DATABASE)
    if not _wait(lambda: not _differences(a, b, server), STATE_BUDGET, poll=1.0):
        raise RoadFailure(f"after the restore, A, B and the server differ in {_differences(a, b, server)}")
    for computer in (a, b):
        synced_status(computer)
        differing = _differences(a, b, server)
        expect(not differing, f'{computer.name} says "Synced" while A, B and the server differ in {differing}')
    make_visit(b, "Sofía Núñez", "Rinitis")
    find_patient(a, "Sofía Núñez")
    a.screenshot("a-after-the-server-was-restored")


# --- The practice's database made again, checked ---------------------------------------------

def _make_the_practice_again(server):
    """The practice's database deleted and made again, empty, with the computers' user among its
    members (each server's recreate_practice, which waits until it stands)."""
    server.recreate_practice()


def rejoin_from_the_lockout(a, b, known):
    """B, locked out with its copy removed, turns sync on again from its lockout page and gets the
    whole practice back from the server; A, working alone, turns sync on in its settings; both end
    with the same rows in every synchronised table."""
    b.click(b.wait_for(b.tr("SyncLockoutPage", "Turn on sync"), "push button"))
    follow_restart(b, known)
    find_patient(b, "Marta Reyes")
    turn_sync_on(a, known)  # A's settings still show the section, at "Turn on"

    def equal():
        on_a, on_b = practice_rows(a), practice_rows(b)
        return on_a is not None and on_a == on_b
    if not _wait(equal, STATE_BUDGET, poll=1.0):
        on_a, on_b = practice_rows(a) or {}, practice_rows(b) or {}
        differing = [table for table in on_a if on_a.get(table) != on_b.get(table)]
        raise RoadFailure(f"A and B differ in {differing} after B turned sync on again")
    b.screenshot("b-rejoined")


def start_computers(road, server, cables, known, speeds=None):
    """Computers A (in English) and B (in Spanish), each with its cable to the server (added to
    `cables`; `speeds` maps a name to its line's bytes per second) and its viewer, past the
    first-run wizard; their pids added to `known`."""
    computers = {}
    for name, language in (("A", "en"), ("B", "es")):
        cable = Cable(server.address, (speeds or {}).get(name))
        cables.append(cable)
        home = os.path.join(road.work, f"computer-{name}")
        os.makedirs(home)
        env = {"PATH": make_opener(home) + ":" + os.environ.get("PATH", "/usr/bin:/bin")}
        computer = road.computer(name, language=language, size=(1600, 1000), env=env)
        computer.cable, computer.opened, computer.start_env = cable, os.path.join(home, "opened"), env
        known.add(computer.process.pid)
        skip_the_wizard(computer)
        computers[name] = computer
    return computers["A"], computers["B"]


def join_with_words(computer, words):
    """A computer with sync on takes the practice's code: it syncs with its own code until the 12
    words are entered in its settings."""
    open_sync_settings(computer)
    tr = computer.tr
    enter(computer, field_beside(computer, tr("SyncSettingsSection", "12 words")), words)
    computer.click(computer.wait_for(tr("SyncSettingsSection", "Use"), "push button"))
    computer.wait_for(tr("mivra::SyncSettingsViewModel", "The practice's code is kept on this device, and sync uses it "
                         "now."), "label")


@contextlib.contextmanager
def joined_practice(road):
    """The road's server, and computers A and B on one practice: A turned sync on and B joined with
    its 12 words, both synced. Yields (a, b, server); the cables and the server end with the block.
    The road reaps the instances a restart leaves."""
    libc = ctypes.CDLL(None, use_errno=True)
    expect(libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0, "this road cannot reap the restarted instances")
    server = test_server()
    cables = []
    try:
        known = set()
        a, b = start_computers(road, server, cables, known)
        set_up_server(a, a.cable, server.user, server.password)
        words = turn_sync_on(a, known)
        expect(words, "A's 12 words were not shown")
        set_up_server(b, b.cable, server.user, server.password)
        turn_sync_on(b, known)
        join_with_words(b, words)
        b.wait_for(b.tr("SyncStatusPresentation", "Synced with the sync server"), "label")
        yield a, b, server
    finally:
        for cable in cables:
            cable.end()
        server.end()


# --- A deletion made while sync is off ---------------------------------------------------------

def _patient_id(computer, patient):
    """The id of the patient of that name in the computer's database as it lies on disk."""
    found = glob.glob(os.path.join(computer.home, ".local", "share", "**", "mivra.sqlite"), recursive=True)
    expect(len(found) == 1, f"computer {computer.name}'s database was not found")
    db = sqlite3.connect(f"file:{found[0]}?mode=ro", uri=True, timeout=5)
    try:
        row = db.execute('SELECT id FROM "patientRecord" WHERE name = ?', (patient,)).fetchone()
    finally:
        db.close()
    expect(row is not None, f"{patient} is not on computer {computer.name}")
    return row[0]


def _server_revision(server, document):
    """The server's newest revision of one document (CouchDB's `_rev`) and whether it is a deletion;
    none when the server holds no such document."""
    keys = urllib.parse.quote(json.dumps([document]))
    try:
        value = server.call("GET", f"/{DATABASE}/_all_docs?keys={keys}")["rows"][0].get("value")
    except (OSError, ValueError, KeyError, IndexError):
        return None
    return (value["rev"], bool(value.get("deleted"))) if value else None


def locked_out_page_tells_and_reaches_backups(b):
    """B's lockout page says what became of its records (removed once a backup was stored, every
    change of B's having reached the server) and offers the backups stored on B."""
    tr = b.tr
    b.wait_for(tr("SyncLockoutView", "This computer's records were removed from it after a sealed backup of them was "
                                     "stored. Every change made here had reached the server, so turning sync on "
                                     "brings them all back."), "label")
    b.click(b.wait_for(tr("AutomaticBackupsList", "Download…"), "push button"))
    b.wait_for(tr("ArchiveExportSheet", "EXPORT CODE"), "label", match="contains")
    b.screenshot("b-lockout-backup-download")
    b.click(b.wait_for(tr("ArchiveExportSheet", "Cancel"), "push button"))
    b.wait_gone(tr("ArchiveExportSheet", "EXPORT CODE"), "label", match="contains")


def delete_while_sync_is_off(a, server, patient):
    """With sync off, A deletes a patient both computers held. Answers her document and the
    server's revision of it then."""
    document = "patientRecord:" + _patient_id(a, patient)
    before = _server_revision(server, document)
    expect(before is not None and not before[1], f"the server does not hold {patient} live: {before}")
    press_until(a, lambda: a.wait_for(a.tr("SidebarView", "Home"), "list item"),
                lambda: a.find(a.tr("HomeView", "New Visit"), "push button"), "the home screen")
    search = a.wait_for(a.tr("SidebarView", "Search patients"), "text")
    a.click(search)
    a.key("ctrl+a")
    a.type(patient)
    a.click(a.wait_for(patient, "list item"))
    delete_open_patient(a)
    a.click(search)
    a.key("ctrl+a")
    a.key("BackSpace")
    return document, before


def deletion_survives_sync_on_again(a, b, server, patient, document, before):
    """Sync on again on both: the patient A deleted while off is on neither computer, the server
    holds A's deletion as a later revision, and "Synced" is said only once the server holds every
    row of the computer that says it."""
    for computer in (a, b):
        search = computer.wait_for(computer.tr("SidebarView", "Search patients"), "text")
        computer.click(search)
        computer.key("ctrl+a")
        computer.type(patient)
        computer.wait_gone(patient, "list item")
        computer.key("ctrl+a")
        computer.key("BackSpace")
    row_id = document.split(":", 1)[1]
    for computer in (a, b):
        rows = practice_rows(computer)
        expect(rows is not None and row_id not in rows["patientRecord"],
               f"{patient}, deleted on A while sync was off, is back on computer {computer.name}")
    # The deletion is sealed inside the document; CouchDB marks it deleted too.
    after = _server_revision(server, document)
    expect(after is not None and after[1] and int(after[0].split("-")[0]) > int(before[0].split("-")[0]),
           f"the server holds {patient} as {after}, not as A's deletion after {before}")
    for computer in (a, b):
        synced_status(computer)
        held = server.document_ids()
        rows = practice_rows(computer)
        expect(rows is not None, f"computer {computer.name}'s database could not be read")
        missing = [f"{table}:{row}" for table in SYNCHRONISED_TABLES for row in rows[table]
                   if f"{table}:{row}" not in held]
        expect(not missing, f'computer {computer.name} says "Synced" while the server lacks {missing}')
    a.screenshot("a-deletion-kept-after-sync-on")


def road(road):
    libc = ctypes.CDLL(None, use_errno=True)
    expect(libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0, "this road cannot reap the restarted instances")
    server = test_server()
    cables = []
    try:
        known = set()
        a, b = start_computers(road, server, cables, known)

        a_cable, b_cable = cables
        set_up_server(a, a_cable, server.user, server.password)
        words = turn_sync_on(a, known)
        expect(words, "A's 12 words were not shown")

        set_up_server(b, b_cable, server.user, server.password)
        turn_sync_on(b, known)
        join_with_words(b, words)
        b.wait_for(b.tr("SyncStatusPresentation", "Synced with the sync server"), "label")
        b.screenshot("b-joined")
        for computer in (a, b):
            computer.resize(1400, 940)  # the visit's attachments in view below its notes

        # A makes the patient while its cable is out; "Sync Now" sends it once it is back.
        photo(os.path.join(a.home, "garganta.png"))
        a_cable.unplug()
        stored = make_patient(a, "Rosa Almanzar", "Dolor de garganta desde ayer", os.path.join(a.home, "garganta.png"))
        sync_now(a, a_cable)

        # B opens the patient, the visit, its notes and the photo, byte for byte.
        notes = open_visit(b, "Rosa Almanzar")
        b.wait_until(lambda: notes.refresh().text == "Dolor de garganta desde ayer", "A's notes on B")
        expect(open_photo(b, "garganta") == stored, "the photo opened on B differs from the one A stored")
        b.screenshot("b-visit")

        # B edits the notes while its cable is out; "Sync Now" sends them once it is back.
        b_cable.unplug()
        notes = notes_field(b)
        b.click(notes)
        b.key("ctrl+End")
        b.type(". Mejora con reposo")
        edited = "Dolor de garganta desde ayer. Mejora con reposo"
        b.wait_until(lambda: notes.refresh().text == edited, "B's edit typed")
        b.click(b.wait_for(b.tr("VisitEditorScreen", "Back to record"), "push button"))
        sync_now(b, b_cable)

        # The edit reaches A: the visit, opened again, shows it.
        def edit_on_a():
            field = open_visit(a, "Rosa Almanzar")
            if field.text == edited:
                return True
            a.click(a.wait_for(a.tr("VisitEditorScreen", "Back to record"), "push button"))
            return False
        a.wait_until(edit_on_a, "B's edit on A")
        a.screenshot("a-edit-from-b")
        a.click(a.wait_for(a.tr("VisitEditorScreen", "Back to record"), "push button"))

        patient_deleted_elsewhere(a, b)
        outage_on_both(a, b)
        server_emptied(a, b, server)
        server_restored(a, b, server)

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
        locked_out_page_tells_and_reaches_backups(b)
        gone = delete_while_sync_is_off(a, server, "Lucía Báez")
        open_sync_settings(a)
        rejoin_from_the_lockout(a, b, known)
        deletion_survives_sync_on_again(a, b, server, "Lucía Báez", *gone)

        for computer in (a, b):
            computer.quit()
    finally:
        for cable in cables:
            cable.end()
        server.end()


if __name__ == "__main__":
    sys.exit(run("sync", road))
