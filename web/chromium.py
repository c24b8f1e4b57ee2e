"""Debian's headless Chromium, driven through chromedriver by Selenium, for the web page's tests
and benchmark, with the page's folder served on 127.0.0.1 by web/serve.py.

Chromium runs as root here, without a sandbox, in a fresh profile each time, and is kept from
its own traffic to the network (updates, sync, background requests): this machine's network
is closed, and those connections would only be refused.
"""
import contextlib
import json
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--no-default-browser-check", "--disable-extensions",
         "--force-color-profile=srgb", "--lang=en-US"]


@contextlib.contextmanager
def chromium(width, height):
    """A browser whose page has a client area of `width` x `height` CSS pixels at 96 dpi,
    logging its console and its network events; closed and its profile removed at the end."""
    profile = tempfile.mkdtemp(prefix="quorvel-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in FLAGS:
        options.add_argument(flag)
    options.add_argument("--user-data-dir=" + profile)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": 1,
                                "mobile": False})
        # The page may write the clipboard, as a user copying text would, for a real paste.
        driver.execute_cdp_cmd("Browser.grantPermissions",
                               {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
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


def paste(driver, code_units):
    """Pastes a text (as UTF-16 code units) into the focused element with Ctrl+V, through the
    browser's clipboard, as a user does: one change of the element. The clipboard holds a
    lone surrogate as U+FFFD, as a system's clipboard would."""
    driver.execute_async_script(
        "const done = arguments[1]; let text = '';"
        "for (let i = 0; i < arguments[0].length; i += 8192)"
        "  text += String.fromCharCode.apply(null, arguments[0].slice(i, i + 8192));"
        "navigator.clipboard.writeText(text).then(done, (error) => done(String(error)));",
        code_units)
    press(driver, "v", "KeyV", 86, modifiers=2, commands=["paste"])


def network_requests(driver):
    """The URL of every request the page has sent since the last call, failed ones too."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def units(text):
    """A text as a list of UTF-16 code units: JSON between the test and the browser cannot
    carry a lone surrogate through UTF-8, a list of numbers can."""
    data = text.encode("utf-16-le", "surrogatepass")
    return [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]


def text(code_units):
    """The text of a list of UTF-16 code units (see units)."""
    return b"".join(unit.to_bytes(2, "little") for unit in code_units).decode(
        "utf-16-le", "surrogatepass")
