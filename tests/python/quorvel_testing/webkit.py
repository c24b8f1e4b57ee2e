"""WebKitGTK for the web page's tests and benchmark: Debian's WebKitWebDriver drives the
MiniBrowser of libwebkit2gtk-4.1-0 (run with --automation), through Selenium, on an Xvfb
display of its own: the WebKit layer of browser.py.

The page cannot write the clipboard here (WebKit refuses navigator.clipboard to a script
without a user's gesture), so the text to paste is put on the display's own clipboard with
xclip, as another program would, and Ctrl+V pastes it. A copy is read from the copy event's
data, since WebKit writes a no-break space to the display's clipboard as a space.
"""
import os
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver

from quorvel_testing.browser import SeleniumBrowser, text

# The Xvfb server of the desktop windows' tests.
from quorvel_testing.display import Display, wait_until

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
    # A real window on a display, redrawn at each step, and a second's pause after a click.
    deadline_scale = 2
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
            # The browser may still be writing its caches into its home as it ends: the home
            # is removed once no program of it runs (xclip, which hands the clipboard over,
            # ends with the display), or it could come back in part.
            self.display.stop()
            try:
                wait_until(self.programs, lambda running: not running,
                           "the browser's programs to end", self.deadline)
            finally:
                shutil.rmtree(self.home, ignore_errors=True)

    def programs(self):
        """The process ids of the programs that run with this browser's home."""
        found, mark = [], f"HOME={self.home}".encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/environ", "rb") as environment:
                    if mark in environment.read().split(b"\0"):
                        found.append(int(pid))
            except OSError:
                continue
        return found

    def client_size(self):
        return self.driver.execute_script(CLIENT_SIZE)

    def resize(self, width, height):
        # The window's size is its outer size: grown by what its frame and bars take. The
        # page is laid out for a new size some time after the window takes it: the size it
        # had is read until it has changed, if the window did, and reads the same twice,
        # before the window is corrected from it.
        before, outer_before = self.client_size(), self.driver.get_window_size()
        self.driver.set_window_size(width, height)

        def twice():
            """The page's client size twice, a moment apart, and the window's outer size."""
            first = self.client_size()
            time.sleep(0.1)
            return first, self.client_size(), self.driver.get_window_size()

        def laid_out(seen):
            first, second, outer = seen
            return first == second and (second != before or outer == outer_before)
        got = wait_until(twice, laid_out,
                         f"the page laid out anew after the window was set to {width}x{height}",
                         self.deadline)[1]
        # The window is never narrower than its least width.
        wanted = [max(width, self.least_width), height]
        if got != wanted:
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer["width"] + wanted[0] - got[0],
                                        outer["height"] + wanted[1] - got[1])
            wait_until(self.client_size, lambda size: size == wanted,
                       f"a client area of {wanted[0]}x{wanted[1]}", self.deadline)

    def click(self, selector, dx=0, dy=0):
        # WebKit counts the driver's quick clicks at one place as one multiple click, as it
        # counts a user's within GTK's double-click time: a single click waits that time out.
        super().click(selector, dx, dy)
        time.sleep(1.0)

    def put_on_clipboard(self, code_units):
        # xclip stays behind to hand the text over; the paste waits until the display's
        # clipboard holds it, rather than the text before.
        self.put_on_clipboard_bytes(clipboard_text(code_units).encode("utf-8"))

    def put_long_on_clipboard(self, part, length):
        # The page may not write the clipboard here: the display's is given the text.
        self.put_on_clipboard_bytes((part * (length // len(part) + 1))[:length].encode("utf-8"))

    def put_on_clipboard_bytes(self, wanted):
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=wanted, check=True,
                       env=self.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(self.clipboard, lambda held: held == wanted,
                   "the display's clipboard to take the text", self.deadline)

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
