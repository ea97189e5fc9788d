"""Reads and sets a clock face's time through AT-SPI, as a screen reader
does: the editable clock must be a clock whose text is its time, which
SetTextContents sets ("7:45 PM") and whose Increase and Decrease actions
step; the clock that cannot be edited must offer neither.

    ClockFaceValue.py <editable clock name> <read-only clock name>

Exits 0 when all holds, 1 (saying what did not) otherwise."""

import sys
import time

import pyatspi

from AtspiDesktop import find as find_matching


def find(name, timeout):
    return find_matching(lambda node: node.name == name, timeout)


def text_of(node):
    pyatspi.clearCache()
    text = node.queryText()
    return text.getText(0, text.characterCount)


def wait_for_text(node, wanted, timeout=5):
    deadline = time.monotonic() + timeout
    while text_of(node) != wanted and time.monotonic() < deadline:
        time.sleep(0.1)
    return text_of(node)


def action_names(node):
    actions = node.queryAction()
    return [actions.getName(index) for index in range(actions.nActions)]


def main():
    editable_name, read_only_name = sys.argv[1], sys.argv[2]
    problems = []

    clock = find(editable_name, 20)
    if clock is None:
        print("FAILED: no object named %r on the desktop" % editable_name)
        return 1
    role = clock.getLocalizedRoleName()
    print("found %r: %s, interfaces %s" % (clock.name, role, clock.get_interfaces()))
    # AT-SPI has no clock role of its own: Qt sends an unknown role whose
    # name says clock.
    if role != "clock":
        problems.append("%r is a %s, not a clock" % (clock.name, role))
    if text_of(clock) != "08:20:00":
        problems.append("its text is %r, not 08:20:00" % text_of(clock))

    clock.queryEditableText().setTextContents("7:45 PM")
    got = wait_for_text(clock, "19:45:00")
    if got != "19:45:00":
        problems.append("after SetTextContents 7:45 PM its text is %r" % got)

    names = action_names(clock)
    print("actions: %s" % names)
    if "Increase" not in names or "Decrease" not in names:
        problems.append("no Increase and Decrease actions: %s" % names)
    else:
        clock.queryAction().doAction(names.index("Increase"))
        got = wait_for_text(clock, "19:46:00")
        if got != "19:46:00":
            problems.append("after Increase its text is %r" % got)

    line = find(read_only_name, 5)
    if line is None:
        problems.append("no object named %r" % read_only_name)
    else:
        print("found %r: %s, interfaces %s" % (line.name, line.getLocalizedRoleName(), line.get_interfaces()))
        if "EditableText" in line.get_interfaces():
            problems.append("the clock that cannot be edited takes text")
        if set(action_names(line)) & {"Increase", "Decrease"}:
            problems.append("the clock that cannot be edited offers %s" % action_names(line))

    if problems:
        print("FAILED:\n  " + "\n  ".join(problems))
        return 1
    print("The clock face reads and sets its time through AT-SPI")
    return 0


if __name__ == "__main__":
    sys.exit(main())
