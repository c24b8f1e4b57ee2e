"""Debian's headless Chromium, driven through chromedriver by Selenium, for the web page's
tests and benchmark: the Chromium layer of browser.py, with Chromium's own DevTools calls
for keys (with the editing commands a platform binds to them), emulation, permissions, the
accessibility tree and the network log.

Chromium runs as root here, without a sandbox, in a fresh profile each time, and is kept from
its own traffic to the network (updates, sync, background requests): this machine's network
is closed, and those connections would only be refused.
"""
import contextlib
import json
import os
import shutil
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

from quorvel_testing import browser
from quorvel_testing.browser import SeleniumBrowser

FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--no-default-browser-check", "--disable-extensions",
         "--force-color-profile=srgb", "--lang=en-US"]

# A key by its DOM name: its code, its Windows key code and the editing command a platform
# binds to it with Control held (and without).
KEYS = {
    "a": ("KeyA", 65, ["selectAll"], []),
    "c": ("KeyC", 67, ["copy"], []),
    "v": ("KeyV", 86, ["paste"], []),
    "Delete": ("Delete", 46, ["deleteWordForward"], ["deleteForward"]),
    "End": ("End", 35, ["moveToEndOfDocument"], ["moveToEndOfLine"]),
    "Escape": ("Escape", 27, [], []),
    "Tab": ("Tab", 9, [], []),
    "Enter": ("Enter", 13, [], ["insertNewline"]),
}


def start(width, height, language=None):
    """A Chromium whose page has a client area of `width` x `height` CSS pixels at 96 dpi,
    logging its console and its network events, and its profile's folder. Its user wants
    `language` (a language tag), or what Chromium takes from the system. Everything Chromium
    writes, its crash reports included, goes into that folder: it is given a home there too,
    since it keeps a crash folder in the home's configuration even with a profile of its own."""
    profile = tempfile.mkdtemp(prefix="quorvel-chromium-")
    home = os.path.join(profile, "home")
    os.makedirs(home)
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_CACHE_HOME=os.path.join(home, ".cache"))
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in FLAGS:
        options.add_argument(flag)
    if language:
        options.add_argument("--lang=" + language)
        options.add_argument("--accept-lang=" + language)
    options.add_argument("--user-data-dir=" + os.path.join(profile, "data"))
    options.add_argument("--crash-dumps-dir=" + os.path.join(profile, "crashes"))
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    try:
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver", env=environment),
                                  options=options)
    except Exception:
        shutil.rmtree(profile, ignore_errors=True)
        raise
    emulate(driver, width, height)
    # The page may write the clipboard, as a user copying text would, for a real paste.
    driver.execute_cdp_cmd("Browser.grantPermissions",
                           {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    return driver, profile


def emulate(driver, width, height, scale=1, mobile=False):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": scale,
                            "mobile": mobile})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                           {"enabled": mobile, "maxTouchPoints": 5 if mobile else 1})


@contextlib.contextmanager
def chromium(width, height):
    """A Selenium driver of a fresh Chromium (see start); closed and its profile removed at
    the end."""
    driver, profile = start(width, height)
    try:
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def press(driver, key, code, key_code, modifiers=0, commands=()):
    """One key pressed and released as the keyboard sends it; `commands` are the editing
    commands the platform would bind to it (Ctrl+V: paste)."""
    event = {"key": key, "code": code, "windowsVirtualKeyCode": key_code, "modifiers": modifiers}
    driver.execute_cdp_cmd("Input.dispatchKeyEvent",
                           {"type": "keyDown", **event, "commands": list(commands)})
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", **event})


def write_clipboard(driver, code_units):
    browser.write_clipboard(driver.execute_async_script, code_units)


def paste(driver, code_units):
    """Pastes a text (as UTF-16 code units) into the focused element with Ctrl+V, through the
    browser's clipboard, as a user does."""
    write_clipboard(driver, code_units)
    press(driver, "v", "KeyV", 86, modifiers=2, commands=["paste"])


def network_requests(driver):
    """The URL of every request the page has sent since the last call, failed ones too."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


class Chromium(SeleniumBrowser):
    name = "chromium"
    cannot = {}

    def __init__(self, width, height, language=None):
        driver, self.profile = start(width, height, language)
        super().__init__(driver)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def key(self, name, ctrl=False, shift=False):
        code, key_code, with_control, alone = KEYS.get(name, (None, None, [], []))
        if code is None:
            return super().key(name, ctrl, shift)
        press(self.driver, name, code, key_code, modifiers=(2 if ctrl else 0) | (8 if shift else 0),
              commands=with_control if ctrl else alone)

    def put_on_clipboard(self, code_units):
        write_clipboard(self.driver, code_units)

    def resize(self, width, height):
        emulate(self.driver, width, height)

    def phone(self, width, height, scale):
        emulate(self.driver, width, height, scale, mobile=True)
        return True

    def console_errors(self):
        return [entry["message"] for entry in self.driver.get_log("browser")
                if entry["level"] == "SEVERE"]

    def accessible(self, element_id):
        """Role, name, description, whether it is pressed, read-only, multi-line and
        focusable, from Chromium's accessibility tree."""
        cdp = self.driver.execute_cdp_cmd
        document = cdp("DOM.getDocument", {})["root"]["nodeId"]
        node = cdp("DOM.querySelector",
                   {"nodeId": document, "selector": "#" + element_id})["nodeId"]
        found = cdp("Accessibility.getPartialAXTree",
                    {"nodeId": node, "fetchRelatives": False})["nodes"]
        node = next(n for n in found if not n.get("ignored"))
        properties = {p["name"]: p["value"]["value"] for p in node.get("properties", [])}
        return {"role": node["role"]["value"], "name": node.get("name", {}).get("value", ""),
                "description": node.get("description", {}).get("value", ""),
                "pressed": properties.get("pressed"), "readonly": properties.get("readonly", False),
                "multiline": properties.get("multiline", False),
                "focusable": properties.get("focusable", False)}

    def requests(self):
        return network_requests(self.driver) + super().requests()

    def installability_errors(self):
        errors = self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        return errors["installabilityErrors"]

    def copy(self):
        # Through the real clipboard, which Chromium lets the page read.
        self.script("navigator.clipboard.writeText('')")
        self.script("window.quorvelCopied = null")
        self.key("c", ctrl=True)
        # Until the copy shows on the clipboard, or the deadline; what it last held then.
        end = time.monotonic() + self.deadline
        while True:
            copied = self.async_script(
                "const done = arguments[0]; navigator.clipboard.readText().then((t) =>"
                " done(Array.from({length: t.length}, (_, i) => t.charCodeAt(i))), String)")
            if copied or time.monotonic() > end:
                return copied
            time.sleep(0.05)


def open_browser(width, height, language=None):
    return Chromium(width, height, language)
