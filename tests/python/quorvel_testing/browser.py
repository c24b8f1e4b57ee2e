"""What the web page's tests and benchmark ask of a browser, the same for every engine: one
small layer per engine beside it (chromium.py, firefox.py, webkit.py) does it with that
engine's own driver.

A browser here loads the page, runs scripts in it, moves and presses the mouse, presses keys
and types, pastes through its clipboard, and sets the size of its page's client area. Where
an engine's driver cannot do a thing, its layer says why in `cannot`, and the step that needs
it is skipped with that reason; nothing else is.

Texts that may hold lone surrogates cross between Python and the page as lists of UTF-16 code
units (units, text): JSON through UTF-8 cannot carry a lone surrogate, a list of numbers can.
"""
import importlib

# The tests' one deadline for a wait (display.py).
from quorvel_testing.display import DEADLINE

ENGINES = ("chromium", "firefox", "webkit")

# Where an element's centre is in the page's client area (after scrolling it into view), as
# [x, y]; null for no such element.
CENTRE_OF = """
const element = document.querySelector(arguments[0]);
if (!element) return null;
element.scrollIntoView({block: 'nearest', inline: 'nearest'});
const box = element.getBoundingClientRect();
return [box.left + box.width / 2, box.top + box.height / 2];
"""


def write_clipboard(async_script, code_units):
    """Writes a text (as UTF-16 code units) to the clipboard through the page's own clipboard
    call; `async_script(script, *arguments)` runs a script that ends by calling its last
    argument."""
    error = async_script(
        "const done = arguments[1]; let text = '';"
        "for (let i = 0; i < arguments[0].length; i += 8192)"
        "  text += String.fromCharCode.apply(null, arguments[0].slice(i, i + 8192));"
        "navigator.clipboard.writeText(text).then(() => done(null), (e) => done(String(e)));",
        code_units)
    if error:
        raise AssertionError(f"the clipboard was not written: {error}")


# Every request the page made, as the page itself saw it: its own address and each resource.
REQUESTS = """
return [location.href].concat(performance.getEntriesByType('resource').map((e) => e.name));
"""

# What a copy in the page put on the clipboard, as the copy event left it: set up before the
# copy, read after it. The page's own handler writes clipboardData; where it leaves the copy to
# the browser, the browser copies the selection.
FOLLOW_COPY = """
window.quorvelCopied = null;
addEventListener('copy', (event) => {
  const data = event.clipboardData && event.defaultPrevented
    ? event.clipboardData.getData('text/plain') : String(getSelection());
  window.quorvelCopied = Array.from({length: data.length}, (_, i) => data.charCodeAt(i));
}, {once: true});
"""


def units(text):
    """A text as a list of UTF-16 code units."""
    data = text.encode("utf-16-le", "surrogatepass")
    return [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]


def text(code_units):
    """The text of a list of UTF-16 code units (see units)."""
    return b"".join(unit.to_bytes(2, "little") for unit in code_units).decode(
        "utf-16-le", "surrogatepass")


class Browser:
    """The calls every engine's layer answers. Pointer steps: ("move", selector, dx, dy), to
    an element's centre and `dx`, `dy` CSS pixels on; ("by", dx, dy); ("down", button);
    ("up", button), with buttons 0 left, 2 right. Keys by their DOM names: "a", "Delete",
    "End", "Escape", "Tab"; `ctrl` and `shift` hold Control and Shift down around it."""

    name = ""
    # What this engine's driver cannot do: a step's name and the reason it is skipped.
    cannot = {}
    # The narrowest page the driver can make (its window's least width).
    least_width = 0
    # How many times the tests' deadline a wait on this engine is given.
    deadline_scale = 1

    @property
    def deadline(self):
        """How long a wait on this engine's page is given, in seconds."""
        return DEADLINE * self.deadline_scale

    def close(self):
        raise NotImplementedError

    def open(self, url):
        raise NotImplementedError

    def reload(self):
        raise NotImplementedError

    def title(self):
        return self.script("return document.title")

    def script(self, body, *args):
        """Runs a function body that reads `arguments` and returns its value."""
        raise NotImplementedError

    def async_script(self, body, *args):
        """As script, the body calling its last argument with the value."""
        raise NotImplementedError

    def pointer(self, steps):
        raise NotImplementedError

    def key(self, name, ctrl=False, shift=False):
        raise NotImplementedError

    def type(self, text):
        raise NotImplementedError

    def put_on_clipboard(self, code_units):
        """Puts a text on the clipboard, as a user copying it elsewhere would."""
        raise NotImplementedError

    def put_long_on_clipboard(self, part, length):
        """Puts `part` (a text without surrogates) repeated to `length` code units on the
        clipboard: a text of millions of units, too large to hand the page as a list of
        units, is made in the page."""
        error = self.async_script(
            "const done = arguments[2]; let text = arguments[0];"
            "while (text.length < arguments[1]) text += text;"
            "navigator.clipboard.writeText(text.slice(0, arguments[1]))"
            "  .then(() => done(null), (e) => done(String(e)));", part, length)
        if error:
            raise AssertionError(f"the clipboard was not written: {error}")

    def resize(self, width, height):
        """The page's client area `width` x `height` CSS pixels, one device pixel each."""
        raise NotImplementedError

    def phone(self, width, height, scale):
        """The page as on a phone of `width` x `height` CSS pixels held upright, `scale`
        device pixels to the CSS pixel, with touch. False where the driver cannot."""
        return False

    def console_errors(self):
        """What failed in the page's console (a failed request, a script error, a refused
        policy) since the last call."""
        raise NotImplementedError

    def accessible(self, element_id):
        """What the engine's accessibility tree says of an element (see chromium.py)."""
        raise NotImplementedError

    def requests(self):
        """The URL of every request the page has sent, failed ones too."""
        return self.script(REQUESTS)

    def installability_errors(self):
        raise NotImplementedError

    # Built on the calls above.
    def click(self, selector, dx=0, dy=0):
        self.pointer([("move", selector, dx, dy), ("down", 0), ("up", 0)])

    def paste(self, code_units):
        """Pastes a text into the focused element with Ctrl+V through the clipboard, as a
        user does: one change of the element. The clipboard holds a lone surrogate as U+FFFD,
        as a system's clipboard would."""
        self.put_on_clipboard(code_units)
        self.key("v", ctrl=True)

    def copy(self):
        """Ctrl+C, and what it put on the clipboard (as units)."""
        self.script(FOLLOW_COPY)
        self.key("c", ctrl=True)
        return self.script("return window.quorvelCopied")


def open_browser(engine, width, height, language=None):
    """A fresh browser of `engine` whose page has a client area of `width` x `height` CSS
    pixels; close() ends it and removes its profile. Its user wants `language` (a language tag
    such as "el-GR"), or, for None, what the engine takes from this system."""
    return importlib.import_module(f"quorvel_testing.{engine}").open_browser(width, height,
                                                                             language)


class SeleniumBrowser(Browser):
    """What Chromium's and WebKit's layers share: a driver that speaks WebDriver through
    Selenium."""

    KEYS = {"Delete": "\ue017", "End": "\ue010", "Escape": "\ue00c", "Tab": "\ue004",
            "Enter": "\ue007",
            "Control": "\ue009", "Shift": "\ue008"}

    def __init__(self, driver):
        self.driver = driver

    def open(self, url):
        self.driver.get(url)

    def reload(self):
        self.driver.refresh()

    def script(self, body, *args):
        return self.driver.execute_script(body, *args)

    def async_script(self, body, *args):
        return self.driver.execute_async_script(body, *args)

    def pointer(self, steps):
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        from selenium.webdriver.common.actions.mouse_button import MouseButton
        buttons = {0: MouseButton.LEFT, 2: MouseButton.RIGHT}
        actions = ActionBuilder(self.driver)
        for step in steps:
            if step[0] == "move":
                _, selector, dx, dy = step
                if self.script(CENTRE_OF, selector) is None:
                    raise AssertionError(f"no element {selector}")
                element = self.driver.find_element("css selector", selector)
                actions.pointer_action.move_to(element, dx, dy)
            elif step[0] == "by":
                actions.pointer_action.move_by(step[1], step[2])
            elif step[0] == "down":
                actions.pointer_action.pointer_down(buttons[step[1]])
            elif step[0] == "up":
                actions.pointer_action.pointer_up(buttons[step[1]])
        actions.perform()

    def type(self, text):
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).send_keys(text).perform()

    def key(self, name, ctrl=False, shift=False):
        from selenium.webdriver.common.action_chains import ActionChains
        chain = ActionChains(self.driver)
        held = [self.KEYS[k] for k, down in (("Control", ctrl), ("Shift", shift)) if down]
        for key in held:
            chain.key_down(key)
        chain.send_keys(self.KEYS.get(name, name))
        for key in reversed(held):
            chain.key_up(key)
        chain.perform()
