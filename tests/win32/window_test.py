#!/usr/bin/env python3
"""The Windows window under Wine, driven as a user drives it.

Each test starts quorvel.exe on an Xvfb display of this test's own, clicks and types with
xdotool (real X input, which Wine turns into window messages), pastes through Wine's
clipboard, and reads the controls back from outside with win32_probe.exe (WM_GETTEXT and
friends). Every wait is for a condition, with a deadline.
"""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from quorvel_testing.display import (DEADLINE, Program, parse_options, run_tests_on_display,
                                     start, wait_for, wait_until, wine_environment)
from quorvel_testing import greek
from quorvel_testing.greek import encoded

# What Active Accessibility calls the kinds of controls, and the states tested here.
ROLE_TEXT, ROLE_PUSHBUTTON, ROLE_CHECKBUTTON, ROLE_RADIOBUTTON = 0x2A, 0x2B, 0x2C, 0x2D
STATE_FOCUSED, STATE_CHECKED, STATE_READONLY, STATE_FOCUSABLE = 0x4, 0x10, 0x40, 0x100000

# The keys with a role, by their indexes in the keyboard's rows.
SHIFT, TONOS, BACKSPACE, SPACE = 26, 27, 28, 25
HTML_SAMPLE = "Paste HTML code like: &#919; &#950;&#969;&#942;  here..."
# A number text of ten thousand digits, and the error box that quotes it by its two ends:
# 127 characters of the message's start and 128 of its end.
LONG_BAD_NUMBER = "&#1" + "0" * 10000 + "x;"
LONG_BAD_NUMBER_MESSAGE = ("''1" + "0" * 124 + "\u2026" + "0" * 96 +
                           "x'' is not a valid integer value.")

# Wine gives the user one UI language, that of the locale (see wine_environment); C gives
# en-US, as Windows has no C locale, and so the window's English texts. Russian is one of the
# window's own languages: the tests run under it to check the window's own texts.
OWN_TEXTS_LOCALE = "ru_RU.UTF-8"
# Each LANG, and the language whose texts the window shows under it ("ru", its own).
LANGUAGES = [(OWN_TEXTS_LOCALE, "ru"), ("C", "en"), ("en_US.UTF-8", "en"), ("el_GR.UTF-8", "el")]

options = None


def decoded(text):
    """The units that the decimal references of `text` name, each its number modulo 65536."""
    units = b"".join((int(number) % 65536).to_bytes(2, "little")
                     for number in re.findall(r"&#(\d+);", text))
    return units.decode("utf-16-le", "surrogatepass")


def win32_box_holds(text):
    """A multi-line edit control's form of a text: every line break CR LF, U+2400 for U+0000."""
    text = re.sub("\r\n|[\r\n\u2028\u2029]", "\r\n", text)
    return text.replace("\0", "\u2400")


class Wine:
    """The test's own Wine prefix on that display, and the probe that reads the window."""

    def __init__(self, display):
        self.env = wine_environment(options.prefix, display, OWN_TEXTS_LOCALE)
        # Made once, quietly, by the same script that runs the other Windows tests.
        subprocess.run([options.wine_run, "--prefix", options.prefix, options.probe],
                       stdin=subprocess.DEVNULL, check=True, env=os.environ)
        # That run had no display; its Wine session must end before ours starts with one.
        subprocess.run(["wineserver", "-w"], env=self.env, check=True)
        if options.dpi != "96":
            # The screen's dpi, as a Windows user sets it, read when the session starts.
            # Its output through a file: the prefix's server, which it may start, would hold
            # a pipe open.
            with tempfile.TemporaryFile() as output:
                added = subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop",
                                        "/v", "LogPixels", "/t", "REG_DWORD", "/d", options.dpi,
                                        "/f"], env=self.env, stdout=output, stderr=output)
                if added.returncode != 0:
                    output.seek(0)
                    raise RuntimeError(f"reg add LogPixels: exit code {added.returncode}, "
                                       f"{output.read().decode('utf-8', errors='replace')}")
            subprocess.run(["wineserver", "-w"], env=self.env, check=True)
        # Watched by every wait of every test, as long as the tests run.
        self.probe = Program(["wine", options.probe], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, text=True, encoding="utf-8", env=self.env)
        # The identifiers of the controls and keys, which do not change.
        self.names = self.ask(f"describe 0 0 0 {options.dpi}")

    def ask(self, command):
        self.probe.stdin.write(command + "\n")
        self.probe.stdin.flush()
        answer = self.probe.stdout.readline()
        if not answer:
            self.probe.wait(timeout=DEADLINE)
            raise AssertionError(f"the probe ended with exit code {self.probe.returncode} on "
                                 f"{command!r}: {self.probe.stderr_text()}")
        return json.loads(answer)

    def describe(self, width, height, output_height=None, language="ru"):
        """What the window's description says for a client area of this size at the test's
        dpi, with Out_Memo at its designed height unless told, in the language given."""
        if output_height is None:
            output_height = self.names["designedOutputHeight"]
        return self.ask(f"describe {width} {height} {output_height} {options.dpi} {language}")

    def stop(self):
        try:
            self.probe.stdin.close()
            self.probe.wait(timeout=DEADLINE)
        finally:
            self.probe.end()
            subprocess.run(["wineserver", "-k"], env=self.env, check=False)


class WindowTest(unittest.TestCase):
    """A fresh quorvel.exe per test, closed with Alt+F4 at its end."""

    def setUp(self):
        self.start_app()

    def start_app(self, locale=OWN_TEXTS_LOCALE, program=None, environment=None,
                  stderr=None):
        self.last_click = (None, 0.0)
        self.assertFalse(wine.ask("state")["found"], "a window of an earlier test is still open")
        streams = {} if stderr is None else {"stderr": stderr}
        self.app = start(self, ["wine", program or options.window],
                         env=dict(wine.env, LANG=locale, **(environment or {})),
                         stdout=subprocess.DEVNULL, **streams)
        self.addCleanup(self.stop_app)
        self.state = wait_for(lambda: self.ready(), "the window to open")
        # Shown for Windows is not yet mapped for X: input before that would go astray.
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Quorvel$"],
                       env=wine.env, check=True, timeout=DEADLINE, stdout=subprocess.DEVNULL)

    def ready(self):
        state = wine.ask("state")
        return state if state["found"] and state["shown"] else None

    def stop_app(self):
        if self.app.poll() is None:
            self.app.kill()
            self.app.wait()

    # Looking.
    def refresh(self):
        self.state = wine.ask("state")
        return self.state

    def id_of(self, name_or_key):
        if isinstance(name_or_key, str):
            return wine.names["controls"][name_or_key]["id"]
        return wine.names["firstKeyId"] + name_or_key

    def control(self, name_or_key):
        wanted = self.id_of(name_or_key)
        for control in self.state["controls"]:
            if control["id"] == wanted:
                return control
        return None

    def text(self, name):
        return self.control(name)["text"]

    def wait_text(self, name, expected):
        def read():
            self.refresh()
            return self.text(name)
        try:
            wait_until(read, lambda text: text == expected, f"{name} to hold {expected!r}")
        except AssertionError:
            self.assertEqual(self.text(name), expected)

    def keys(self):
        first = self.id_of(0)
        return [c for c in self.state["controls"] if c["id"] >= first]

    # Acting, through the X server.
    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *map(str, arguments)], env=wine.env, check=True)

    def centre(self, name_or_key):
        left, top, width, height = self.control(name_or_key)["screen"]
        return left + width // 2, top + height // 2

    def click(self, name_or_key, button=1, repeat=1):
        # Two clicks on one control within the double-click time are a double-click: a click
        # meant on its own waits that time out.
        if self.last_click[0] == name_or_key:
            rest = (self.last_click[1] + self.state["doubleClickTime"] / 1000 + 0.05
                    - time.monotonic())
            if rest > 0:
                time.sleep(rest)
        x, y = self.centre(name_or_key)
        self.xdotool("mousemove", x, y, "click", "--repeat", repeat, "--delay", 40, button)
        self.last_click = (name_or_key, time.monotonic())

    def press_keys(self, *keys):
        self.xdotool("key", "--delay", 20, *keys)

    def paste(self, text):
        units = text.encode("utf-16-le")
        hex_units = " ".join(f"{int.from_bytes(units[i:i + 2], 'little'):04x}"
                             for i in range(0, len(units), 2))
        self.assertTrue(wine.ask("clip " + hex_units)["ok"])
        self.press_keys("ctrl+v")

    def accessible(self):
        """Each control and key as a screen reader sees it, by its name or index."""
        seen = wine.ask("accessible")
        named = {name: seen.get(str(control["id"]))
                 for name, control in wine.names["controls"].items()}
        named.update({key: seen.get(str(self.id_of(key)))
                      for key in range(29) if str(self.id_of(key)) in seen})
        return named

    def press_accessibly(self, name_or_key):
        self.assertTrue(wine.ask(f"press {self.id_of(name_or_key)}")["ok"])

    def select(self, name, start, end):
        self.assertTrue(wine.ask(f"select {self.id_of(name)} {start} {end}")["ok"])

    def choose(self, radio_button):
        self.click(radio_button)
        wait_for(lambda: not self.refresh_control("GroupBox1")["shown"], "the mode group to go")

    def refresh_control(self, name):
        self.refresh()
        return self.control(name)

    def close_and_check_exit(self):
        x, y = self.centre("Out_Memo")
        self.xdotool("mousemove", x, y)
        self.press_keys("alt+F4")
        self.assertEqual(self.app.wait(timeout=DEADLINE), 0)
        self.assertFalse(wine.ask("state")["found"])

    # The tests.
    def assert_places(self, description, names):
        """Each named control stands where the description puts it."""
        for name in names:
            self.assertEqual(self.control(name)["client"],
                             description["controls"][name]["client"], name)

    def test_opens_with_the_mode_choice_centred_on_the_desktop(self):
        state = self.state
        width, height = state["clientSize"]
        description = wine.describe(width, height)
        controls = description["controls"]
        self.assertEqual(state["title"], description["caption"])
        self.assertEqual({name: self.control(name)["shown"] for name in controls},
                         {name: control["shown"] for name, control in controls.items()})
        for name in ("GroupBox1", "RadioButton1", "RadioButton2", "RadioButton3"):
            self.assertEqual(self.text(name), controls[name]["caption"])
        self.assertEqual([self.control(f"RadioButton{n}")["checked"] for n in (1, 2, 3)], [0, 0, 0])
        self.assertEqual(self.text("Out_Memo"), "")
        # The client area of the layout, or more where the outer minimum asks it.
        outer_left, outer_top, outer_width, outer_height = state["outer"]
        designed, minimum = description["designedClient"], description["minimumOuter"]
        self.assertGreaterEqual((width, height, outer_width, outer_height), (*designed, *minimum))
        self.assertTrue(width == designed[0] or outer_width == minimum[0], state)
        self.assert_places(description, controls)
        desktop_left, desktop_top, desktop_width, desktop_height = state["desktop"]
        self.assertAlmostEqual(outer_left, desktop_left + (desktop_width - outer_width) // 2,
                               delta=1)
        self.assertAlmostEqual(outer_top, desktop_top + (desktop_height - outer_height) // 2,
                               delta=1)
        self.close_and_check_exit()

    def test_the_splitter_resizes_out_memo_within_its_limits(self):
        width, height = self.state["clientSize"]
        description = wine.describe(width, height)
        least, most = description["outputRange"]
        rows = [
            # name, how far the bar is dragged, Out_Memo's height afterwards
            ("up", -30, description["designedOutputHeight"] + 30),
            ("down past the minimum", 500, least),
            ("up past the most it leaves In_Memo", -500, most),
        ]
        for name, distance, output_height in rows:
            with self.subTest(name):
                x, y = self.centre("Splitter1")
                self.xdotool("mousemove", x, y, "mousedown", 1, "mousemove", x, y + distance // 2,
                             "mousemove", x, y + distance, "mouseup", 1)
                expected = wine.describe(width, height, output_height)["controls"]
                # The boxes move one after the other: wait for all of them.

                def settled():
                    self.refresh()
                    return all(self.control(name)["client"] == expected[name]["client"]
                               for name in ("Out_Memo", "Splitter1", "In_Memo"))
                try:
                    wait_for(settled, f"Out_Memo {output_height} high, below the splitter")
                except AssertionError:
                    self.assert_places({"controls": expected}, ("Out_Memo", "Splitter1", "In_Memo"))
                    raise
        self.close_and_check_exit()

    def test_copy_paste_encodes_each_change_and_the_first_click_empties_both_boxes(self):
        self.choose("RadioButton1")
        self.assertTrue(self.control("In_Memo")["shown"])
        self.assertEqual(self.control("RadioButton1")["checked"], 1)
        self.assertEqual(self.state["focus"], self.id_of("In_Memo"))
        # Before the first click the box already works, and the click keeps what the user
        # pasted.
        self.paste("Ηλιος")
        self.wait_text("Out_Memo", encoded("Ηλιος"))
        self.click("In_Memo")
        self.click("In_Memo")
        self.refresh()
        self.assertEqual((self.text("In_Memo"), self.text("Out_Memo")), ("Ηλιος", encoded("Ηλιος")))
        rows = [
            # name, pasted over everything, Out_Memo afterwards
            ("greek word", "Η ζωή", "&#919; &#950;&#969;&#942;"),
            ("no greek copied as it is", "plain text 123", "plain text 123"),
            # The edit shows a line break only as CR LF, in either box.
            ("line breaks", "α\r\nβ", "&#945;\r\n&#946;"),
            ("emptied after the first click", "", ""),
            ("typed again", "λ", "&#955;"),
        ]
        for name, pasted, output in rows:
            with self.subTest(name):
                self.press_keys("ctrl+a")
                if pasted:
                    self.paste(pasted)
                else:
                    self.press_keys("BackSpace")
                self.wait_text("In_Memo", pasted)
                self.wait_text("Out_Memo", output)
        self.close_and_check_exit()

    def test_html_to_greek_shows_results_keeps_output_without_one_and_boxes_errors(self):
        self.choose("RadioButton3")
        self.assertEqual((self.text("In_Memo"), self.text("Out_Memo")), (HTML_SAMPLE, ""))
        self.click("In_Memo")
        self.wait_text("In_Memo", "")
        rows = [
            # name, pasted over everything, Out_Memo afterwards, error box text
            ("result", HTML_SAMPLE, "Η ζωή", None),
            # A ";" before the first "&#" gives no result: the output stays.
            ("no result", "a; &#945;", "Η ζωή", None),
            ("invalid number", "&#93a7;", "Η ζωή", "''93a7'' is not a valid integer value."),
            # A long one is quoted by its two ends.
            ("long invalid number", LONG_BAD_NUMBER, "Η ζωή", LONG_BAD_NUMBER_MESSAGE),
            ("mended", "&#945;&#946;", "αβ", None),
        ]
        for name, pasted, output, error in rows:
            with self.subTest(name):
                self.press_keys("ctrl+a")
                self.paste(pasted)
                if error is None:
                    self.wait_text("In_Memo", pasted)
                    self.wait_text("Out_Memo", output)
                    self.assertIsNone(self.state["error"])
                    continue
                box = wait_for(lambda: self.refresh()["error"], "the error box")
                self.assertEqual(box["text"], error)
                self.assertEqual(box["buttons"], [1])
                self.assertTrue(box["ownedByMain"])
                self.press_keys("Return")
                wait_for(lambda: self.refresh()["error"] is None, "the error box to close")
                self.assertEqual((self.text("In_Memo"), self.text("Out_Memo")), (pasted, output))
        self.close_and_check_exit()

    def start_html_to_greek(self):
        self.choose("RadioButton3")
        self.click("In_Memo")
        self.wait_text("In_Memo", "")

    def test_html_to_greek_keeps_every_unit_after_a_decoded_nul(self):
        # The edit control cannot hold U+0000; U+2400 stands in for it, so that nothing after
        # it is lost or moved.
        self.start_html_to_greek()
        for key, piece in [("ctrl+End", "&#945;&#946;"), ("ctrl+End", "&#0;&#947;"),
                           ("ctrl+End", "&#948;&#949;"), ("ctrl+Home", "&#950;")]:
            self.press_keys(key)
            self.paste(piece)
        whole = "&#950;&#945;&#946;&#0;&#947;&#948;&#949;"
        self.wait_text("In_Memo", whole)
        self.wait_text("Out_Memo", "ζαβ\u2400γδε")
        self.close_and_check_exit()
        # A fresh window given the whole input in one paste shows the same.
        self.start_app()
        self.start_html_to_greek()
        self.paste(whole)
        self.wait_text("In_Memo", whole)
        self.wait_text("Out_Memo", "ζαβ\u2400γδε")
        self.close_and_check_exit()

    def test_html_to_greek_live_output_equals_a_whole_replace_after_random_edits(self):
        # References to every unit the box holds otherwise (0 and 65536 both give U+0000),
        # surrogate pairs and lone halves, and text that decoding drops.
        pieces = ["&#945;", "&#0;", "&#65536;", "&#13;", "&#10;", "&#13;&#10;", "&#8232;",
                  "&#8233;", "&#55357;&#56832;", "&#55357;", "&#56832;", "&#65279;", "x", "\r\n"]
        draws = random.Random(20261215)
        self.start_html_to_greek()
        text = []
        for step in range(40):
            at = draws.randrange(len(text) + 1)
            removed = draws.randrange(min(3, len(text) - at) + 1)
            inserted = [draws.choice(pieces)
                        for _ in range(draws.randrange(0 if removed else 1, 4))]
            start = len("".join(text[:at]))
            self.select("In_Memo", start, start + len("".join(text[at:at + removed])))
            if inserted:
                self.paste("".join(inserted))
            else:
                self.press_keys("Delete")
            text[at:at + removed] = inserted
            whole = "".join(text)
            try:
                self.wait_text("In_Memo", whole)
                self.wait_text("Out_Memo", win32_box_holds(decoded(whole)))
                live = self.text("Out_Memo")
                # Emptied, then given the whole input at once: Out_Memo is replaced whole.
                self.press_keys("ctrl+a", "Delete")
                self.wait_text("Out_Memo", "")
                self.paste(whole)
                self.wait_text("In_Memo", whole)
                self.wait_text("Out_Memo", live)
            except AssertionError as failure:
                raise AssertionError(f"after edit {step}, input {whole!r}") from failure
        self.close_and_check_exit()

    def test_screen_readers_read_the_controls_and_press_the_keys(self):
        described = wine.names["controls"]
        seen = self.accessible()
        for name in ("In_Memo", "Out_Memo", "Type_Edit",
                     "RadioButton1", "RadioButton2", "RadioButton3"):
            self.assertEqual(seen[name]["name"], described[name]["accessibleName"], name)
        for name in ("RadioButton1", "RadioButton2", "RadioButton3"):
            self.assertEqual(seen[name]["description"],
                             described[name]["accessibleDescription"], name)
            self.assertEqual(seen[name]["role"], ROLE_RADIOBUTTON, name)
        # The keyboard types into the typing line: it is no read-only box to a screen reader,
        # and its description says how to type.
        for name, read_only in (("In_Memo", False), ("Out_Memo", True), ("Type_Edit", False)):
            self.assertEqual(seen[name]["role"], ROLE_TEXT, name)
            self.assertEqual(bool(seen[name]["state"] & STATE_READONLY), read_only, name)
        self.assertEqual(seen["Type_Edit"]["description"],
                         described["Type_Edit"]["accessibleDescription"])

        self.choose("RadioButton2")
        wait_for(lambda: self.refresh() and len(self.keys()) == 29, "the keys")
        seen = self.accessible()
        keys = wine.names["keys"]
        for index, key in enumerate(keys):
            with self.subTest(key=index):
                self.assertEqual(seen[index]["name"], key["accessibleName"] or key["caption"])
                self.assertEqual(seen[index]["role"],
                                 ROLE_CHECKBUTTON if key["toggle"] else ROLE_PUSHBUTTON)
                self.assertEqual(seen[index]["action"], "Press")
                # Each letter key names its key of a US keyboard.
                self.assertEqual(seen[index]["description"] or "", key["description"])
                # The keys never take the focus.
                self.assertFalse(seen[index]["state"] & (STATE_FOCUSABLE | STATE_CHECKED))
        rows = [
            # name, key pressed, typed afterwards, shift checked, the first key's name
            ("a letter types", 0, "α", False, "α"),
            ("shift is checked and renames the letters", SHIFT, "α", True, "Α"),
            ("a letter in capitals", 0, "αΑ", True, "Α"),
            ("shift again", SHIFT, "αΑ", False, "α"),
            ("backspace", BACKSPACE, "α", False, "α"),
        ]
        for name, key, typed, shift_on, first_name in rows:
            with self.subTest(name):
                self.press_accessibly(key)
                self.wait_text("Type_Edit", typed)

                def heard():
                    seen = self.accessible()
                    return ((bool(seen[SHIFT]["state"] & STATE_CHECKED), seen[0]["name"])
                            == (shift_on, first_name))
                wait_for(heard,
                         f"shift {'on' if shift_on else 'off'}, the first key named {first_name}")
                self.assertEqual(self.text("Out_Memo"), encoded(typed))
                self.assertEqual(self.state["focus"], self.id_of("Type_Edit"))
        # Shift relabels keys 18 to 24, and their descriptions follow; a dead key's wait is
        # told as the typing line's description, the letter alone as it ends.
        self.press_accessibly(SHIFT)
        wait_for(lambda: self.accessible()[18]["description"] == keys[18]["upperDescription"],
                 "key 18 described for Τ")
        self.press_accessibly(SHIFT)
        waits = wine.names["waits"]
        for key, told in (("shift+47", waits["dialytika"]), ("31", ""), ("47", waits["tonos"]),
                          ("Escape", waits["tonosOff"])):
            self.press_keys(key)
            wait_for(lambda: (self.accessible()["Type_Edit"]["description"] or "") == told,
                     f"the line described as {told!r}")
        self.wait_text("Type_Edit", "αϊ")
        self.close_and_check_exit()

    def test_a_dll_planted_beside_the_program_is_never_loaded(self):
        """OLEACC is not a DLL that Windows takes from its own folder alone: it looks beside
        the program first, as Wine does with native DLLs first. A copy of the window beside an
        oleacc.dll of a download's loads the system's all the same, and only when a screen
        reader first asks; every DLL it loads comes from elsewhere than its folder."""
        self.close_and_check_exit()
        folder = tempfile.mkdtemp(prefix="quorvel-planted-")
        self.addCleanup(shutil.rmtree, folder, True)
        program = os.path.join(folder, "quorvel.exe")
        shutil.copy(options.window, program)
        shutil.copy(options.planted_dll, os.path.join(folder, "oleacc.dll"))
        log = tempfile.TemporaryFile(mode="w+", encoding="utf-8", errors="replace")
        self.addCleanup(log.close)
        overrides = wine.env["WINEDLLOVERRIDES"] + ";oleacc=n,b"
        self.start_app(program=program, stderr=log,
                       environment={"WINEDLLOVERRIDES": overrides, "WINEDEBUG": "+loaddll"})

        def loaded():
            log.seek(0)
            return [(path.replace("\\\\", "\\").lower(), kind) for path, kind in
                    re.findall(r'Loaded L"([^"]+)" at \S+: (\w+)', log.read())]
        self.assertNotIn("oleacc.dll", [path.rsplit("\\", 1)[-1] for path, _ in loaded()],
                         "loaded before anyone asked")
        # What a screen reader reads and does, as in the test of the original window.
        described = wine.names["controls"]
        seen = self.accessible()
        for name in ("In_Memo", "Out_Memo", "RadioButton1", "RadioButton2"):
            self.assertEqual(seen[name]["name"], described[name]["accessibleName"], name)
        self.assertEqual(seen["RadioButton1"]["role"], ROLE_RADIOBUTTON)
        self.choose("RadioButton2")
        wait_for(lambda: self.refresh() and len(self.keys()) == 29, "the keys")
        self.assertEqual(self.accessible()[0]["name"], "α")
        self.press_accessibly(0)
        self.wait_text("Type_Edit", "α")
        self.close_and_check_exit()

        system = r"c:\windows\system32"
        beside = "z:" + folder.replace("/", "\\").lower() + "\\"
        paths = [path for path, _ in loaded()]
        self.assertIn(system + r"\oleacc.dll", paths)
        self.assertEqual([path for path in paths if path.startswith(beside)],
                         [beside + "quorvel.exe"])
        self.assertEqual(sorted(os.listdir(folder)), ["oleacc.dll", "quorvel.exe"])

    def test_shows_the_texts_and_names_of_the_users_language(self):
        group_captions = set()
        for locale, language in LANGUAGES:
            with self.subTest(locale):
                # setUp opened the first.
                if locale != LANGUAGES[0][0]:
                    self.start_app(locale)
                try:
                    width, height = self.state["clientSize"]
                    described = wine.describe(width, height, language=language)
                    controls = described["controls"]
                    group_captions.add(controls["GroupBox1"]["caption"])
                    self.assertEqual(self.state["title"], described["caption"])
                    for name in ("GroupBox1", "RadioButton1", "RadioButton2", "RadioButton3"):
                        self.assertEqual(self.text(name), controls[name]["caption"], name)
                    seen = self.accessible()
                    for name in ("In_Memo", "Out_Memo", "Type_Edit", "RadioButton1", "RadioButton2",
                                 "RadioButton3"):
                        self.assertEqual((seen[name]["name"], seen[name]["description"] or ""),
                                         (controls[name]["accessibleName"],
                                          controls[name]["accessibleDescription"]), name)
                    self.choose("RadioButton2")
                    wait_for(lambda: self.refresh() and len(self.keys()) == 29, "the keys")
                    seen = self.accessible()
                    self.assertEqual([seen[index]["name"] for index in range(29)],
                                     [key["accessibleName"] or key["caption"]
                                      for key in described["keys"]])
                    self.close_and_check_exit()
                finally:
                    self.stop_app()
        # Three languages' texts: the window's own, English and Greek.
        self.assertEqual(len(group_captions), 3)

    def test_tab_moves_between_the_boxes_and_arrows_within_the_radio_group(self):
        def focused():
            return self.refresh()["focus"]
        self.click("Out_Memo")
        wait_for(lambda: focused() == self.id_of("Out_Memo"), "Out_Memo focused")
        # Tab enters the group at its first button and the arrows move along it; neither
        # chooses a mode, which is chosen for good.
        for keys, name in [("Tab", "RadioButton1"), ("Right", "RadioButton2"),
                           ("Left", "RadioButton1"), ("shift+Tab", "Out_Memo"),
                           ("Tab", "RadioButton1")]:
            self.press_keys(keys)
            wait_for(lambda: focused() == self.id_of(name), f"{name} focused after {keys}")
            self.assertTrue(self.control("GroupBox1")["shown"])
            self.assertEqual([self.control(f"RadioButton{n}")["checked"] for n in (1, 2, 3)],
                             [0, 0, 0])
        self.press_keys("space")
        wait_for(lambda: not self.refresh_control("GroupBox1")["shown"], "Copy -> Paste chosen")
        self.assertEqual(focused(), self.id_of("In_Memo"))
        self.paste("αβ")
        self.wait_text("Out_Memo", encoded("αβ"))
        # Tab leaves In_Memo without typing into it; in Out_Memo, Ctrl+A and Ctrl+C copy the result.
        self.press_keys("Tab")
        wait_for(lambda: focused() == self.id_of("Out_Memo"), "Out_Memo focused")
        self.assertEqual(self.text("In_Memo"), "αβ")
        self.press_keys("ctrl+a", "ctrl+c")
        wait_for(lambda: wine.ask("clipboard")["text"] == encoded("αβ"),
                 "the result on the clipboard")
        self.press_keys("shift+Tab")
        wait_for(lambda: focused() == self.id_of("In_Memo"), "In_Memo focused")
        self.close_and_check_exit()

    def test_typing_widens_the_window_and_the_keys_type(self):
        self.choose("RadioButton2")
        wait_for(lambda: self.refresh() and len(self.keys()) == 29, "the keys")
        width, height = self.state["clientSize"]
        description = wine.describe(width, height)
        self.assertEqual(self.state["outer"][2], description["typingOuterWidth"])
        # Wider boxes, group and typing line; Out_Memo as high as before.
        self.assert_places(description, ("Out_Memo", "Splitter1", "Type_Edit"))
        self.assertEqual([self.control(key)["client"] for key in range(len(self.keys()))],
                         [key["client"] for key in description["keys"]])
        self.assertTrue(self.control("Type_Edit")["shown"])
        self.assertFalse(self.control("In_Memo")["shown"])
        self.assertEqual(self.state["focus"], self.id_of("Type_Edit"))
        self.assertEqual("".join(self.control(i)["text"] for i in range(25)),
                         "αβγδεζηθικλμνξοπρσςτυφχψω")
        self.assertIn(self.control(SHIFT)["text"], ("\uf0f4", "\u21f3"))
        self.assertIn(self.control(BACKSPACE)["text"], ("\uf0e7", "\u2190"))
        typed = ""
        rows = [
            # name, what the mouse does, the text typed afterwards
            ("letters and backspace", [("click", 0), ("click", 1), ("click", BACKSPACE)], "α"),
            ("shift types capitals until clicked again",
             [("click", SHIFT), ("click", 19), ("click", 24)], "αΥ΄"),
            ("shift and tonos", [("click", TONOS), ("click", 19)], "αΥ΄Ύ"),
            ("back to lower case, space",
             [("click", SHIFT), ("click", TONOS), ("click", SPACE)], "αΥ΄Ύ "),
            ("double click types once", [("double", 2)], "αΥ΄Ύ γ"),
            ("right button types nothing", [("right", 3)], "αΥ΄Ύ γ"),
            ("released outside types nothing", [("outside", 4)], "αΥ΄Ύ γ"),
            ("backspace on the rest", [("click", BACKSPACE)] * 7, ""),
            ("backspace on nothing", [("click", BACKSPACE)], ""),
        ]
        for name, actions, typed in rows:
            with self.subTest(name):
                for action, key in actions:
                    if action == "click":
                        self.click(key)
                    elif action == "double":
                        self.click(key, repeat=2)
                    elif action == "right":
                        self.click(key, button=3)
                    elif action == "outside":
                        x, y = self.centre(key)
                        self.xdotool("mousemove", x, y, "mousedown", 1,
                                     "mousemove", x, y + 60, "mouseup", 1)
                # Input is handled in order: once a space typed after the row shows, so has
                # everything before it.
                self.click(SPACE)
                self.wait_text("Type_Edit", typed + " ")
                self.click(BACKSPACE)
                self.wait_text("Type_Edit", typed)
                self.assertEqual(self.text("Out_Memo"), encoded(typed))
                self.assertEqual(self.control("Type_Edit")["selection"], [len(typed)] * 2)
                self.assertEqual(self.state["focus"], self.id_of("Type_Edit"))
        self.close_and_check_exit()

    def test_keys_of_the_keyboard_type_by_their_scan_codes(self):
        # X key codes, which Wine turns into the US keyboard's scan codes under the US X layout
        # (Wine guesses the Windows layout from the X keysyms).
        self.choose("RadioButton2")
        wait_for(lambda: self.refresh() and len(self.keys()) == 29, "the keys")
        letters = "ςερτυθιοπασδφγηξκλζχψωβνμ"
        rows = [
            # name, xdotool keys, the line afterwards
            ("a letter", ["38"], "α"),
            ("every letter", ["25", "26", "27", "28", "29", "30", "31", "32", "33", "38", "39",
                              "40", "41", "42", "43", "44", "45", "46", "52", "53", "54", "55",
                              "56", "57", "58"], "α" + letters),
            ("Shift+T is tau, Shift+W sigma", ["shift+28", "shift+25"], "α" + letters + "ΤΣ"),
            ("the tonos key then a vowel, then the sign", ["47", "32", "47", "65"],
             "α" + letters + "ΤΣό΄"),
            ("keys without a letter type nothing", ["10", "24", "36", "59"],
             "α" + letters + "ΤΣό΄"),
            ("space and backspace", ["65", "38", "22"], "α" + letters + "ΤΣό΄ "),
            ("Caps Lock", ["Caps_Lock", "38", "shift+38", "Caps_Lock", "38"],
             "α" + letters + "ΤΣό΄ Ααα"),
            ("Escape ends the tonos's wait", ["47", "9", "38"], "α" + letters + "ΤΣό΄ Αααα"),
            ("Enter ends the tonos's wait", ["47", "36", "38"], "α" + letters + "ΤΣό΄ Ααααα"),
            # `;` let go while Alt is down comes up as a system key: it is let go all the same,
            # and the next `;` starts the wait again.
            ("a key let go under Alt", ["keydown", "47", "keydown", "64", "keyup", "47", "keyup",
                                        "64", "key", "38", "47", "38"],
             "α" + letters + "ΤΣό΄ Αααααάά"),
        ]
        for name, keys, typed in rows:
            with self.subTest(name):
                if keys[0] == "keydown":
                    self.xdotool(*keys)
                else:
                    self.press_keys(*keys)
                self.wait_text("Type_Edit", typed)
                self.assertEqual(self.text("Out_Memo"), encoded(typed))
                self.assertEqual(self.control("Type_Edit")["selection"], [len(typed)] * 2)
                self.assertEqual(self.state["focus"], self.id_of("Type_Edit"))
        # Keystrokes leave the captions as the toggles have them.
        self.assertEqual("".join(self.control(i)["text"] for i in range(25)),
                         "αβγδεζηθικλμνξοπρσςτυφχψω")
        # Ctrl+Shift+A by its place selects the line, as Ctrl+A does.
        self.press_keys("ctrl+shift+38")
        wait_for(lambda: self.refresh_control("Type_Edit")["selection"] == [0, len(typed)],
                 "the line selected")
        # A held `;` or Shift+`;`, as the X server repeats it and Wine reports the repeats
        # (WM_KEYDOWN with the repeat bit), starts its wait once: the vowel after it takes the
        # accent, and no sign comes before it.
        for held, vowel, adds in (("47", "32", "ό"), ("shift+47", "29", "ϋ")):
            self.xdotool("keydown", held)
            time.sleep(1.0)
            self.xdotool("keyup", held)
            self.press_keys(vowel)
            typed += adds
            self.wait_text("Type_Edit", typed)
        # The words that need the dialytika.
        for word, us_keys in greek.WORDS.items():
            self.press_keys(*greek.x_keys(" " + us_keys))
            typed += " " + word
            self.wait_text("Type_Edit", typed)
        self.assertEqual(self.text("Out_Memo"), encoded(typed))
        self.close_and_check_exit()

    def test_words_with_the_dialytika_type_under_a_russian_x_layout(self):
        """Under `setxkbmap ru`, once the window is open (the server goes back to its own
        keymap when its last client leaves), the same keys type the same words."""
        self.choose("RadioButton2")
        wait_for(lambda: self.refresh() and len(self.keys()) == 29, "the keys")
        subprocess.run(["setxkbmap", "ru"], env=wine.env, check=True)
        self.addCleanup(subprocess.run, ["setxkbmap", "us"], env=wine.env)
        keymap = subprocess.run(["xkbcomp", "-w0", "-xkb", wine.env["DISPLAY"], "-"],
                                env=wine.env, check=True, capture_output=True,
                                text=True).stdout
        first = re.search(r"key <AC01> \{[^}]*?= \[\s*(\w+)", keymap).group(1)
        if first == "a":
            self.skipTest("the X server keeps its keymap: setxkbmap ru left a")
        typed = ""
        for word, us_keys in greek.WORDS.items():
            self.press_keys(*greek.x_keys(us_keys + " "))
            typed += word + " "
            self.wait_text("Type_Edit", typed)
        self.assertEqual(self.text("Out_Memo"), encoded(typed))
        self.close_and_check_exit()


def main():
    global options
    options, rest = parse_options(__doc__, ["--window", "--probe", "--prefix", "--wine-run",
                                            "--dpi", "--planted-dll"])

    def start_wine(display):
        global wine
        wine = Wine(display)
        return wine.stop
    return run_tests_on_display(rest, start_wine)


if __name__ == "__main__":
    sys.exit(main())
