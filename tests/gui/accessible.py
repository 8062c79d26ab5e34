#!/usr/bin/python3
# Reads the program's windows through AT-SPI as a screen reader does.
#   accessible.py tree TITLE          prints the tree of the window of that
#                                     title and checks that every control
#                                     has a role and a name (a rule: none)
#   accessible.py press TITLE NAME    presses the button of that name
#                                     through its accessible action
#   accessible.py changes TITLE DESC  waits until the text described so
#                                     changes; prints the two texts
#   accessible.py shows DESC TEXT     waits until the text described so, in
#                                     any window, shown or not, reads TEXT
#   accessible.py size TITLE          prints the window's client size, WxH
import sys
import time

import pyatspi
from gi.repository import GLib

WAIT = 20  # seconds for a window or a change to show up


def windows():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "yrne":
            yield from (w for w in app if w is not None)


def window(title):
    end = time.monotonic() + WAIT
    while time.monotonic() < end:
        for w in windows():
            if w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
                return w
        time.sleep(0.1)
    sys.exit(f"FAIL: no window '{title}' in the accessible tree")


def nodes(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from nodes(child)


def tree(title):
    w = window(title)
    bad = []
    for n in nodes(w):
        role, name, desc = n.getRoleName(), n.name, n.description
        keys = ""
        if "Action" in n.get_interfaces():
            # (Qt answers an error for an action with no key.)
            try:
                keys = n.queryAction().getKeyBinding(0)
            except GLib.GError:
                pass
        print(f"{role:<14} {name!r:<40} {desc!r} {keys}")
        # A rule has no name, nor need a panel that only holds other
        # controls, nor the list and text that make up a combo box.
        parent = n.parent.getRoleName() if n.parent else ""
        if role == "separator":
            if name:
                bad.append(f"a rule named {name!r}")
        elif role == "panel" or parent == "combo box":
            pass
        elif role in ("filler", "unknown") or not name:
            bad.append(f"{role} {name!r} has no role or no name")
        if role == "push button" and ("(" in name or "&" in name):
            bad.append(f"button {name!r} keeps its access key in its name")
    for b in bad:
        print("FAIL:", b)
    return 1 if bad else 0


def find(title, test):
    end = time.monotonic() + WAIT
    while time.monotonic() < end:
        for n in nodes(window(title)):
            if test(n):
                return n
        time.sleep(0.1)
    return None


def press(title, name):
    b = find(title, lambda n: n.getRoleName() == "push button" and n.name == name)
    if b is None:
        sys.exit(f"FAIL: no button '{name}' in '{title}'")
    action = b.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))
    return 0


def changes(title, desc):
    n = find(title, lambda n: n.description == desc)
    if n is None:
        sys.exit(f"FAIL: nothing described as '{desc}' in '{title}'")
    first = n.name
    end = time.monotonic() + WAIT
    while time.monotonic() < end and n.name == first:
        time.sleep(0.1)
    print(f"{first!r} -> {n.name!r}")
    return 0 if n.name != first else 1


def shows(desc, text):
    end = time.monotonic() + WAIT
    while time.monotonic() < end:
        for w in windows():
            if any(n.description == desc and n.name == text for n in nodes(w)):
                return 0
        time.sleep(0.1)
    print(f"FAIL: '{desc}' never read {text!r}")
    return 1


def size(title):
    e = window(title).queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    print(f"{e.width}x{e.height}")
    return 0


commands = {"tree": tree, "press": press, "changes": changes, "shows": shows, "size": size}
sys.exit(commands[sys.argv[1]](*sys.argv[2:]))
