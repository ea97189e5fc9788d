"""What the accessibility tests share of walking the AT-SPI desktop."""

import time

import pyatspi
from gi.repository import GLib


def descendants(node, depth=0):
    if node is None or depth > 16:
        return
    yield node
    for index in range(node.childCount):
        yield from descendants(node.getChildAtIndex(index), depth + 1)


def find(matches, timeout):
    """The first object on the desktop for which matches(node) holds, looked
    for until the timeout (None when there is none by then)."""
    deadline = time.monotonic() + timeout
    while True:
        pyatspi.clearCache()
        for node in descendants(pyatspi.Registry.getDesktop(0)):
            try:
                if matches(node):
                    return node
            except GLib.Error:
                pass  # an object that went away while we walked
        if time.monotonic() > deadline:
            return None
        time.sleep(0.2)
