"""Chooses Typing in the Qt window of process PID on the accessibility bus, as a screen reader
user would, and types US_KEYS by their X key codes, one every 0.6 s: a capital is its key with
Shift, ":" is Shift+;, "!" is Escape, "|" a pause. Run by tests/qt/orca_check.sh.

    orca_drive.py PID US_KEYS"""
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
from quorvel_testing import greek  # noqa: E402


def find(node, predicate):
    if predicate(node):
        return node
    for index in range(node.childCount):
        child = node[index]
        found = child is not None and find(child, predicate)
        if found:
            return found
    return None


def main():
    pid, us_keys = int(sys.argv[1]), sys.argv[2]
    application = None
    for _ in range(50):
        application = next((a for a in pyatspi.Registry.getDesktop(0)
                            if a is not None and a.get_process_id() == pid), None)
        if application is not None:
            break
        time.sleep(0.2)
    subprocess.run(["xdotool", "search", "--pid", str(pid), "--onlyvisible", "windowactivate",
                    "--sync"], check=False)
    typing = find(application[0], lambda node: node.name == "Typing")
    action = typing.queryAction()
    for index in range(action.nActions):
        if action.getName(index) == "Toggle":
            action.doAction(index)
    time.sleep(2)
    for key in us_keys:
        if key == "|":
            time.sleep(1)
            continue
        print("key", key, flush=True)
        subprocess.run(["xdotool", "key", "Escape" if key == "!" else greek.x_keys(key)[0]],
                       check=True)
        time.sleep(0.6)
    time.sleep(2)


if __name__ == "__main__":
    main()
