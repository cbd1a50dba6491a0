"""The AT-SPI side of one computer of a desktop road.

pyatspi speaks to the accessibility bus of the session bus it finds at its start, so each computer
(its own session bus) gets one agent process. The road sends it one JSON request a line on stdin
and reads one JSON answer a line on stdout. Run by Debian's /usr/bin/python3 (python3-pyatspi).

Requests: {"op": "find", "name", "role", "match", "showing", "limit"}, {"op": "node", "id"},
{"op": "tree"}, {"op": "action", "id", "action"}, {"op": "app"}, {"op": "focused", "skip_roles"},
{"op": "listen"}, {"op": "groups", "roles"}.
"""

import json
import re
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

# A sanitized application on a busy host can take long to answer one call; the road's deadlines
# decide when waiting ends, not a D-Bus time-out.
Atspi.set_timeout(60000, 120000)

_nodes = {}  # id -> accessible, for later requests about a found node
_ids = {}  # accessible -> id
_app = [None]


def _remember(accessible):
    key = _ids.get(accessible)
    if key is None:
        key = len(_nodes) + 1
        _nodes[key] = accessible
        _ids[accessible] = key
    return key


def _application(pid):
    """The application with this process id on the bus, or None while it has not registered."""
    if _app[0] is not None:
        try:
            if _app[0].get_process_id() == pid:
                return _app[0]
        except GLib.GError:
            pass
        _app[0] = None
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == pid:
                # Values change under the road's eyes: read them from the application each time.
                app.set_cache_mask(Atspi.Cache.NONE)
                _app[0] = app
                return app
        except GLib.GError:
            continue
    return None


def _states(accessible, state_set=None):
    if state_set is None:
        state_set = accessible.getState()
    return sorted(pyatspi.stateToString(state).replace(" ", "-")
                  for state in state_set.getStates())


def _rect(accessible):
    try:
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [extents.x, extents.y, extents.width, extents.height]
    except (NotImplementedError, GLib.GError):
        return None


def _text(accessible):
    try:
        return accessible.queryText().getText(0, -1)
    except (NotImplementedError, GLib.GError):
        return None


def _value(accessible):
    try:
        return accessible.queryValue().currentValue
    except (NotImplementedError, GLib.GError):
        return None


# What a found node tells beyond its name, role and states, each read with calls of its own to
# the application: a request may ask for fewer.
DETAILS = ("rect", "description", "text", "value", "actions")


def _describe(accessible, details=DETAILS, state_set=None):
    node = {
        "id": _remember(accessible),
        "name": accessible.name or "",
        "role": accessible.getRoleName(),
        "states": _states(accessible, state_set),
    }
    if "rect" in details:
        node["rect"] = _rect(accessible)
    if "description" in details:
        node["description"] = accessible.description or ""
    if "text" in details:
        node["text"] = _text(accessible)
    if "value" in details:
        node["value"] = _value(accessible)
    if "actions" in details:
        try:
            node["actions"] = [accessible.queryAction().getName(i)
                               for i in range(accessible.queryAction().nActions)]
        except (NotImplementedError, GLib.GError):
            node["actions"] = []
    return node


def _walk(root, showing_only):
    """Every accessible below root (depth first) with its state set when it was read (else None),
    skipping subtrees that are not shown."""
    stack = [root]
    while stack:
        accessible = stack.pop()
        try:
            count = accessible.childCount
        except GLib.GError:
            continue
        children = []
        for index in range(count):
            try:
                child = accessible.getChildAtIndex(index)
            except GLib.GError:
                continue
            if child is None:
                continue
            state_set = None
            if showing_only:
                try:
                    state_set = child.getState()
                    if not state_set.contains(pyatspi.STATE_SHOWING):
                        continue
                except GLib.GError:
                    continue
            children.append((child, state_set))
        yield from children
        stack.extend(reversed([child for child, _ in children]))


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
    found = []
    for accessible, state_set in _walk(app, request.get("showing", True)):
        try:
            if role is not None and accessible.getRoleName() != role:
                continue
            if not _matches(accessible.name or "", name, match):
                continue
            found.append(_describe(accessible, details, state_set))
        except GLib.GError:
            continue
        if len(found) >= limit:
            break
    return {"nodes": found, "registered": True}


def _groups(pid, request):
    """The shown controls of the given roles, gathered by the accessible that holds them: what a
    screen reader reads one after another within one container."""
    app = _application(pid)
    if app is None:
        return {"groups": []}
    roles = set(request.get("roles") or ())
    groups = []
    for accessible in [app, *(accessible for accessible, _ in _walk(app, True))]:
        members = []
        try:
            for index in range(accessible.childCount):
                child = accessible.getChildAtIndex(index)
                if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                if child.getRoleName() in roles:
                    members.append(_describe(child))
        except GLib.GError:
            continue
        if len(members) > 1:
            groups.append({"holder": _describe(accessible, details=()), "members": members})
    return {"groups": groups}


def _tree(pid):
    app = _application(pid)
    if app is None:
        return {"tree": "(the application is not on the accessibility bus)"}
    lines = []

    def visit(accessible, depth, state_set=None):
        try:
            node = _describe(accessible, ("rect", "text"), state_set)
        except GLib.GError:
            return
        rect = node["rect"]
        states = [s for s in node["states"] if s in ("focused", "checked", "selected", "enabled",
                                                      "editable", "expanded", "pressed")]
        text = node["text"]
        shown = f'{"  " * depth}[{node["role"]}] "{node["name"]}"'
        if text and text != node["name"]:
            shown += f" text={text[:80]!r}"
        if rect:
            shown += " @{},{} {}x{}".format(*rect)
        if states:
            shown += " (" + ",".join(states) + ")"
        lines.append(shown)
        try:
            count = accessible.childCount
        except GLib.GError:
            return
        for index in range(count):
            try:
                child = accessible.getChildAtIndex(index)
                state_set = child.getState() if child is not None else None
                if state_set is not None and state_set.contains(pyatspi.STATE_SHOWING):
                    visit(child, depth + 1, state_set)
            except GLib.GError:
                continue

    visit(app, 0)
    return {"tree": "\n".join(lines)}


# The controls the application said took the keyboard, the latest last: heard once the first
# "focused" request asks for them, so that one request need not walk the whole tree.
_focus_events = []
_focus_listener = [None]


def _heard_focus(event):
    if event.detail1:
        _focus_events.append(event.source)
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
    for accessible in reversed(_focus_events):
        try:
            states = accessible.getState()
            if (states.contains(pyatspi.STATE_FOCUSED) and states.contains(pyatspi.STATE_SHOWING)
                    and accessible.getRoleName() not in skip and accessible.get_process_id() == pid):
                return {"nodes": [_describe(accessible)]}
        except GLib.GError:
            continue
    app = _application(pid)
    if app is None:
        return {"nodes": []}
    focused = None
    for accessible, state_set in _walk(app, True):
        try:
            if state_set.contains(pyatspi.STATE_FOCUSED) and accessible.getRoleName() not in skip:
                focused = accessible
        except GLib.GError:
            continue
    if focused is not None:
        _focus_events.append(focused)
        return {"nodes": [_describe(focused)]}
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
    accessible = _nodes[request["id"]]
    action = accessible.queryAction()
    for index in range(action.nActions):
        if action.getName(index) == request["action"]:
            return {"done": bool(action.doAction(index))}
    raise ValueError(f"no action {request['action']!r}")


def main():
    pid = int(sys.argv[1])
    for line in sys.stdin:
        request = json.loads(line)
        try:
            op = request["op"]
            if op == "find":
                answer = _find(pid, request)
            elif op == "node":
                accessible = _nodes[request["id"]]
                answer = {"node": _describe(accessible)}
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
        except (GLib.GError, KeyError, ValueError, NotImplementedError) as error:
            answer = {"error": f"{type(error).__name__}: {error}"}
        sys.stdout.write(json.dumps(answer) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
