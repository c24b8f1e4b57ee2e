"""Debian's firefox-esr for the web page's tests and benchmark, driven over WebDriver BiDi by
npm's puppeteer-core (installed by scripts/install-node-tools.sh; Debian has no geckodriver),
through firefox_bridge.mjs (beside it) run by node: the Firefox layer of browser.py.

Firefox runs headless in a profile of its own, with its clipboard open to the page's scripts
(a testing preference), so that a paste goes through the clipboard as a user's does.
"""
import json
import os
import shutil
import subprocess
import tempfile

from quorvel_testing.browser import CENTRE_OF, Browser, write_clipboard

HERE = os.path.dirname(os.path.abspath(__file__))
MODULES = os.environ.get(
    "QUORVEL_NODE_MODULES",
    os.path.join(HERE, "..", "..", "..", "build", "node-tools", "node_modules"))

# Key names as puppeteer knows them.
KEYS = {"a": "KeyA", "c": "KeyC", "v": "KeyV"}


class Firefox(Browser):
    name = "firefox"
    cannot = {
        "focus leaving the page": "headless Firefox driven over WebDriver BiDi leaves the focus "
                                  "on the last control when Tab goes past it",
        "accessibility tree": "puppeteer-core gives no accessibility tree over WebDriver BiDi",
        "installability": "only Chromium tells whether a page installs as an application",
    }

    def __init__(self, width, height, language=None):
        # A home of its own, removed at the end: Firefox keeps crash reports, pings and a
        # downloads folder in the home whatever its profile, and GTK its settings' cache.
        self.home = tempfile.mkdtemp(prefix="quorvel-firefox-")
        environment = dict(os.environ, HOME=self.home,
                           XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                           XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                           XDG_DATA_HOME=os.path.join(self.home, ".local", "share"))
        # The languages its user wants: intl.accept_languages, Firefox's own without one.
        self.process = subprocess.Popen(
            [os.environ.get("QUORVEL_NODE", "node"), os.path.join(HERE, "firefox_bridge.mjs"),
             os.path.abspath(MODULES)] + ([language] if language else []),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, encoding="utf-8", env=environment)
        ready = self.process.stdout.readline()
        if not ready:
            self.process.wait()
            shutil.rmtree(self.home, ignore_errors=True)
            raise RuntimeError("firefox-esr did not start under puppeteer-core")
        self.resize(width, height)

    def call(self, op, **request):
        self.process.stdin.write(json.dumps({"op": op, **request}) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the Firefox bridge ended")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(answer["error"])
        return answer["value"]

    def close(self):
        try:
            self.call("close")
        except (RuntimeError, OSError, ValueError):
            pass
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdin.close()
        self.process.stdout.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def open(self, url):
        self.call("goto", url=url)

    def reload(self):
        self.call("reload")

    def title(self):
        return self.call("title")

    def script(self, body, *args):
        return self.call("script", body=body, args=list(args), **{"async": False})

    def async_script(self, body, *args):
        return self.call("script", body=body, args=list(args), **{"async": True})

    def pointer(self, steps):
        moves = []
        at = getattr(self, "_at", [0, 0])
        for step in steps:
            if step[0] == "move":
                centre = self.script(CENTRE_OF, step[1])
                if centre is None:
                    raise AssertionError(f"no element {step[1]}")
                at = [centre[0] + step[2], centre[1] + step[3]]
                moves.append(["move", *at])
            elif step[0] == "by":
                at = [at[0] + step[1], at[1] + step[2]]
                moves.append(["move", *at])
            else:
                moves.append(list(step))
        # A press and release repeated at one place is one multiple click.
        for at_step in range(len(moves) - 3):
            if [m[0] for m in moves[at_step:at_step + 4]] == ["down", "up", "down", "up"] and \
                    len({m[1] for m in moves[at_step:at_step + 4]}) == 1:
                moves[at_step:at_step + 4] = [["click", moves[at_step][1], 2]]
                break
        self._at = at
        self.call("pointer", steps=moves)

    def key(self, name, ctrl=False, shift=False):
        held = [key for key, down in (("Control", ctrl), ("Shift", shift)) if down]
        key = KEYS.get(name, name)
        self.call("keys", steps=[["down", k] for k in held] + [["down", key], ["up", key]]
                  + [["up", k] for k in reversed(held)])

    def type(self, text):
        self.call("keys", steps=[["type", text]])

    def put_on_clipboard(self, code_units):
        write_clipboard(self.async_script, code_units)

    def copy(self):
        self.put_on_clipboard([])
        self.key("c", ctrl=True)
        return self.async_script(
            "const done = arguments[0]; navigator.clipboard.readText().then((t) =>"
            " done(Array.from({length: t.length}, (_, i) => t.charCodeAt(i))), String)")

    def resize(self, width, height):
        self.call("viewport", width=width, height=height)

    def phone(self, width, height, scale):
        # WebDriver BiDi sets the viewport and the pixel ratio; Firefox has no touch emulation
        # there, so the page is laid out as on the phone, for a mouse.
        self.call("viewport", width=width, height=height, scale=scale)
        return True

    def console_errors(self):
        return self.call("errors")

    def accessible(self, element_id):
        return None

    def installability_errors(self):
        return None


def open_browser(width, height, language=None):
    return Firefox(width, height, language)
