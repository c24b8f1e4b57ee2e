"""WebKitGTK for the web page's tests and benchmark: Debian's WebKitWebDriver drives the
MiniBrowser of libwebkit2gtk-4.1-0 (run with --automation), through Selenium, on an Xvfb
display of its own: the WebKit layer of web/browser.py.

The page cannot write the clipboard here (WebKit refuses navigator.clipboard to a script
without a user's gesture), so the text to paste is put on the display's own clipboard with
xclip, as another program would, and Ctrl+V pastes it. A copy is read from the copy event's
data, since WebKit writes a no-break space to the display's clipboard as a space.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver

from browser import SeleniumBrowser, text

# The Xvfb server of the desktop windows' tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from display_session import Display  # noqa: E402

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
DRIVER = "/usr/bin/WebKitWebDriver"

# The resize of the browser's window to a client area of that size, as [width, height]
# after it.
CLIENT_SIZE = "return [document.documentElement.clientWidth, document.documentElement.clientHeight]"


def installed(locale):
    """Whether a locale ("el_GR.UTF-8") is installed on this machine."""
    listed = subprocess.run(["locale", "-a"], capture_output=True, encoding="utf-8").stdout.split()
    normal = locale.lower().replace("utf-8", "utf8")
    return normal in (name.lower() for name in listed)


def clipboard_text(code_units):
    """A text as a system's clipboard holds it: a lone surrogate as U+FFFD."""
    return text(code_units).encode("utf-16-le", "surrogatepass").decode("utf-16-le", "replace")


class WebKit(SeleniumBrowser):
    name = "webkit"
    least_width = 447
    cannot = {
        "right button": "WebKitWebDriver releases a right-button press as the left button (a "
                        "mouseup and a click with button 0), which no mouse does",
        "focus leaving the page": "MiniBrowser under automation has nothing outside the page to "
                                  "take the focus: Tab past the last control, or Shift+Tab "
                                  "before the first, comes round to the page's other end",
        "console": "WebKitWebDriver gives no log of the page's console",
        "accessibility tree": "WebKitWebDriver gives no accessibility tree",
        "installability": "only Chromium tells whether a page installs as an application",
        "phone": "MiniBrowser's window is never narrower than 447 CSS px, and WebKitWebDriver "
                 "emulates no device",
    }

    def __init__(self, width, height, language=None):
        self.display = Display(screen="1600x1200x24")
        self.home = tempfile.mkdtemp(prefix="quorvel-webkit-")
        # WebKitGTK takes the languages its user wants from the locale's environment (LANG;
        # LANGUAGE counts for nothing in the C locale): "el-GR" is the locale el_GR.UTF-8,
        # which need not be installed for that. Under C.UTF-8, navigator.languages is ["C"].
        locale = {"LANG": language.replace("-", "_") + ".UTF-8", "LANGUAGE": ""} if language else {}
        if language and not installed(locale["LANG"]):
            self.cannot = dict(self.cannot, language=f"WebKitGTK takes its languages from the "
                               f"locale, and {locale['LANG']} is not installed (locales-all)")
        self.environment = dict(os.environ, **locale, DISPLAY=self.display.name, HOME=self.home,
                                XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                                XDG_DATA_HOME=os.path.join(self.home, "data"),
                                XDG_CONFIG_HOME=os.path.join(self.home, "config"))
        for folder in ("cache", "data", "config"):
            os.makedirs(os.path.join(self.home, folder))
        options = webdriver.WebKitGTKOptions()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        saved = dict(os.environ)
        os.environ.update(self.environment)
        try:
            driver = webdriver.WebKitGTK(executable_path=DRIVER, options=options)
        except Exception:
            self.display.stop()
            shutil.rmtree(self.home, ignore_errors=True)
            raise
        finally:
            os.environ.clear()
            os.environ.update(saved)
        super().__init__(driver)
        self.resize(width, height)

    def close(self):
        try:
            self.driver.quit()
        finally:
            self.display.stop()
            shutil.rmtree(self.home, ignore_errors=True)

    def resize(self, width, height):
        # The window's size is its outer size: grown by what its frame and bars take.
        self.driver.set_window_size(width, height)
        got = self.driver.execute_script(CLIENT_SIZE)
        if got != [width, height]:
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer["width"] + width - got[0],
                                        outer["height"] + height - got[1])

    def click(self, selector, dx=0, dy=0):
        # WebKit counts the driver's quick clicks at one place as one multiple click, as it
        # counts a user's within GTK's double-click time: a single click waits that time out.
        super().click(selector, dx, dy)
        time.sleep(1.0)

    def put_on_clipboard(self, code_units):
        # xclip stays behind to hand the text over; the paste waits until the display's
        # clipboard holds it, rather than the text before.
        wanted = clipboard_text(code_units).encode("utf-8")
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=wanted, check=True,
                       env=self.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while self.clipboard() != wanted:
            if time.monotonic() > deadline:
                raise AssertionError("the display's clipboard did not take the text")
            time.sleep(0.05)

    def clipboard(self):
        return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                              env=self.environment).stdout

    def copy(self):
        # WebKit writes a no-break space to the display's clipboard as a plain space: what a
        # copy gave is read from the copy event's own data (see Browser.copy).
        return super().copy()

    def console_errors(self):
        return None

    def accessible(self, element_id):
        return None

    def installability_errors(self):
        return None


def open_browser(width, height, language=None):
    return WebKit(width, height, language)
