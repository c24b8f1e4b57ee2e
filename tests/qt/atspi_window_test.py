#!/usr/bin/env python3
"""The Qt window as a Linux screen reader sees it, through AT-SPI.

Runs inside a D-Bus session of its own (dbus-run-session): starts an Xvfb display, the
accessibility bus of at-spi2-core in a runtime folder of this run's own, and a fresh quorvel
per test; reads its controls with
pyatspi, presses keys through their accessible actions, and types with xdotool. What the
controls are called comes from the window's description (describe-window), not from here; so
do their texts in each language, the window choosing its own from the locale it is started in.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi
from gi.repository import Gio, GLib

from quorvel_testing import greek
from quorvel_testing.display import DEADLINE, parse_options, run_tests_on_display, start, wait_for

SHIFT, TONOS, BACKSPACE = 26, 27, 28
# Where Out_Memo's view cuts a paragraph that holds no space (TextPieces::AimedPieceUnits).
PIECE = 4096

# The locale each language's window starts in (its LANG), by the language that describe-window
# is given for the texts expected. No locale but C need be made on the machine: Qt takes the
# languages from the variables' names.
LOCALES = [("C", {"LANG": "C"}), ("en", {"LANG": "en_US.UTF-8"}), ("el", {"LANG": "el_GR.UTF-8"}),
           ("ru", {"LANG": "ru_RU.UTF-8"}),
           # The C locale keeps the own texts even when LANGUAGE asks for another, as gettext.
           ("C", {"LC_ALL": "C.UTF-8", "LANGUAGE": "el"})]

options = None
session = None


class Session:
    """The display and the accessibility bus that the window and the tests share."""

    def __init__(self, display):
        # A runtime folder of this run's own: without one, the accessibility bus listens on
        # one path for every run of the user ($HOME/.cache/at-spi/bus), and a second run
        # beside this one would take it over, this run's windows then showing on its bus. Qt
        # too keeps its runtime files there rather than in /tmp.
        self.runtime = tempfile.mkdtemp(prefix="quorvel-runtime-")
        os.environ.update(DISPLAY=display.name, XDG_RUNTIME_DIR=self.runtime)
        self.env = dict(os.environ)
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        # What the session bus gives the programs it starts, the accessibility bus among them.
        bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "UpdateActivationEnvironment",
                      GLib.Variant("(a{ss})", ({"DISPLAY": display.name,
                                                "XDG_RUNTIME_DIR": self.runtime},)),
                      None, Gio.DBusCallFlags.NONE, int(DEADLINE * 1000), None)
        # The session bus starts the accessibility bus when it is first asked for it; it is
        # asked here, once, before any window looks for it.
        address = bus.call_sync(
            "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None,
            Gio.DBusCallFlags.NONE, int(3 * DEADLINE * 1000), None).unpack()[0]
        if f"path={self.runtime}/" not in address:
            raise AssertionError(f"the accessibility bus listens at {address}, outside this "
                                 f"run's runtime folder {self.runtime}")
        self.description = self.describe()

    def describe(self, *arguments):
        return json.loads(subprocess.run([options.describe, *arguments], check=True,
                                         capture_output=True, text=True).stdout)

    def window_environment(self, locale):
        """The window's environment with the variables of `locale`, a dict such as
        {"LANG": "el_GR.UTF-8"}, alone naming a language."""
        env = {name: value for name, value in self.env.items()
               if name not in ("LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES")}
        return dict(env, **locale, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")

    def stop(self):
        shutil.rmtree(self.runtime, ignore_errors=True)


def states(node):
    return set(node.getState().getStates())


def find(node, predicate):
    """The first node under `node`, itself included, for which predicate holds."""
    if predicate(node):
        return node
    for child in node:
        if child is not None:
            found = find(child, predicate)
            if found is not None:
                return found
    return None


def find_all(node, predicate):
    found = [node] if predicate(node) else []
    for child in node:
        if child is not None:
            found += find_all(child, predicate)
    return found


def do_action(node, name):
    actions = node.queryAction()
    for index in range(actions.nActions):
        if actions.getName(index) == name:
            actions.doAction(index)
            return
    raise AssertionError(f"{node.name!r} has no action {name!r}")


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


class WindowTestCase(unittest.TestCase):
    """Starts the window and finds it on the accessibility bus."""

    def start_window(self, locale, description):
        """A fresh window started in `locale`, named as `description` says, closed at the test's
        end."""
        self.controls = description["controls"]
        self.keys = description["keys"]
        self.app = start(self, [options.window], env=session.window_environment(locale),
                         stdout=subprocess.DEVNULL)
        self.addCleanup(self.stop_app, self.app)
        self.root = wait_for(self.application, "the window on the accessibility bus",
                             deadline=3 * DEADLINE)

    def application(self):
        output = self.controls["Out_Memo"]["accessibleName"]
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.get_process_id() == self.app.pid:
                frame = application[0] if application.childCount else None
                if frame is not None and find(frame, lambda node: node.name == output):
                    return frame
        return None

    @staticmethod
    def stop_app(app):
        if app.poll() is None:
            app.terminate()
            app.wait()

    def named(self, control):
        name = self.controls[control]["accessibleName"]
        node = wait_for(lambda: find(self.root, lambda node: node.name == name),
                        f"{control} named {name!r}")
        return node

    def key_nodes(self):
        keys = find_all(self.root, lambda node: node.getRole() in (pyatspi.ROLE_PUSH_BUTTON,
                                                                   pyatspi.ROLE_CHECK_BOX))
        return keys if len(keys) == len(self.keys) else None

    def tooltip(self):
        """The text of the tooltip that the window shows, if it shows one."""
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.get_process_id() == self.app.pid:
                for node in application:
                    if (node is not None and node.getRole() == pyatspi.ROLE_TOOL_TIP
                            and pyatspi.STATE_SHOWING in states(node)):
                        return node.name
        return None

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=session.env, check=True)

    def focus_window(self):
        self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Quorvel$",
                     "windowfocus", "--sync")


class AtspiWindowTest(WindowTestCase):
    """A fresh window per test in the C locale, closed at its end."""

    def setUp(self):
        self.start_window({"LANG": "C.UTF-8"}, session.description)

    def test_boxes_and_radio_buttons_carry_their_names(self):
        for control in ("In_Memo", "Out_Memo", "Type_Edit"):
            with self.subTest(control):
                self.assertEqual(self.named(control).getRole(), pyatspi.ROLE_TEXT)
        # The keyboard types into the typing line: it is editable, as In_Memo is.
        for control in ("In_Memo", "Type_Edit"):
            self.assertNotIn(pyatspi.STATE_READ_ONLY, states(self.named(control)), control)
            self.assertIn(pyatspi.STATE_EDITABLE, states(self.named(control)), control)
        self.assertIn(pyatspi.STATE_READ_ONLY, states(self.named("Out_Memo")))
        self.assertEqual(self.named("Type_Edit").description,
                         self.controls["Type_Edit"]["accessibleDescription"])
        for control in ("RadioButton1", "RadioButton2", "RadioButton3"):
            with self.subTest(control):
                button = self.named(control)
                self.assertEqual(button.getRole(), pyatspi.ROLE_RADIO_BUTTON)
                self.assertEqual(button.description,
                                 self.controls[control]["accessibleDescription"])
                self.assertNotIn(pyatspi.STATE_CHECKED, states(button))

    def test_keys_are_buttons_that_their_action_presses(self):
        self.focus_window()
        do_action(self.named("RadioButton2"), "Toggle")
        keys = wait_for(self.key_nodes, "the keys")
        by_name = {key.name: key for key in keys}
        for index, key in enumerate(self.keys):
            with self.subTest(key=index):
                node = by_name[key["accessibleName"] or key["caption"]]
                # A toggle key is a check box, which tells that it can be checked.
                self.assertEqual(node.getRole(), pyatspi.ROLE_CHECK_BOX if key["toggle"]
                                 else pyatspi.ROLE_PUSH_BUTTON)
                self.assertNotIn(pyatspi.STATE_CHECKED, states(node))
                # The keys never take the focus.
                self.assertNotIn(pyatspi.STATE_FOCUSABLE, states(node))
        typed_text = self.named("Type_Edit")
        shift = by_name[self.keys[SHIFT]["accessibleName"]]
        first_key = by_name[self.keys[0]["caption"]]
        rows = [
            # name, key pressed, typed afterwards, shift checked, the first key's name
            ("a letter types", first_key, "α", False, "α"),
            ("shift is checked and renames the letters", shift, "α", True, "Α"),
            ("a letter in capitals", first_key, "αΑ", True, "Α"),
            ("shift again", shift, "αΑ", False, "α"),
            ("backspace", by_name[self.keys[BACKSPACE]["accessibleName"]], "α", False, "α"),
        ]
        for name, key, typed, shift_on, first_name in rows:
            with self.subTest(name):
                do_action(key, "Press")
                wait_for(lambda: text_of(typed_text) == typed, f"{typed!r} typed")
                wait_for(lambda: (pyatspi.STATE_CHECKED in states(shift),
                                  first_key.name) == (shift_on, first_name),
                         f"shift {'on' if shift_on else 'off'}, the first key named {first_name}")
                self.assertIn(pyatspi.STATE_FOCUSED, states(typed_text))
        self.assertEqual(text_of(self.named("Out_Memo")), "&#945;")

    def test_the_window_is_a_frame_named_by_its_title(self):
        self.assertEqual(self.root.getRole(), pyatspi.ROLE_FRAME)
        self.assertEqual(self.root.name, "Quorvel")

    def test_a_keystroke_is_heard_as_its_greek_letter(self):
        self.focus_window()
        do_action(self.named("RadioButton2"), "Toggle")
        wait_for(self.key_nodes, "the keys")
        typed_text = self.named("Type_Edit")
        wait_for(lambda: pyatspi.STATE_FOCUSED in states(typed_text), "Type_Edit focused")
        inserted = []

        def heard(event):
            if event.source == typed_text:
                inserted.append(event.any_data)
        pyatspi.Registry.registerEventListener(heard, "object:text-changed:insert")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, heard,
                        "object:text-changed:insert")
        context = GLib.MainContext.default()

        def heard_alpha():
            while context.iteration(False):
                pass
            return inserted
        self.xdotool("key", "38")
        self.assertEqual(wait_for(heard_alpha, "an insertion into Type_Edit"), ["α"])
        wait_for(lambda: text_of(typed_text) == "α", "α typed")
        # The tonos key waits for the next key, busy until a vowel takes the tonos.
        tonos_name = self.keys[TONOS]["accessibleName"]
        tonos = wait_for(lambda: find(self.root, lambda node: node.name == tonos_name),
                         "the tonos key")
        self.xdotool("key", "47")
        wait_for(lambda: pyatspi.STATE_BUSY in states(tonos), "the tonos key busy")
        self.xdotool("key", "32")
        wait_for(lambda: text_of(typed_text) == "αό", "ό typed")
        self.assertNotIn(pyatspi.STATE_BUSY, states(tonos))

    def test_keys_tell_their_places_and_the_waits_are_told(self):
        """Each letter key's description names its US key and follows Shift's relabelling; a
        dead key's wait is told by a notification that shows, which Orca speaks."""
        self.focus_window()
        do_action(self.named("RadioButton2"), "Toggle")
        keys = wait_for(self.key_nodes, "the keys")
        typed_text = self.named("Type_Edit")
        wait_for(lambda: pyatspi.STATE_FOCUSED in states(typed_text), "Type_Edit focused")
        by_name = {key.name: key for key in keys}
        for index in range(25):
            self.assertEqual(by_name[self.keys[index]["caption"]].description,
                             self.keys[index]["description"], index)
        self.assertEqual(by_name[self.keys[TONOS]["accessibleName"]].description,
                         self.keys[TONOS]["description"])
        told = []

        def heard(event):
            if event.source.getRole() == pyatspi.ROLE_NOTIFICATION and event.detail1:
                told.append(event.source.name)
        event = "object:state-changed:showing"
        pyatspi.Registry.registerEventListener(heard, event)
        self.addCleanup(pyatspi.Registry.deregisterEventListener, heard, event)
        context = GLib.MainContext.default()

        def told_so_far(count):
            while context.iteration(False):
                pass
            return told if len(told) >= count else None
        waits = session.description["waits"]
        # Shift+; and ι: the wait, then the letter alone; ; and Escape: the wait, then off.
        # One key at a time: a notification's name is read as its event comes.
        for key, count in (("shift+47", 1), ("31", 1), ("47", 2), ("Escape", 3)):
            self.xdotool("key", key)
            if key == "31":
                wait_for(lambda: text_of(typed_text) == "ϊ", "ϊ typed")
            else:
                wait_for(lambda: told_so_far(count), f"notification {count}")
        self.assertEqual(told, [waits["dialytika"], waits["tonos"], waits["tonosOff"]])
        self.assertEqual(text_of(typed_text), "ϊ")
        self.assertEqual(text_of(self.named("Out_Memo")), "ϊ")
        # Shift relabels keys 18 to 24, and their descriptions change with their captions.
        key_18 = by_name[self.keys[18]["caption"]]
        do_action(by_name[self.keys[SHIFT]["accessibleName"]], "Press")
        wait_for(lambda: key_18.description == self.keys[18]["upperDescription"],
                 "key 18 described for Τ")

    def test_a_long_output_reads_back_whole_across_the_pieces_it_is_drawn_in(self):
        # Out_Memo lays its text out in pieces; a paragraph without a space is cut every
        # PIECE units (TextPieces::AimedPieceUnits). Nothing of that reaches a screen reader.
        self.focus_window()
        do_action(self.named("RadioButton1"), "Toggle")
        memo = self.named("In_Memo")
        wait_for(lambda: pyatspi.STATE_FOCUSED in states(memo), "In_Memo focused")
        typed = "α" * 3000
        self.paste(typed)
        output = self.named("Out_Memo")
        expected = "&#945;" * 3000
        wait_for(lambda: text_of(output) == expected, "the output read back whole")
        self.assertEqual(text_of(memo), typed)

        # One more letter at In_Memo's end is told as an insertion at the output's end.
        inserted = []

        def heard(event):
            if event.source == output:
                inserted.append((event.detail1, event.any_data))
        pyatspi.Registry.registerEventListener(heard, "object:text-changed:insert")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, heard,
                        "object:text-changed:insert")
        context = GLib.MainContext.default()

        def heard_insertion():
            while context.iteration(False):
                pass
            return inserted
        self.xdotool("key", "ctrl+End")
        self.paste("β")
        self.assertEqual(wait_for(heard_insertion, "an insertion into Out_Memo"),
                         [(len(expected), "&#946;")])
        expected += "&#946;"
        self.assertEqual(text_of(memo), typed + "β")
        self.assertEqual(text_of(output), expected)

        # The caret steps over a piece's end one unit a key, and a selection across it reads
        # and copies as the text.
        do_action(output, "SetFocus")
        wait_for(lambda: pyatspi.STATE_FOCUSED in states(output), "Out_Memo focused")
        text = output.queryText()
        text.setCaretOffset(PIECE - 2)
        wait_for(lambda: text.caretOffset == PIECE - 2, "the caret set")
        for offset in range(PIECE - 1, PIECE + 3):
            self.xdotool("key", "Right")
            wait_for(lambda: text.caretOffset == offset, f"the caret at {offset}")
        self.xdotool("key", "shift+Left", "shift+Left", "shift+Left", "shift+Left")
        wait_for(lambda: text.getSelection(0) == (PIECE - 2, PIECE + 2), "four units selected")
        self.assertEqual(text.getText(PIECE - 2, PIECE + 2), expected[PIECE - 2:PIECE + 2])
        self.xdotool("key", "ctrl+c")
        wait_for(lambda: self.clipboard() == expected[PIECE - 2:PIECE + 2], "the copy")
        # Its lines as drawn end where the piece ends, and begin there again, adding nothing.
        line, start, end = text.getTextAtOffset(PIECE - 1, pyatspi.TEXT_BOUNDARY_LINE_START)
        self.assertEqual((line, end), (expected[start:PIECE], PIECE))
        line, start, end = text.getTextAtOffset(PIECE, pyatspi.TEXT_BOUNDARY_LINE_START)
        self.assertEqual((line, start), (expected[PIECE:end], PIECE))

    def paste(self, pasted):
        """Pastes through the clipboard: typing letters that the keyboard map lacks races with
        the map's change."""
        subprocess.run(["xclip", "-selection", "clipboard"], input=pasted, text=True,
                       env=session.env, check=True)
        self.xdotool("key", "ctrl+v")

    def clipboard(self):
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=session.env,
                              capture_output=True, text=True).stdout

    def test_tab_moves_between_the_boxes_and_arrows_within_the_radio_group(self):
        self.focus_window()
        output = self.named("Out_Memo")
        do_action(output, "SetFocus")
        wait_for(lambda: pyatspi.STATE_FOCUSED in states(output), "Out_Memo focused")
        buttons = [self.named(f"RadioButton{n}") for n in (1, 2, 3)]
        # Tab enters the group and the arrows move along it; neither chooses a mode, which is
        # chosen for good.
        for keys, node in [("Tab", buttons[0]), ("Right", buttons[1]), ("Left", buttons[0]),
                           ("shift+Tab", output), ("Tab", buttons[0])]:
            self.xdotool("key", keys)
            wait_for(lambda: pyatspi.STATE_FOCUSED in states(node),
                     f"{node.name} focused after {keys}")
            self.assertFalse(any(pyatspi.STATE_CHECKED in states(button) for button in buttons))
        self.xdotool("key", "space")
        memo = self.named("In_Memo")
        wait_for(lambda: pyatspi.STATE_FOCUSED in states(memo),
                 "Copy -> Paste chosen, In_Memo focused")
        # Pasted: typing letters that the keyboard map lacks races with the map's change.
        subprocess.run(["xclip", "-selection", "clipboard"], input="αβ", text=True, env=session.env,
                       check=True)
        self.xdotool("key", "ctrl+v")
        wait_for(lambda: text_of(output) == "&#945;&#946;", "the result")
        # Tab leaves In_Memo without typing into it; in Out_Memo, Ctrl+A and Ctrl+C copy the result.
        self.xdotool("key", "Tab")
        wait_for(lambda: pyatspi.STATE_FOCUSED in states(output), "Out_Memo focused")
        self.assertEqual(text_of(memo), "αβ")
        self.xdotool("key", "ctrl+a", "ctrl+c")

        def clipboard():
            return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=session.env,
                                  capture_output=True, text=True).stdout
        wait_for(lambda: clipboard() == "&#945;&#946;", "the result on the clipboard")
        self.xdotool("key", "shift+Tab")
        wait_for(lambda: pyatspi.STATE_FOCUSED in states(memo), "In_Memo focused")


class AtspiWindowKeyboardLayoutTest(WindowTestCase):
    """The typing line under the X keyboard layouts that a user of the window may have, pressed
    by X key code (xdotool key 38), which names a key's place on the keyboard whatever the
    layout; `xdotool key a` would remap a spare key code and test nothing about places."""

    # What the key right of Caps Lock gives in the first group of each layout.
    FIRST_LETTER = {"us": "a", "ru": "Cyrillic_ef", "ru,us": "Cyrillic_ef", "gr": "Greek_alpha"}

    def set_layout(self, layout):
        """Sets the display's X layout, as setxkbmap does on a user's desktop, and the US layout
        back at the test's end. The X server goes back to its own keymap when its last client
        leaves, so a window must be open; the test is skipped should the server keep its
        keymap anyway."""
        subprocess.run(["setxkbmap", layout], env=session.env, check=True)
        self.addCleanup(subprocess.run, ["setxkbmap", "us"], env=session.env, check=True)
        keymap = subprocess.run(["xkbcomp", "-w0", "-xkb", session.env["DISPLAY"], "-"],
                                env=session.env, check=True, capture_output=True, text=True).stdout
        first = re.search(r"key <AC01> \{[^}]*?= \[\s*(\w+)", keymap).group(1)
        if first != self.FIRST_LETTER[layout]:
            self.skipTest(f"the X server keeps its keymap: setxkbmap {layout} left {first}")

    def start_typing(self, locale, layout):
        """A fresh window in `locale`, under the X layout `layout`, in Typing."""
        self.start_window(locale, session.description)
        self.set_layout(layout)
        self.focus_window()
        do_action(self.named("RadioButton2"), "Toggle")
        keys = wait_for(self.key_nodes, "the keys")
        typed_text = self.named("Type_Edit")
        wait_for(lambda: pyatspi.STATE_FOCUSED in states(typed_text), "Type_Edit focused")
        return {key.name: key for key in keys}, typed_text

    def test_composed_text_never_enters_the_line_past_the_keyboard(self):
        # Under the Greek layout the key right of L is the dead tonos and Shift on it the dead
        # dialytika; the system's compose table, which the locale names, would turn them and
        # the next letter into ά and ϊ straight in the line. The window takes them by their
        # places instead, and composes as that layout does: the tonos, α, the dialytika and ι.
        # The encoder leaves ϊ as it is.
        by_name, typed_text = self.start_typing({"LANG": "en_US.UTF-8"}, "gr")
        self.xdotool("key", "47", "38", "shift+47", "31")
        wait_for(lambda: text_of(typed_text) == "άϊ", "άϊ typed")
        do_action(by_name[self.keys[1]["caption"]], "Press")
        wait_for(lambda: text_of(typed_text) == "άϊβ", "β typed")
        self.assertEqual(text_of(self.named("Out_Memo")), "&#940;ϊ&#946;")

    def test_keys_type_by_place_and_copy_under_each_layout(self):
        for layout in ("us", "ru", "ru,us", "gr"):
            with self.subTest(layout):
                by_name, typed_text = self.start_typing({"LANG": "C.UTF-8"}, layout)
                try:
                    # A, Shift+T, the tonos and O, Space, B: one key code each.
                    self.xdotool("key", "38", "shift+28", "47", "32", "65", "56")
                    wait_for(lambda: text_of(typed_text) == "αΤό β", "the letters typed")
                    subprocess.run(["xclip", "-selection", "clipboard"], input="", text=True,
                                   env=session.env, check=True)
                    self.xdotool("key", "ctrl+38", "ctrl+54")
                    wait_for(lambda: self.clipboard() == "αΤό β", "the line on the clipboard")
                    output = self.named("Out_Memo")
                    do_action(output, "SetFocus")
                    wait_for(lambda: pyatspi.STATE_FOCUSED in states(output), "Out_Memo focused")
                    self.xdotool("key", "ctrl+38", "ctrl+54")
                    wait_for(lambda: self.clipboard() == "&#945;&#932;&#972; &#946;",
                             "the output on the clipboard")
                finally:
                    self.stop_app(self.app)

    def test_words_with_the_dialytika_type_under_us_and_ru(self):
        for layout in ("us", "ru"):
            with self.subTest(layout):
                _, typed_text = self.start_typing({"LANG": "C.UTF-8"}, layout)
                try:
                    typed = ""
                    for word, us_keys in greek.WORDS.items():
                        self.xdotool("key", *greek.x_keys(us_keys + " "))
                        typed += word + " "
                        wait_for(lambda: text_of(typed_text) == typed, f"{word} typed")
                    self.assertEqual(text_of(self.named("Out_Memo")), greek.encoded(typed))
                finally:
                    self.stop_app(self.app)

    def test_a_held_tonos_starts_its_wait_once(self):
        """`;` held down as the X server repeats it, then O: ό, never the sign ΄ before it."""
        _, typed_text = self.start_typing({"LANG": "C.UTF-8"}, "us")
        # The server repeats a held key (after 660 ms, 25 times a second, unless told
        # otherwise): a held A types more than one α.
        self.xdotool("keydown", "38")
        time.sleep(1.0)
        self.xdotool("keyup", "38")
        wait_for(lambda: len(text_of(typed_text)) > 1, "α repeated")
        typed = text_of(typed_text)
        self.assertEqual(set(typed), {"α"})
        for held, letter, adds in (("47", "32", "ό"), ("shift+47", "31", "ϊ")):
            self.xdotool("keydown", held)
            time.sleep(1.0)
            self.xdotool("keyup", held)
            self.xdotool("key", letter)
            typed += adds
            wait_for(lambda: text_of(typed_text) == typed, f"{adds} typed")

    def clipboard(self):
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=session.env,
                              capture_output=True, text=True).stdout


class AtspiWindowLanguageTest(WindowTestCase):
    """The window in each locale of LOCALES: what it shows and how it names its controls and
    keys, in that locale's language or, for C and Russian, in its own texts."""

    def in_each_locale(self, check):
        """Runs check(language, description) on a window started in each locale in turn, as a
        subtest of its language, and closes the window after it."""
        for language, locale in LOCALES:
            with self.subTest(language, **locale):
                description = session.describe("--language", language)
                self.start_window(locale, description)
                try:
                    check(language, description)
                finally:
                    self.stop_app(self.app)

    def test_texts_and_names_follow_the_locale(self):
        own = session.description["controls"]

        def check(language, description):
            if language in ("C", "ru"):
                self.assertEqual(description, session.description)
            else:
                self.assertEqual(description["language"], language)
            # Every control by its name, the group box by its caption.
            for name, control in self.controls.items():
                if control["accessibleName"]:
                    self.assertEqual(self.named(name).description,
                                     control["accessibleDescription"], name)
            # The modes' captions are their names in every language; each shows its hint while
            # the pointer rests on it.
            buttons = find_all(self.root, lambda node: node.getRole() == pyatspi.ROLE_RADIO_BUTTON)
            self.assertEqual([button.name for button in buttons],
                             [own[f"RadioButton{n}"]["caption"] for n in (1, 2, 3)])
            self.focus_window()
            for n, button in enumerate(buttons, 1):
                hint = self.controls[f"RadioButton{n}"]["hint"]
                extents = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                self.xdotool("mousemove", str(extents.x + extents.width // 2),
                             str(extents.y + extents.height // 2))
                wait_for(lambda: self.tooltip() == hint, f"the tooltip {hint!r}")
            do_action(self.named("RadioButton3"), "Toggle")
            memo = self.named("In_Memo")
            wait_for(lambda: text_of(memo) == description["htmlSample"], "the sample")
            if language == "el":
                # The translated sample decodes as the own one does.
                subprocess.run(["xclip", "-selection", "clipboard"],
                               input=description["htmlSample"], text=True, env=session.env,
                               check=True)
                self.xdotool("key", "ctrl+v")
                output = self.named("Out_Memo")
                wait_for(lambda: text_of(output) == "Η ζωή", "the sample decoded")
        self.in_each_locale(check)

    def test_keys_are_named_in_the_language_of_the_locale(self):
        def check(language, description):
            do_action(self.named("RadioButton2"), "Toggle")
            keys = wait_for(self.key_nodes, "the keys")
            self.assertEqual(sorted(key.name for key in keys),
                             sorted(key["accessibleName"] or key["caption"] for key in self.keys))
        self.in_each_locale(check)


def main():
    global options
    options, rest = parse_options(__doc__, ["--window", "--describe"])

    def start_session(display):
        global session
        session = Session(display)
        return session.stop
    return run_tests_on_display(rest, start_session)


if __name__ == "__main__":
    sys.exit(main())
