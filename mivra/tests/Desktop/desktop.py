"""Desktop roads: the built `mivra` executable driven from outside, as a doctor uses it.

Each Computer is one doctor's computer: its own virtual display (Xvfb), its own session bus with its
own accessibility bus, its own HOME and XDG folders (so its own data, settings and keychain), and
the executable started there. Controls are found over AT-SPI by accessible name and role (through
an agent process per computer, see desktop_agent.py), and driven with real X input from xdotool.
Waits poll for a state until a deadline; a deadline that passes fails the road with what it waited
for, the computer's accessible tree and a screenshot.

Run by Debian's /usr/bin/python3. See README.md beside this file.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"  # Debian's, with python3-pyatspi

# How long a state that must come is given before the road fails: far beyond what any state
# takes, so that only one that never comes fails, however busy the machine. Waits return as soon
# as the state holds.
STATE_BUDGET = 120.0
# Starting a sanitized executable (and its accessibility bridge) on a busy host.
START_BUDGET = 240.0
# Quitting: the sanitized executable's leak check runs after the windows close.
QUIT_BUDGET = 180.0
# The first pause of a wait, and the longest it grows to (see _wait).
POLL = 0.1
LONGEST_POLL = 0.8
# How long a click is given to be answered before click_until() clicks again.
REACTION = 5.0

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "runtime error:", "LeakSanitizer", "ERROR: UndefinedBehaviorSanitizer")


class RoadFailure(AssertionError):
    """A road's step that did not come true: the message says what, with the evidence."""


class RoadSkipped(Exception):
    """What a road needs is not on this machine: the road is skipped (CTest shows why)."""


# A road's exit code when it was skipped (the roads' SKIP_RETURN_CODE in CMake).
SKIPPED = 77


class Portal:
    """The XDG desktop portal with its GTK back end (Debian's xdg-desktop-portal and
    xdg-desktop-portal-gtk): installed on the machine, or unpacked from those packages into a
    folder of its own that MIVRA_PORTAL_ROOT names (dpkg -x of each, with the libraries they need
    that the machine lacks), where installing them would change every Qt program's dialogs."""

    NAME = "org.freedesktop.portal.Desktop"
    BACKEND_NAME = "org.freedesktop.impl.portal.desktop.gtk"
    MISSING = ("no desktop portal here: install xdg-desktop-portal and xdg-desktop-portal-gtk "
               "(scripts/install-deps does), or point MIVRA_PORTAL_ROOT at the packages unpacked")

    def __init__(self, root):
        self.root = root  # "/" when installed
        libexec = os.path.join(root, "usr/libexec")
        self.portal = os.path.join(libexec, "xdg-desktop-portal")
        self.backend = os.path.join(libexec, "xdg-desktop-portal-gtk")

    @classmethod
    def find(cls):
        for root in (os.environ.get("MIVRA_PORTAL_ROOT"), "/"):
            if root:
                portal = cls(os.path.abspath(root))
                if os.access(portal.portal, os.X_OK) and os.access(portal.backend, os.X_OK):
                    return portal
        return None

    def env(self):
        """What the portal's processes run with: the GTK back end is the one for GNOME (its
        description's UseIn), read from the folder it lies in."""
        env = {"XDG_CURRENT_DESKTOP": "GNOME",
               "XDG_DESKTOP_PORTAL_DIR": os.path.join(self.root, "usr/share/xdg-desktop-portal/portals")}
        if self.root != "/":
            libraries = os.path.join(self.root, "usr/lib/x86_64-linux-gnu")
            env["LD_LIBRARY_PATH"] = ":".join(filter(None, [libraries, os.environ.get("LD_LIBRARY_PATH")]))
        return env

    def data_dirs(self):
        share = [] if self.root == "/" else [os.path.join(self.root, "usr/share")]
        return ":".join(share + ["/usr/local/share", "/usr/share"])


class _Lines:
    """The lines a child process prints, read as they come by a thread of their own, so that a
    road can look at what has come so far without blocking on what hasn't."""

    def __init__(self, stream):
        self._lines = []
        self._lock = threading.Lock()
        self._thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self._thread.start()

    def _read(self, stream):
        for line in stream:
            with self._lock:
                self._lines.append(line.strip())

    def so_far(self):
        with self._lock:
            return list(self._lines)

    def ended(self, timeout):
        """Whether the stream has ended (the process closed it) within `timeout` seconds."""
        self._thread.join(timeout)
        return not self._thread.is_alive()


def _wait(condition, timeout, poll=None):
    """Polls `condition` until it answers something true (returned) or `timeout` seconds pass (None).

    Each try of most conditions walks the application's accessible tree over D-Bus, which costs
    the sanitized application more than anything else the road asks of it. Unless a fixed `poll`
    is given, the pause starts at POLL and grows while the state doesn't come, to LONGEST_POLL,
    and is never shorter than the try itself took: a long wait leaves the application mostly to
    its own work, and a state that comes at once is still seen at once."""
    deadline = time.monotonic() + timeout
    pause = POLL if poll is None else poll
    while True:
        began = time.monotonic()
        result = condition()
        if result:
            return result
        now = time.monotonic()
        if now >= deadline:
            return None
        if poll is None:
            time.sleep(min(max(pause, now - began), deadline - now))
            pause = min(pause * 1.5, LONGEST_POLL)
        else:
            time.sleep(poll)


class Display:
    """A virtual X display of its own (Xvfb picks a free number)."""

    def __init__(self, width=1600, height=1000):
        self.width, self.height = width, height
        read_end, write_end = os.pipe()
        self._process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self._process.kill()
            raise RoadFailure("Xvfb did not start")
        self.name = ":" + number
        try:
            self._map_extra_keys()
        except BaseException:
            self.close()
            raise

    # Letters the roads type that the display's US keymap lacks. xdotool would map each one onto a
    # spare key while typing it, and the application, still reading the old keymap, drops the
    # first of each now and then; on keys of their own from the start they type like any letter.
    EXTRA_KEYS = (("aacute", "Aacute"), ("eacute", "Eacute"), ("iacute", "Iacute"), ("oacute", "Oacute"),
                  ("uacute", "Uacute"), ("ntilde", "Ntilde"), ("udiaeresis", "Udiaeresis"),
                  ("questiondown", "exclamdown"), ("ordfeminine", "masculine"), ("degree", "section"),
                  ("emdash", "endash"), ("ellipsis", "periodcentered"), ("EuroSign", "copyright"))

    def _map_extra_keys(self):
        env = {**os.environ, **self.env()}
        table = subprocess.run(["xmodmap", "-pke"], env=env, capture_output=True, text=True, check=True).stdout
        spare = [line.split()[1] for line in table.splitlines()
                 if line.startswith("keycode") and line.rstrip().endswith("=")]
        # The last spare keys: xdotool keeps the first ones for anything else it types.
        if len(spare) < len(self.EXTRA_KEYS) + 4:
            raise RoadFailure(f"the display {self.name} has too few spare keys for the extra letters")
        expressions = []
        for keycode, (lower, upper) in zip(spare[-len(self.EXTRA_KEYS):], self.EXTRA_KEYS):
            expressions += ["-e", f"keycode {keycode} = {lower} {upper}"]
        subprocess.run(["xmodmap", *expressions], env=env, check=True, capture_output=True)

    def env(self):
        return {"DISPLAY": self.name}

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env={**os.environ, **self.env()},
                                capture_output=True, text=True)
        if check and result.returncode != 0:
            raise RoadFailure(f"xdotool {' '.join(map(str, args))} failed: {result.stderr.strip()}")
        return result.stdout.strip()

    def pointer(self):
        """Where the pointer is, (x, y)."""
        shown = dict(line.split("=", 1) for line in self.xdotool("getmouselocation", "--shell").splitlines()
                     if "=" in line)
        return int(shown["X"]), int(shown["Y"])

    def move_pointer(self, x, y):
        """Moves the pointer to (x, y) and waits until it is there. xdotool's --sync waits for the
        pointer to leave where it was and gives up only after 15 s: a pointer already there stays."""
        x, y = int(x), int(y)
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["import", "-display", self.name, "-window", "root", path],
                       check=True, capture_output=True)
        return path

    def close(self):
        if self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()


class Control:
    """A control found over AT-SPI, as it was when last read (refresh() reads it again)."""

    def __init__(self, computer, node):
        self._computer = computer
        self._update(node)

    def _update(self, node):
        self.id = node["id"]
        self.name = node["name"]
        self.role = node["role"]
        self.states = set(node["states"])
        self.rect = tuple(node["rect"]) if node.get("rect") else None
        self.text = node.get("text")
        self.value = node.get("value")
        self.description = node.get("description", "")
        self.actions = node.get("actions", [])

    def refresh(self):
        answer = self._computer._ask({"op": "node", "id": self.id})
        if "error" in answer:
            raise RoadFailure(f"{self} is gone: {answer['error']}")
        self._update(answer["node"])
        return self

    @property
    def checked(self):
        return "checked" in self.states

    @property
    def enabled(self):
        return "enabled" in self.states

    @property
    def focused(self):
        return "focused" in self.states

    @property
    def centre(self):
        x, y, w, h = self.rect
        return x + w // 2, y + h // 2

    def __repr__(self):
        return f'[{self.role}] "{self.name}"' + (" @{},{} {}x{}".format(*self.rect) if self.rect else "")


class Computer:
    """One doctor's computer running the built executable. Use as a context manager, or end()."""

    def __init__(self, road, name="A", language="en", size=(1600, 1000), env=None, args=(),
                 keychain="file", chooser="qt"):
        """
        road: the Road it belongs to (executable, work and screenshot folders).
        language: "en" or "es" (LANG, LANGUAGE; the application follows the system's language).
        size: the virtual screen's size.
        env: extra environment for the executable.
        keychain: "file" records the file keychain in the fresh settings (keys in files of the data
            folder, readable only by this user); "secret-service" starts a gnome-keyring of its own
            on the computer's session bus, with an unlocked default collection.
        chooser: the file dialogs the application shows. "qt": Qt's own (a desktop without a file
            chooser portal; the application is given Qt's generic platform theme, whatever is
            installed). "portal": the desktop's, as on a GNOME desktop: xdg-desktop-portal with its
            GTK back end runs on the computer's session bus and the application finds it there.
        """
        self.road = road
        self.name = name
        self.language = language
        self.tr = Texts(language)  # the application's texts as this computer shows them
        self.home = os.path.join(road.work, f"computer-{name}")
        self._processes = []  # helpers to end, last first
        self.process = None
        self._agent = None
        # Requests to the AT-SPI agent by kind: how many, and the seconds they took (in the log).
        self.asked = {}
        if chooser not in ("qt", "portal"):
            raise ValueError(f"unknown chooser {chooser!r}")
        self.chooser = chooser
        self._portal = Portal.find() if chooser == "portal" else None
        if chooser == "portal" and self._portal is None:
            raise RoadSkipped(Portal.MISSING)
        self.display = Display(*size)
        try:
            self._make_home(keychain)
            self._start_bus(keychain)
            self.start(env or {}, args)
        except BaseException:
            self._end_helpers()
            raise
        road.log(f"computer {name} ({language}) started on {self.display.name}")

    # ---- start ---------------------------------------------------------------------------------

    def _make_home(self, keychain):
        self.xdg = {
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local/state"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
        }
        for folder in self.xdg.values():
            os.makedirs(folder, exist_ok=True)
        os.chmod(self.xdg["XDG_RUNTIME_DIR"], 0o700)
        if keychain == "file":
            settings = os.path.join(self.xdg["XDG_CONFIG_HOME"], "mivra", "mivra.conf")
            os.makedirs(os.path.dirname(settings), exist_ok=True)
            with open(settings, "w") as file:
                file.write("[General]\nkeychainBackend=file\n")
        elif keychain != "secret-service":
            raise ValueError(f"unknown keychain {keychain!r}")

    def _base_env(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("DBUS_", "XDG_", "AT_SPI", "LC_", "QT_", "SESSION_MANAGER"))
               and key not in ("DISPLAY", "WAYLAND_DISPLAY", "HOME", "LANG", "LANGUAGE")}
        locale = "es_DO.UTF-8" if self.language == "es" else "en_US.UTF-8"
        env.update(self.xdg)
        env.update(self.display.env())
        env.update({
            "HOME": self.home,
            "LANG": locale,
            "LANGUAGE": "es" if self.language == "es" else "en",
            "XDG_SESSION_TYPE": "x11",
            "NO_AT_BRIDGE": "0",
        })
        return env

    def _spawn(self, argv, env, **kwargs):
        process = subprocess.Popen(argv, env=env, start_new_session=True, **kwargs)
        self._processes.append(process)
        return process

    # The computer's session bus activates nothing by itself: a desktop service installed on the
    # host (a file chooser portal, say) would otherwise start on it, and a road would not know
    # which dialogs the application shows. What runs on it is started here.
    BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir={runtime}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

    def _start_bus(self, keychain):
        env = self._base_env()
        services = os.path.join(self.home, "bus-services")  # empty: nothing is activated
        os.makedirs(services, exist_ok=True)
        config = os.path.join(self.home, "session-bus.conf")
        with open(config, "w") as file:
            file.write(self.BUS_CONFIG.format(runtime=self.xdg["XDG_RUNTIME_DIR"], services=services))
        bus = self._spawn(["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile", "--print-address=1"],
                          env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise RoadFailure(f"computer {self.name}: the session bus did not start")
        self.bus_address = address
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self._env = env
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if keychain == "secret-service":
            keyring = self._spawn(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                                  env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            keyring.stdin.write(b"road")  # the login keyring's password, made here
            keyring.stdin.close()
        names = ["org.a11y.Bus"] + (["org.freedesktop.secrets"] if keychain == "secret-service" else [])
        for bus_name in names:
            if not _wait(lambda: self._bus_has(bus_name), STATE_BUDGET):
                raise RoadFailure(f"computer {self.name}: {bus_name} never came on the session bus")
        if self._portal:
            self._start_portal()

    def _start_portal(self):
        """The desktop portal and its GTK back end on the computer's bus, before the application
        starts: Qt's portal theme asks the portal's version once, at the application's start, and
        shows its own dialogs for good when nobody answered."""
        env = dict(self._env)
        env.update(self._portal.env())
        # The back end first: the portal reads which back ends serve what once, as it starts.
        self.portal_backend = self._spawn([self._portal.backend], env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
        if not _wait(lambda: self._bus_has(Portal.BACKEND_NAME), STATE_BUDGET):
            raise RoadFailure(f"computer {self.name}: the portal's GTK back end never came on the session bus")
        self._spawn([self._portal.portal], env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not _wait(lambda: self._bus_has(Portal.NAME), STATE_BUDGET):
            raise RoadFailure(f"computer {self.name}: the desktop portal never came on the session bus")

    def _bus_has(self, bus_name):
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", f"string:{bus_name}"],
            env=self._env, capture_output=True, text=True)
        return "boolean true" in result.stdout

    def start(self, env=None, args=()):
        """Starts the executable (again, after end_application()) and waits for its first window
        on the accessibility bus."""
        run_env = dict(self._env)
        # No GLX on a display without a GPU: Qt Quick draws with its software renderer, as the
        # in-process roads do (Mesa's software GL, unloaded at exit, leaves allocations behind
        # that the leak check would report).
        run_env.update({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_QPA_PLATFORM": "xcb",
                        "QT_XCB_GL_INTEGRATION": "none", "QT_QUICK_BACKEND": "software",
                        "LSAN_OPTIONS": "suppressions=" + os.path.join(HERE, "accessibility-leaks.supp")})
        if self._portal:
            # Found as a desktop's: the portal's files among the data folders.
            run_env["XDG_DATA_DIRS"] = self._portal.data_dirs()
        else:
            run_env["QT_QPA_PLATFORMTHEME"] = "generic"
        run_env.update(env or {})
        self.stderr_path = os.path.join(self.home, f"stderr-{len(self._processes)}.txt")
        self._stderr = open(self.stderr_path, "w")
        self.process = subprocess.Popen([self.road.executable, *args], env=run_env, cwd=self.home,
                                        stdout=self._stderr, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self._agent = subprocess.Popen([PYTHON, os.path.join(HERE, "desktop_agent.py"), str(self.process.pid)],
                                       env=self._env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       text=True, bufsize=1)
        if not _wait(lambda: self.process.poll() is not None or self._ask({"op": "app"}).get("registered"),
                     START_BUDGET, poll=0.25) or self.process.poll() is not None:
            raise self.failure("the application to start and show itself on the accessibility bus")
        if not _wait(lambda: self.process.poll() is not None or self.windows(), START_BUDGET, poll=0.25) \
                or self.process.poll() is not None:
            raise self.failure("the application's first window")

    # ---- AT-SPI --------------------------------------------------------------------------------

    def _ask(self, request):
        asked = time.monotonic()
        self._agent.stdin.write(json.dumps(request) + "\n")
        line = self._agent.stdout.readline()
        if not line:
            raise RoadFailure(f"computer {self.name}: the AT-SPI agent ended")
        took = time.monotonic() - asked
        tally = self.asked.setdefault(request["op"], [0, 0.0])
        tally[0] += 1
        tally[1] += took
        if took > 5:  # the application kept the accessibility bus waiting: worth knowing in a log
            self.road.log(f"computer {self.name}: {request['op']} {request.get('name') or ''} took {took:.1f} s")
        return json.loads(line)

    def find_all(self, name=None, role=None, match="exact", showing=True, limit=50, details=None):
        """The shown controls with this accessible name (exact, "contains" or "regex") and role
        (AT-SPI's role name: "push button", "text", "check box", "label", "menu item", ...).
        `details`: which of "rect", "description", "text", "value" and "actions" to read besides
        the name, role and states (by default all; each costs the application calls of its own)."""
        answer = self._ask({"op": "find", "name": name, "role": role, "match": match,
                            "showing": showing, "limit": limit, "details": details})
        return [Control(self, node) for node in answer.get("nodes", [])]

    def focused(self, skip_roles=()):
        """The shown control that has the keyboard (the innermost, of none of `skip_roles`), or
        None: told by the application's focus events, without walking the whole tree each time."""
        nodes = self._ask({"op": "focused", "skip_roles": list(skip_roles)}).get("nodes", [])
        return Control(self, nodes[0]) if nodes else None

    def find(self, name=None, role=None, match="exact"):
        """The first shown control that matches, or None."""
        found = self.find_all(name, role, match, limit=1)
        return found[0] if found else None

    def wait_for(self, name=None, role=None, match="exact", timeout=STATE_BUDGET, where=None):
        """Waits for a shown control that matches (and for which `where(control)` holds)."""
        def look():
            for control in self.find_all(name, role, match):
                if where is None or where(control):
                    return control
            return None
        found = _wait(look, timeout)
        if not found:
            raise self.failure(_describe_wanted(name, role, match) + (" (with its condition)" if where else ""))
        return found

    def wait_gone(self, name=None, role=None, match="exact", timeout=STATE_BUDGET):
        """Waits until no shown control matches."""
        if not _wait(lambda: not self.find_all(name, role, match, limit=1), timeout):
            raise self.failure(_describe_wanted(name, role, match) + " to go")

    def wait_until(self, condition, what, timeout=STATE_BUDGET):
        """Waits until `condition()` answers something true, and returns it; `what` names it."""
        result = _wait(condition, timeout)
        if not result:
            raise self.failure(what)
        return result

    def wait_at_rest(self, find, what, timeout=STATE_BUDGET, still=0.3, place=None):
        """What `find()` answers (by default a control), once its place (`place(answer)`, by
        default the control's rect) has stayed the same for `still` seconds: a page scrolling
        smoothly would move a control from under a click."""
        place = place or (lambda control: control.rect if control else None)
        seen = [None, 0.0]  # where it stood, since when

        def rests():
            found = find()
            where = place(found)
            now = time.monotonic()
            if where is None or where != seen[0]:
                seen[:] = [where, now]
                return None
            return (found,) if now - seen[1] >= still else None
        return self.wait_until(rests, what, timeout)[0]

    def tree(self):
        """The shown accessible tree, one control a line."""
        return self._ask({"op": "tree"}).get("tree", "")

    def groups(self, roles):
        """The shown controls of these roles, gathered by the accessible that holds them, as
        (holder, [Control, ...]) pairs: what a screen reader reads one after another there."""
        return [(Control(self, group["holder"]), [Control(self, node) for node in group["members"]])
                for group in self._ask({"op": "groups", "roles": list(roles)}).get("groups", [])]

    def listen_like_a_screen_reader(self):
        """Listens to every object, window and focus event, as a screen reader does: the
        application's accessibility bridge then sends them all (with no listener it sends none).
        Answers how many were heard so far; call again to keep draining them."""
        return self._ask({"op": "listen"}).get("heard", 0)

    def do_action(self, control, action="Press"):
        """AT-SPI's own action on a control (not real input: prefer click())."""
        answer = self._ask({"op": "action", "id": control.id, "action": action})
        if "error" in answer:
            raise RoadFailure(f"{control}: {answer['error']}")

    def windows(self):
        """The X ids of the application's shown windows."""
        return [line for line in self.display.xdotool("search", "--onlyvisible", "--pid", self.process.pid,
                                                      check=False).splitlines() if line]


    def window(self):
        """The X id of the application's window, the last one mapped when it has several."""
        windows = self.windows()
        if not windows:
            raise self.failure("a window of the application")
        return windows[-1]

    # ---- the desktop's file chooser -------------------------------------------------------------

    def chooser_windows(self):
        """The X ids of the portal's shown windows (its file choosers), on a "portal" computer."""
        if not self._portal:
            raise RoadFailure("the desktop's chooser needs a computer with chooser=\"portal\"")
        return [line for line in self.display.xdotool("search", "--onlyvisible", "--pid", self.portal_backend.pid,
                                                      check=False).splitlines() if line]

    def wait_for_chooser(self, title):
        """The desktop's chooser titled `title`, once shown: its X id."""
        def shown():
            for window in self.chooser_windows():
                if self.display.xdotool("getwindowname", window, check=False) == title:
                    return window
            return None
        return self.wait_until(shown, f'the desktop\'s file chooser "{title}"')

    def window_rect(self, window):
        output = self.display.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in output.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def choose_in_chooser(self, window, path):
        """Answers the desktop's chooser with `path` as a doctor types it: the whole path (or a name
        in the folder shown) into its location, Ctrl+L (a save chooser's name field), then Return."""
        self.display.xdotool("windowfocus", "--sync", window, check=False)
        self.display.xdotool("key", "--delay", 20, "ctrl+l", "ctrl+a")
        self.display.xdotool("type", "--delay", 20, "--", path)
        # The location's completion, still being looked up, may take the first Return: pressed
        # again while the chooser stays, never once it is gone (the key would reach the window
        # under it).
        deadline = time.monotonic() + STATE_BUDGET
        while window in self.chooser_windows():
            if time.monotonic() >= deadline:
                raise self.failure("the desktop's chooser to take the path typed")
            self.display.xdotool("windowfocus", "--sync", window, check=False)
            if window not in self.chooser_windows():
                break
            self.display.xdotool("key", "Return")
            _wait(lambda: window not in self.chooser_windows(), REACTION)

    # ---- input ---------------------------------------------------------------------------------

    def click_at(self, x, y, button=1):
        self.road.log(f"computer {self.name}: click at {int(x)},{int(y)}")
        self.display.move_pointer(int(x), int(y))
        self.display.xdotool("click", button)

    def click(self, control, at=None, button=1):
        """A real click at the control's centre, or at `at` = (dx, dy) from its top left corner."""
        control = self._with_rect(control)
        x, y, _, _ = control.rect
        point = control.centre if at is None else (x + at[0], y + at[1])
        self.click_at(*point, button=button)

    def click_until(self, control, done, what, reaction=REACTION):
        """Clicks the control until `done()` answers something true, and returns it. A screen
        still coming in (a page's transition) takes no clicks, as a doctor sees when a click
        does nothing: the click is made again when nothing answered it within `reaction`
        seconds. Fails after STATE_BUDGET."""
        deadline = time.monotonic() + STATE_BUDGET
        while True:
            self.click(control)
            result = _wait(done, min(reaction, max(0.0, deadline - time.monotonic())))
            if result:
                return result
            if time.monotonic() >= deadline:
                raise self.failure(what)
            self.road.log(f"computer {self.name}: nothing answered the click on {control}; again")

    def wheel(self, x, y, clicks=1):
        """Turns the mouse wheel over (x, y): down for positive clicks, up for negative ones."""
        self.display.move_pointer(int(x), int(y))
        self.display.xdotool("click", "--repeat", abs(clicks), "--delay", 50, 5 if clicks > 0 else 4)

    def click_beside(self, control, side, gap=4, button=1):
        """A real click `gap` pixels outside the control's rectangle, on `side` ("left", "right",
        "above", "below"), level with its middle."""
        self.click_at(*self.beside(control, side, gap), button=button)

    def beside(self, control, side, gap=4):
        control = self._with_rect(control)
        x, y, w, h = control.rect
        points = {"left": (x - gap, y + h // 2), "right": (x + w - 1 + gap, y + h // 2),
                  "above": (x + w // 2, y - gap), "below": (x + w // 2, y + h - 1 + gap)}
        return points[side]

    def _with_rect(self, control):
        if isinstance(control, str):
            control = self.wait_for(control)

        def placed(found):
            return found is not None and found.rect and found.rect[2] > 0 and found.rect[3] > 0
        if placed(control):
            return control

        # Read while its page was still being laid out, or on a page since replaced by a new one:
        # read again until it has its place, or found again by its name and role.
        def placed_again():
            try:
                found = control.refresh()
            except RoadFailure:
                found = self.find(control.name, control.role)
            return found if placed(found) else None
        return self.wait_until(placed_again, f"a place on screen for {control}")

    def focus(self):
        """Gives the application's window the keyboard (there is no window manager to do it)."""
        window = self.window()
        self.display.xdotool("windowfocus", "--sync", window, check=False)

    def type(self, text):
        """Types text as keys (the focused control receives it)."""
        self.focus()
        self.display.xdotool("type", "--delay", 20, "--", text)

    def key(self, *keys):
        """Presses keys or chords, in xdotool's names: "Return", "Escape", "Tab", "ctrl+q", "ctrl+a"."""
        self.focus()
        self.display.xdotool("key", "--delay", 20, "--", *keys)

    def drop_files(self, paths, onto, while_over=None, what="the drop to be offered"):
        """Drags files from a file-manager-like window (DragSource.cpp, in the screen's bottom right
        corner) onto the control `onto` with the real pointer, over XDND, and drops them there.
        `while_over()`, when given, is waited for (true) with the pointer over the target before
        the button is released (the drop overlay, say). Answers the drag's outcome: "copy",
        "move" or "link" when the application took the drop, "ignored" when it refused it."""
        if not self.road.drag_source:
            raise RoadFailure("no drag source program was given (--drag-source)")
        onto = self._with_rect(onto)
        source = subprocess.Popen([self.road.drag_source, *map(os.path.abspath, paths)],
                                  env={**self._env, "QT_QPA_PLATFORM": "xcb"}, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        lines = _Lines(source.stdout)
        try:
            if not _wait(lambda: lines.so_far() or source.poll() is not None, START_BUDGET) \
                    or lines.so_far()[:1] != ["ready"]:
                raise RoadFailure("the drag source did not show")
            start = (self.display.width - 24, self.display.height - 24)
            target = onto.centre
            self.display.move_pointer(*start)
            self.display.xdotool("mousedown", 1)
            # Steps over the way, as a hand moves: each one is an XDND position the target answers.
            steps = 12
            for step in range(1, steps + 1):
                x = start[0] + (target[0] - start[0]) * step // steps
                y = start[1] + (target[1] - start[1]) * step // steps
                self.display.move_pointer(x, y)

            def offered():
                answers = [line.split(" ", 1)[1] for line in lines.so_far() if line.startswith("offered ")]
                return answers[-1] if answers else "ignored"
            # Wiggles over the target until it has answered that it takes the drop (and shows it
            # would, when asked): a button released before the answer came drops nothing.
            wiggle = [0]

            def taken():
                if offered() != "ignored" and (while_over() if while_over else True):
                    return True
                wiggle[0] = 1 - wiggle[0]
                self.display.move_pointer(target[0] + wiggle[0], target[1])
                return False
            if not _wait(taken, STATE_BUDGET) and while_over and not while_over():
                self.display.xdotool("mouseup", 1)
                raise self.failure(what)
            self.display.xdotool("mouseup", 1)
            if not lines.ended(STATE_BUDGET):
                raise self.failure("the drag to end")
            outcomes = [line for line in lines.so_far()[1:] if not line.startswith("offered ")]
            return outcomes[-1] if outcomes else ""
        finally:
            if source.poll() is None:
                source.kill()
            source.wait()

    def resize(self, width, height):
        """Gives the window a new size, as a doctor dragging its corner would."""
        self.display.xdotool("windowsize", "--sync", self.window(), width, height, check=False)
        self.wait_until(lambda: self.window_size() == (width, height), f"the window at {width} × {height}")

    def window_size(self):
        output = self.display.xdotool("getwindowgeometry", "--shell", self.window())
        values = dict(line.split("=", 1) for line in output.splitlines() if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    # ---- evidence ------------------------------------------------------------------------------

    def screenshot(self, name):
        """The whole virtual screen as <screenshots>/desktop-<road>-<name>.png."""
        path = os.path.join(self.road.screenshots, f"desktop-{self.road.name}-{name}.png")
        self.display.screenshot(path)
        self.road.log(f"computer {self.name}: screenshot {path}")
        return path

    def failure(self, waited_for):
        """A RoadFailure that says what never came, with the accessible tree and a screenshot."""
        parts = [f"computer {self.name}: waited in vain for {waited_for}"]
        if self.process is not None and self.process.poll() is not None:
            parts.append(f"the application has ended with exit code {self.process.returncode}")
        try:
            parts.append("shown accessible tree:\n" + self.tree())
        except Exception as error:  # the evidence must not hide the failure
            parts.append(f"(no tree: {error})")
        try:
            self.road.failures += 1
            parts.append("screenshot: " + self.screenshot(f"failure-{self.road.failures}-{self.name}"))
        except Exception as error:
            parts.append(f"(no screenshot: {error})")
        parts.append("the application's output ends with:\n" + self.output()[-4000:])
        return RoadFailure("\n".join(parts))

    def output(self):
        """What the executable wrote to standard output and error so far."""
        try:
            with open(self.stderr_path, errors="replace") as file:
                return file.read()
        except OSError:
            return ""

    # ---- end -----------------------------------------------------------------------------------

    def quit(self, how="ctrl+q"):
        """Quits as a doctor does and checks the application ended by itself with exit code 0 and
        no sanitizer report. `how`: keys ("ctrl+q", the default), "sigterm" (as a session's
        logout asks it; where no shortcut quits, as in the first-run wizard), or None to only wait
        for an end the road brought about."""
        if how == "sigterm":
            self.process.terminate()
        elif how:
            self.key(how)
        if _wait(lambda: self.process.poll() is not None, QUIT_BUDGET, poll=0.25) is None:
            raise self.failure("the application to end after " + (how or "its quit"))
        self._end_agent()
        self.check_clean_exit()
        self.road.log(f"computer {self.name} quit cleanly")

    def check_clean_exit(self):
        output = self.output()
        reports = [mark for mark in SANITIZER_MARKS if mark in output]
        if self.process.returncode != 0 or reports:
            raise RoadFailure(f"computer {self.name}: the application ended with exit code "
                              f"{self.process.returncode}" + (f" and {', '.join(reports)}" if reports else "")
                              + ":\n" + output[-20000:])

    def end_application(self):
        """Ends the executable if it still runs (SIGTERM, then SIGKILL), without checks."""
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(QUIT_BUDGET)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._end_agent()

    def _end_agent(self):
        if self._agent is not None:
            if self.asked:
                self.road.log(f"computer {self.name}: AT-SPI requests " + ", ".join(
                    f"{op} {count} ({seconds:.0f} s)" for op, (count, seconds) in sorted(self.asked.items())))
                self.asked = {}
            self._agent.stdin.close()
            try:
                self._agent.wait(10)
            except subprocess.TimeoutExpired:
                self._agent.kill()
                self._agent.wait()
            self._agent = None
        if getattr(self, "_stderr", None):
            self._stderr.close()

    def _end_helpers(self):
        self.end_application()
        for process in reversed(self._processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)  # the helper and what it started
                except ProcessLookupError:
                    pass
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        self._processes.clear()
        self.display.close()

    def end(self):
        self._end_helpers()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.end()


def settings_section(computer, title):
    """The settings page, already shown, scrolled to its section `title` from the settings' rail and
    come to rest: the page scrolls smoothly, and a control found on the way would be clicked where
    it no longer is."""
    name = computer.tr("SettingsPage", title)
    rail = computer.wait_for(name, "push button")
    computer.click(rail)
    computer.wait_until(lambda: "selected" in rail.refresh().states, f"the settings at {title}")
    # The section's title on the page, right of the rail.
    heading = lambda: next((label for label in computer.find_all(name, "label", limit=10, details=("rect",))  # noqa: E731
                            if label.rect and label.rect[0] >= rail.rect[0] + rail.rect[2]), None)
    computer.wait_at_rest(heading, f"the section {title} at rest on the page")


def _describe_wanted(name, role, match):
    what = f"a {role}" if role else "a control"
    if name is not None:
        what += {"exact": f' named "{name}"', "contains": f' whose name holds "{name}"',
                 "regex": f" whose name matches /{name}/"}[match]
    return what


class Texts:
    """The application's texts in one language, from the translation sources of the checkout, so
    that a road names controls as the doctor reads them in either language."""

    TRANSLATIONS = os.path.join(HERE, "..", "..", "..", "resources", "translations")

    def __init__(self, language):
        self.language = language
        self._texts = {}
        if language == "en":
            return
        import xml.etree.ElementTree as ElementTree
        root = ElementTree.parse(os.path.join(self.TRANSLATIONS, f"mivra_{language}.ts")).getroot()
        for context in root.iter("context"):
            context_name = context.findtext("name")
            for message in context.iter("message"):
                translation = message.find("translation")
                if translation is None or translation.get("type") in ("vanished", "obsolete", "unfinished"):
                    continue
                forms = translation.findall("numerusform")
                text = forms[0].text if forms else translation.text
                if text:
                    self._texts[(context_name, message.findtext("source"))] = text

    def __call__(self, context, english):
        """The text shown for `english` of `context` (a QML file's base name, or a C++ class's
        name with its namespace); a text without translation fails the road."""
        if self.language == "en":
            return english
        try:
            return self._texts[(context, english)]
        except KeyError:
            raise RoadFailure(f"no {self.language} text for {english!r} in {context}") from None


class Road:
    """One desktop road: the executable under test, a work folder, the screenshots folder."""

    def __init__(self, name, executable, screenshots, work=None, drag_source=None):
        self.name = name
        self.drag_source = drag_source and os.path.abspath(drag_source)
        self.executable = os.path.abspath(executable)
        self.screenshots = os.path.abspath(screenshots)
        self.work = work or tempfile.mkdtemp(prefix=f"mivra-road-{name}-")
        os.makedirs(self.work, exist_ok=True)
        self.computers = []
        self.failures = 0
        self._started = time.monotonic()

    def log(self, message):
        """A line on standard error with the time since the road started (CTest shows it on failure)."""
        print(f"[{time.monotonic() - self._started:7.1f} s] {message}", file=sys.stderr, flush=True)

    def computer(self, name="A", **options):
        """Starts a computer of this road (see Computer); the road ends it when it ends."""
        computer = Computer(self, name, **options)
        self.computers.append(computer)
        return computer

    def end(self, passed):
        for computer in self.computers:
            computer.end()
        if passed:
            shutil.rmtree(self.work, ignore_errors=True)
        else:
            self._drop_large_files()
            print(f"the road's homes are kept in {self.work}", file=sys.stderr)

    def _drop_large_files(self, limit=64 << 20):
        """A failed road's homes are kept to be read, but not its files of hundreds of MB: a few
        failed runs would fill the disk the next ones need."""
        for root, _, names in os.walk(self.work):
            for name in names:
                path = os.path.join(root, name)
                try:
                    if os.path.isfile(path) and not os.path.islink(path) and os.path.getsize(path) > limit:
                        os.remove(path)
                        print(f"removed the large file {path}", file=sys.stderr)
                except OSError:
                    pass


def run(name, body):
    """The main of a road script: `body(road)` runs with the executable and folders given on the
    command line (--mivra, --screenshots); exit code 0 when it passes."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivra", required=True, help="the built executable")
    parser.add_argument("--screenshots", required=True, help="where screenshots go")
    parser.add_argument("--work", help="the folder for the computers' homes (a fresh one by default)")
    parser.add_argument("--drag-source", help="the drag source program (DragSource.cpp), for drops")
    options = parser.parse_args()
    road = Road(name, options.mivra, options.screenshots, options.work, options.drag_source)
    # CTest's time-out ends the road with SIGTERM: end the computers' processes too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("ended by SIGTERM"))
    passed = skipped = False
    try:
        body(road)
        passed = True
    except RoadSkipped as reason:
        print(f"ROAD SKIPPED: {reason}", file=sys.stderr)
        passed = skipped = True
    except RoadFailure as failure:
        print(f"ROAD FAILED: {failure}", file=sys.stderr)
    except Exception:
        traceback.print_exc()
    finally:
        road.end(passed)
    if skipped:
        return SKIPPED
    print("road passed" if passed else "road failed", file=sys.stderr)
    return 0 if passed else 1


def expect(condition, message):
    if not condition:
        raise RoadFailure(message)


__all__ = ["Computer", "Control", "Display", "Portal", "Road", "RoadFailure", "RoadSkipped", "Texts", "run", "expect",
           "STATE_BUDGET"]
