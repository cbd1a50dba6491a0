"""The AT-SPI side of one computer of a desktop road.

Each computer has its own session bus, and with it its own accessibility bus, so each gets one
agent process. The road sends it one JSON request a line on stdin and reads one JSON answer a line
on stdout. Run by Debian's /usr/bin/python3 (python3-gi, python3-pyatspi).

Requests: {"op": "find", "name", "role", "match", "showing", "limit", "details"}, {"op": "node", "id"},
{"op": "tree"}, {"op": "action", "id", "action"}, {"op": "app"}, {"op": "focused", "skip_roles"},
{"op": "listen"}, {"op": "groups", "roles"}.

The tree is read over the accessibility bus directly, as a screen reader's own calls would read it,
not through libatspi's objects: those, with nothing cached (a road's application changes under its
eyes), ask the application again for a node's states at every look at them and for its interfaces
before every interface call, several times the calls a walk needs. Each call a sanitized
application answers costs it, and the bus, more than anything else the road asks of them. The
calls of one depth of the tree are sent together and their answers awaited together. libatspi is
still what listens to the application's events.
"""

import json
import re
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

import pyatspi  # noqa: E402

# A sanitized application on a busy host can take long to answer one call; the road's deadlines
# decide when waiting ends, not a D-Bus time-out.
CALL_TIMEOUT_MS = 120000
Atspi.set_timeout(60000, CALL_TIMEOUT_MS)

ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPERTIES = "org.freedesktop.DBus.Properties"
ROOT_PATH = "/org/a11y/atspi/accessible/root"
NULL_PATH = "/org/a11y/atspi/null"

# Names as libatspi gives them: roles "push button", states "multi-line".
ROLE_NAMES = {int(role): Atspi.role_get_name(role) for role in map(Atspi.Role, range(int(Atspi.Role.LAST_DEFINED)))}
STATE_NAMES = {int(state): pyatspi.stateToString(state).replace(" ", "-")
               for state in map(Atspi.StateType, range(int(Atspi.StateType.LAST_DEFINED)))}
SHOWING = int(Atspi.StateType.SHOWING)
FOCUSED = int(Atspi.StateType.FOCUSED)


def _connect():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


_bus = [None]


def _calls(requests):
    """Sends every call at once and answers their unpacked replies in order (None for a call that
    failed: a node gone meanwhile). A request: ((bus name, path), interface, method, args, reply)."""
    if _bus[0] is None:
        _bus[0] = _connect()
    replies = [None] * len(requests)
    pending = [len(requests)]

    def answered(connection, result, index):
        pending[0] -= 1
        try:
            replies[index] = connection.call_finish(result).unpack()
        except GLib.Error:
            pass
    for index, ((bus_name, path), interface, method, args, reply) in enumerate(requests):
        _bus[0].call(bus_name, path, interface, method, args, GLib.VariantType(reply), Gio.DBusCallFlags.NONE,
                     CALL_TIMEOUT_MS, None, answered, index)
    context = GLib.MainContext.default()
    while pending[0]:
        context.iteration(True)
    return replies


def _call(node, interface, method, args, reply):
    return _calls([(node, interface, method, args, reply)])[0]


def _property(node, interface, name):
    return (node, PROPERTIES, "Get", GLib.Variant("(ss)", (interface, name)), "(v)")


def _state_bits(reply):
    """The states of a GetState reply as a set of numbers."""
    low, high = reply[0][0], reply[0][1]
    bits = low | (high << 32)
    return {state for state in range(64) if bits & (1 << state)}


_nodes = {}  # id -> (bus name, path), for later requests about a found node
_ids = {}  # (bus name, path) -> id
_app = [None]


def _remember(node):
    key = _ids.get(node)
    if key is None:
        key = len(_nodes) + 1
        _nodes[key] = node
        _ids[node] = key
    return key


def _application(pid):
    """The application's root with this process id on the bus, or None while it has not
    registered. An agent serves one process: once found, it is kept."""
    if _app[0] is None:
        registry = ("org.a11y.atspi.Registry", ROOT_PATH)
        apps = _call(registry, ACCESSIBLE, "GetChildren", None, "(a(so))")
        for bus_name, _path in (apps[0] if apps else []):
            owner = _call(("org.freedesktop.DBus", "/org/freedesktop/DBus"), "org.freedesktop.DBus",
                          "GetConnectionUnixProcessID", GLib.Variant("(s)", (bus_name,)), "(u)")
            if owner and owner[0] == pid:
                _app[0] = (bus_name, ROOT_PATH)
                break
    return _app[0]


class Tree:
    """The application's accessible tree below its root as read in one go: for each node its
    children (those shown, when only shown ones are asked for) and its states; roles and names
    are read on demand, for every node that needs them at once."""

    def __init__(self, root, showing_only):
        self.root = root
        self.children = {}
        self.states = {}
        self.roles = {}
        self.names = {}
        level = [root]
        while level:
            replies = _calls([(node, ACCESSIBLE, "GetChildren", None, "(a(so))") for node in level])
            below = []
            for node, reply in zip(level, replies):
                kids = [tuple(child) for child in (reply[0] if reply else []) if child[1] != NULL_PATH]
                self.children[node] = kids
                below.extend(kids)
            replies = _calls([(node, ACCESSIBLE, "GetState", None, "(au)") for node in below])
            level = []
            for node, reply in zip(below, replies):
                if reply is None:
                    continue
                states = _state_bits(reply)
                if showing_only and SHOWING not in states:
                    continue
                self.states[node] = states
                level.append(node)
        for node, kids in self.children.items():
            self.children[node] = [kid for kid in kids if kid in self.states]

    def nodes(self):
        """Every node below the root, in the order a search meets them: a node's children one after
        another, then the children of each of them in turn, depth first."""
        stack = [self.root]
        while stack:
            kids = self.children.get(stack.pop(), [])
            yield from kids
            stack.extend(reversed(kids))

    def outline(self):
        """The root and every node below it with its depth, each before its children, as an outline
        shows them."""
        stack = [(self.root, 0)]
        while stack:
            node, depth = stack.pop()
            yield node, depth
            stack.extend((kid, depth + 1) for kid in reversed(self.children.get(node, [])))

    def read_roles(self, nodes):
        nodes = [node for node in nodes if node not in self.roles]
        for node, reply in zip(nodes, _calls([(node, ACCESSIBLE, "GetRole", None, "(u)") for node in nodes])):
            self.roles[node] = ROLE_NAMES.get(reply[0], "unknown") if reply else None

    def read_names(self, nodes):
        nodes = [node for node in nodes if node not in self.names]
        for node, reply in zip(nodes, _calls([_property(node, ACCESSIBLE, "Name") for node in nodes])):
            self.names[node] = reply[0] if reply else None


# What a found node tells beyond its name, role and states, each read with calls of its own to
# the application: a request may ask for fewer.
DETAILS = ("rect", "description", "text", "value", "actions")


def _describe_all(nodes, details=DETAILS, tree=None):
    """The nodes as the road reads them, with the details asked for; the states, role and name
    known from `tree` are not read again. A node gone meanwhile is left out."""
    known = tree.states if tree else {}
    first = []
    for node in nodes:
        first.append((node, ACCESSIBLE, "GetInterfaces", None, "(as)"))
        first.append((node, ACCESSIBLE, "GetRole", None, "(u)") if not tree or node not in tree.roles
                     else None)
        first.append(_property(node, ACCESSIBLE, "Name") if not tree or node not in tree.names else None)
        first.append((node, ACCESSIBLE, "GetState", None, "(au)") if node not in known else None)
        first.append(_property(node, ACCESSIBLE, "Description") if "description" in details else None)
    asked = [request for request in first if request is not None]
    replies = iter(_calls(asked))
    answers = [next(replies) if request is not None else None for request in first]
    described, second = [], []
    for index, node in enumerate(nodes):
        interfaces, role, name, states, description = answers[index * 5:index * 5 + 5]
        role = tree.roles[node] if role is None and tree and node in tree.roles else \
            (ROLE_NAMES.get(role[0], "unknown") if role else None)
        name = tree.names[node] if name is None and tree and node in tree.names else (name[0] if name else None)
        states = known[node] if node in known else (_state_bits(states) if states else None)
        if interfaces is None or role is None or name is None or states is None:
            continue
        interfaces = set(interfaces[0])
        entry = {"id": _remember(node), "name": name, "role": role,
                 "states": sorted(STATE_NAMES.get(state, str(state)) for state in states)}
        if "rect" in details:
            entry["rect"] = None
            if "org.a11y.atspi.Component" in interfaces:
                second.append((entry, "rect", (node, "org.a11y.atspi.Component", "GetExtents",
                                               GLib.Variant("(u)", (0,)), "((iiii))")))
        if "description" in details:
            entry["description"] = description[0] if description else ""
        if "text" in details:
            entry["text"] = None
            if "org.a11y.atspi.Text" in interfaces:
                second.append((entry, "text", (node, "org.a11y.atspi.Text", "GetText",
                                               GLib.Variant("(ii)", (0, -1)), "(s)")))
        if "value" in details:
            entry["value"] = None
            if "org.a11y.atspi.Value" in interfaces:
                second.append((entry, "value", _property(node, "org.a11y.atspi.Value", "CurrentValue")))
        if "actions" in details:
            entry["actions"] = []
            if "org.a11y.atspi.Action" in interfaces:
                second.append((entry, "actions", (node, "org.a11y.atspi.Action", "GetActions", None,
                                                  "(a(sss))")))
        described.append(entry)
    for (entry, key, _request), reply in zip(second, _calls([request for _, _, request in second])):
        if reply is None:
            continue
        if key == "rect":
            entry[key] = list(reply[0])
        elif key == "actions":
            entry[key] = [action[0] for action in reply[0]]
        else:
            entry[key] = reply[0]
    return described


def _matches(value, wanted, match):
    if wanted is None:
        return True
    if match == "contains":
        return wanted.casefold() in value.casefold()
    if match == "regex":
        return re.search(wanted, value) is not None
    return value == wanted


def _find(pid, request):
    app = _application(pid)
    if app is None:
        return {"nodes": [], "registered": False}
    name, role = request.get("name"), request.get("role")
    match = request.get("match", "exact")
    limit = request.get("limit", 50)
    details = DETAILS if request.get("details") is None else request["details"]
    tree = Tree(app, request.get("showing", True))
    candidates = list(tree.nodes())
    if role is not None:
        tree.read_roles(candidates)
        candidates = [node for node in candidates if tree.roles[node] == role]
    tree.read_names(candidates)
    found = [node for node in candidates
             if tree.names[node] is not None and _matches(tree.names[node], name, match)][:limit]
    return {"nodes": _describe_all(found, details, tree), "registered": True}


def _groups(pid, request):
    """The shown controls of the given roles, gathered by the accessible that holds them: what a
    screen reader reads one after another within one container."""
    app = _application(pid)
    if app is None:
        return {"groups": []}
    roles = set(request.get("roles") or ())
    tree = Tree(app, True)
    tree.read_roles(tree.nodes())
    groups = []
    for holder in [app, *tree.nodes()]:
        members = [child for child in tree.children.get(holder, []) if tree.roles.get(child) in roles]
        if len(members) > 1:
            groups.append((holder, members))
    answer = []
    for holder, members in groups:
        described = _describe_all(members, DETAILS, tree)
        holder = _describe_all([holder], (), tree)
        if holder and len(described) > 1:
            answer.append({"holder": holder[0], "members": described})
    return {"groups": answer}


def _tree(pid):
    app = _application(pid)
    if app is None:
        return {"tree": "(the application is not on the accessibility bus)"}
    tree = Tree(app, True)
    outline = list(tree.outline())
    described = {entry["id"]: entry for entry in _describe_all([node for node, _ in outline], ("rect", "text"), tree)}
    lines = []
    for node, depth in outline:
        entry = described.get(_remember(node))
        if entry is None:
            continue
        rect = entry["rect"]
        states = [s for s in entry["states"] if s in ("focused", "checked", "selected", "enabled",
                                                      "editable", "expanded", "pressed")]
        text = entry["text"]
        shown = f'{"  " * depth}[{entry["role"]}] "{entry["name"]}"'
        if text and text != entry["name"]:
            shown += f" text={text[:80]!r}"
        if rect:
            shown += " @{},{} {}x{}".format(*rect)
        if states:
            shown += " (" + ",".join(states) + ")"
        lines.append(shown)
    return {"tree": "\n".join(lines)}


# The controls the application said took the keyboard, the latest last: heard once the first
# "focused" request asks for them, so that one request need not walk the whole tree.
_focus_events = []
_focus_listener = [None]


def _heard_focus(event):
    if event.detail1:
        try:
            _focus_events.append((event.source.app.bus_name, event.source.path))
        except (AttributeError, GLib.Error):
            return
        del _focus_events[:-32]


def _focused(pid, request):
    """The shown control that has the keyboard (not one of the roles to skip), from the focus
    events heard since the first such request; the first one walks the tree."""
    skip = set(request.get("skip_roles") or ())
    context = GLib.MainContext.default()
    if _focus_listener[0] is None:
        _focus_listener[0] = Atspi.EventListener.new(_heard_focus)
        _focus_listener[0].register("object:state-changed:focused")
    while context.pending():
        context.iteration(False)
    app = _application(pid)
    if app is None:
        return {"nodes": []}
    for node in reversed([node for node in _focus_events if node[0] == app[0]]):
        described = _describe_all([node])
        if described and {"focused", "showing"} <= set(described[0]["states"]) and described[0]["role"] not in skip:
            return {"nodes": described}
    tree = Tree(app, True)
    focused = [node for node in tree.nodes() if FOCUSED in tree.states[node]]
    tree.read_roles(focused)
    focused = [node for node in focused if tree.roles[node] not in skip]
    if focused:
        _focus_events.append(focused[-1])
        return {"nodes": _describe_all(focused[-1:], DETAILS, tree)}
    return {"nodes": []}


# What a screen reader listens to: with a listener registered for them, the application's bridge
# sends every event of the kinds (a shown or hidden control, children added and removed, names and
# states changed) rather than none. Heard and dropped.
SCREEN_READER_EVENTS = ("object:", "window:", "focus:", "document:")
_reader_listener = [None]
_heard_events = [0]


def _listen():
    if _reader_listener[0] is None:
        def heard(_event):
            _heard_events[0] += 1
        _reader_listener[0] = Atspi.EventListener.new(heard)
        for kind in SCREEN_READER_EVENTS:
            _reader_listener[0].register(kind)
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)
    return {"heard": _heard_events[0]}


def _action(request):
    node = _nodes[request["id"]]
    actions = _call(node, "org.a11y.atspi.Action", "GetActions", None, "(a(sss))")
    names = [action[0] for action in actions[0]] if actions else []
    if request["action"] not in names:
        raise ValueError(f"no action {request['action']!r}")
    done = _call(node, "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (names.index(request["action"]),)),
                 "(b)")
    return {"done": bool(done and done[0])}


def _node(request):
    described = _describe_all([_nodes[request["id"]]])
    if not described:
        raise ValueError("the node is gone")
    return {"node": described[0]}


def main():
    pid = int(sys.argv[1])
    for line in sys.stdin:
        request = json.loads(line)
        try:
            op = request["op"]
            if op == "find":
                answer = _find(pid, request)
            elif op == "node":
                answer = _node(request)
            elif op == "tree":
                answer = _tree(pid)
            elif op == "groups":
                answer = _groups(pid, request)
            elif op == "action":
                answer = _action(request)
            elif op == "focused":
                answer = _focused(pid, request)
            elif op == "app":
                answer = {"registered": _application(pid) is not None}
            elif op == "listen":
                answer = _listen()
            else:
                raise ValueError(f"unknown request {op!r}")
        except (GLib.Error, KeyError, ValueError) as error:
            answer = {"error": f"{type(error).__name__}: {error}"}
        sys.stdout.write(json.dumps(answer) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
