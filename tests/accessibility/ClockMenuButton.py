"""Walks the AT-SPI desktop as a screen reader does (Orca reads the same
tree): finds the clock in the Tovana menu bar, checks that it is a menu
button named by the time it shows, inside the bar as a tool bar, and opens
its menu through its press action; the menu must show with the clock's
items.

    ClockMenuButton.py <bar name> <clock name pattern> <menu item>...

Exits 0 when all holds, 1 (saying what did not) otherwise."""

import re
import sys

import pyatspi
from gi.repository import GLib

from AtspiDesktop import find

BUTTON_ROLES = (pyatspi.ROLE_PUSH_BUTTON, getattr(pyatspi, "ROLE_PUSH_BUTTON_MENU", pyatspi.ROLE_PUSH_BUTTON))


def states(node):
    return set(node.getState().getStates())


def find_clock(pattern, timeout):
    """The first button whose name matches, looked for until the timeout."""
    return find(lambda node: node.getRole() in BUTTON_ROLES + (pyatspi.ROLE_FILLER,)
                and pattern.search(node.name or ""), timeout)


def open_menu(clock, press, timeout):
    """Presses and answers the popup menu that showed (or None)."""
    shown = []

    def on_showing(event):
        if event.detail1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_POPUP_MENU:
            shown.append(event.source)
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")

    def do_press():
        clock.queryAction().doAction(press)
        return False

    # The listener is registered before the press, so the bar sends the event.
    GLib.timeout_add(200, do_press)
    GLib.timeout_add(int(timeout * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")
    return shown[0] if shown else None


def main():
    bar_name, pattern, wanted_items = sys.argv[1], re.compile(sys.argv[2]), sys.argv[3:]
    problems = []

    clock = find_clock(pattern, 20)
    if clock is None:
        print("FAILED: no object named like %r on the desktop" % pattern.pattern)
        return 1
    role = clock.getRole()
    role_name = clock.getLocalizedRoleName()
    print("found %r: %s (%s)" % (clock.name, clock.getRoleName(), role_name))
    # Qt 6.4 sends a menu button as a push button whose role name says so.
    if role not in BUTTON_ROLES or (role == pyatspi.ROLE_PUSH_BUTTON and "menu" not in role_name):
        problems.append("the clock is a %s (%s), not a menu button" % (clock.getRoleName(), role_name))
    if pyatspi.STATE_EXPANDABLE not in states(clock) or pyatspi.STATE_EXPANDED in states(clock):
        problems.append("the clock is not a closed menu: %s" % sorted(str(s) for s in states(clock)))
    bar = clock.parent
    if bar is None or bar.getRole() not in (pyatspi.ROLE_TOOL_BAR, pyatspi.ROLE_PANEL) or bar.name != bar_name:
        problems.append("the clock is not in a tool bar named %r: %s" % (bar_name, bar and bar.getRoleName()))

    actions = clock.queryAction()
    names = [actions.getName(index) for index in range(actions.nActions)]
    print("actions: %s" % names)
    for needed in ("Press", "ShowMenu"):
        if needed not in names:
            problems.append("no %s action" % needed)
    if problems:
        print("FAILED:\n  " + "\n  ".join(problems))
        return 1

    menu = open_menu(clock, names.index("Press"), 10)
    if menu is None:
        print("FAILED: pressing the clock showed no menu")
        return 1
    items = [menu.getChildAtIndex(index).name for index in range(menu.childCount)]
    print("menu: %s" % items)
    for item in wanted_items:
        if item not in items:
            problems.append("the menu lacks %r" % item)
    if pyatspi.STATE_EXPANDED not in states(clock):
        problems.append("the clock does not say its menu is open")
    if problems:
        print("FAILED:\n  " + "\n  ".join(problems))
        return 1
    print("The clock is a menu button %r whose press opens its menu" % clock.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
