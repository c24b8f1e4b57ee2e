#!/usr/bin/env python3
"""The web page in a browser engine, driven as a user drives it: Chromium, Firefox ESR or
WebKitGTK (--engine).

The test serves the page's folder under /quorvel/ on 127.0.0.1 with web/serve.py, which it
starts and stops as a program (quorvel_testing.page_server), and drives the engine through its
own driver (quorvel_testing.browser and the layer of each engine): real mouse clicks and keys,
and pastes through the clipboard. What the page must show comes from the window's description,
which web_probe (run by node) prints. Texts that may hold lone surrogates cross between the
test and the page as lists of UTF-16 code units. A step that an engine's driver cannot do is
skipped, with the reason.
"""
import argparse
import json
import os
import random
import re
import subprocess
import sys
import unittest

from quorvel_testing import browser, greek
from quorvel_testing.display import wait_for, wait_until
from quorvel_testing.page_server import PageServer

HERE = os.path.dirname(os.path.abspath(__file__))

SHIFT, TONOS, BACKSPACE, SPACE = 26, 27, 28, 25
# What HTML -> Greek decodes to "Η ζωή".
HTML_SAMPLE = "Paste HTML code like: &#919; &#950;&#969;&#942;  here..."
# A number text of ten thousand digits, and the error box that quotes it by its two ends:
# 127 characters of the message's start and 128 of its end.
LONG_BAD_NUMBER = "&#1" + "0" * 10000 + "x;"
LONG_BAD_NUMBER_MESSAGE = ("''1" + "0" * 124 + "\u2026" + "0" * 96 +
                           "x'' is not a valid integer value.")
# A page of this size shows the whole window, the keys included.
WIDTH, HEIGHT = 600, 400
# Phones held upright, as CSS pixels and device pixels to the CSS pixel.
PHONES = [(360, 640, 3), (390, 844, 2)]

options = None


def probe(*arguments):
    run = subprocess.run([options.node, options.probe, *map(str, arguments)], check=True,
                         capture_output=True, encoding="utf-8")
    return json.loads(run.stdout)


def decoded(text):
    """What HTML -> Greek shows for a text whose references all decode: the units that its
    decimal references name, each number taken modulo 65536."""
    return browser.text([int(number) % 65536 for number in re.findall(r"&#(\d+);", text)])


def held_length(text):
    """The length of a text in a textarea: UTF-16 code units, each CR LF one LF."""
    return len(browser.units(text.replace("\r\n", "\n")))


# Reads run in the page: a box's text as code units (a textarea's or a line's value, the text
# of Out_Memo's read-only text view), and an element's place in the page's client area (the
# <main> element), as [left, top, width, height].
UNITS_OF = "const e = document.getElementById(arguments[0]);" \
           "const s = typeof e.value === 'string' ? e.value : e.textContent;" \
           "return Array.from({length: s.length}, (_, i) => s.charCodeAt(i));"
# Out_Memo's selection as [start, end] in its text, the parts outside it left out (null when
# none of it is in Out_Memo), and how far it is scrolled, as [left, top].
OUT_MEMO_STATE = """
const o = document.getElementById('Out_Memo'), s = getSelection();
const at = (node, offset) => {
  if (!o.contains(node)) return node.compareDocumentPosition(o) & Node.DOCUMENT_POSITION_FOLLOWING
    ? 0 : o.textContent.length;
  const r = document.createRange(); r.setStart(o, 0); r.setEnd(node, offset);
  return r.toString().length;
};
let selected = null;
if (s.rangeCount) {
  const r = s.getRangeAt(0);
  if (r.intersectsNode(o) && !(r.collapsed && !o.contains(r.startContainer)))
    selected = [at(r.startContainer, r.startOffset), at(r.endContainer, r.endOffset)];
}
return [selected, [o.scrollLeft, o.scrollTop]];
"""
# The texts the page shows and the language each is in (that of the closest element with a
# lang): the document's title and language; each control's caption (a radio button's or the
# group's), the title of the placed element and of the named one, the named one's language and
# its aria-label; the error box's name, caption and button.
SHOWN_TEXTS = """
const lang = (e) => e.closest('[lang]').lang;
const shown = {page: [document.title, document.documentElement.lang], controls: {}};
for (const name of arguments[0]) {
  const e = document.getElementById(name), label = e.closest('label');
  const caption = label ? label.querySelector('span') : e.querySelector('legend');
  shown.controls[name] = {
    caption: caption ? [caption.textContent, lang(caption)] : null,
    hint: [(label || e).getAttribute('title') || '', e.getAttribute('title') ||
           (document.getElementById(e.getAttribute('aria-describedby')) || {}).textContent || '',
           lang(e)],
    name: e.getAttribute('aria-label') || ''};
}
const box = document.getElementById('ErrorBox'), header = box.querySelector('header'),
      ok = box.querySelector('button');
shown.errorBox = [box.getAttribute('aria-label'), [header.textContent, lang(header)],
                  [ok.textContent, lang(ok)]];
return shown;
"""
# A hidden control is shown for the moment of the measure, which raises no event.
PLACE_OF = """
const element = document.getElementById(arguments[0]);
const placed = element.type === 'radio' ? element.closest('label') : element;
const hidden = placed.hidden;
placed.hidden = false;
const box = placed.getBoundingClientRect();
const client = document.querySelector('main').getBoundingClientRect();
placed.hidden = hidden;
return [box.left - client.left, box.top - client.top, box.width, box.height].map(Math.round);
"""


class PageTest(unittest.TestCase):
    """Each test on a fresh load of the page, in a browser of the test's own."""

    def setUp(self):
        self.server = PageServer(options.page, 0, "/quorvel/").start()
        self.addCleanup(self.server.stop)
        self.browser = browser.open_browser(options.engine, WIDTH, HEIGHT)
        self.addCleanup(self.browser.close)
        self.load()

    def load(self):
        self.browser.open(self.server.url)
        wait_for(lambda: self.script("return !!document.getElementById('RadioButton1')"),
                 "the page's window")

    def tearDown(self):
        # Nothing the page did may have failed in its console (a failed request, a script
        # error, a refused policy).
        if self.can("console"):
            self.assertEqual(self.browser.console_errors(), [])

    def can(self, step):
        """Whether this engine's driver can do `step`; where it cannot, the step is skipped
        with the reason."""
        reason = self.browser.cannot.get(step)
        if reason is None:
            return True
        with self.subTest(step):
            self.skipTest(f"{self.browser.name}: {reason}")
        return False

    def script(self, body, *args):
        return self.browser.script(body, *args)

    def texts(self):
        """What web_probe says the page shows in the languages its browser gives."""
        return probe("texts", ",".join(self.script("return navigator.languages")))

    def assert_shown_texts(self, texts):
        """The page shows the texts and accessible names of its language, each element
        marked with the language of its own text."""
        shown = self.script(SHOWN_TEXTS, list(texts["controls"]))
        self.assertEqual(shown["page"], [texts["title"], texts["window"]])
        for name, control in texts["controls"].items():
            with self.subTest(name, texts=texts["chosen"] or "own"):
                hint, description = control["hint"][0], control["accessibleDescription"][0]
                self.assertEqual(shown["controls"][name], {
                    "caption": control["caption"] if control["caption"][0] else None,
                    "hint": [hint, description, control["hint"][1] if hint else texts["window"]],
                    "name": control["accessibleName"][0]})
        self.assertEqual(shown["errorBox"], [texts["errorBoxCaption"][0], texts["errorBoxCaption"],
                                             texts["errorBoxButton"]])

    # Looking.
    @staticmethod
    def selector(name):
        return "#" + (name if isinstance(name, str) else f"Key{name}")

    def attribute(self, name, attribute):
        return self.script("return document.querySelector(arguments[0]).getAttribute(arguments[1])",
                           self.selector(name), attribute)

    def property(self, name, property_name):
        return self.script("return document.querySelector(arguments[0])[arguments[1]]",
                           self.selector(name), property_name)

    def text_of(self, name):
        """An element's text as it is drawn, as WebDriver reads it."""
        return self.script("return document.querySelector(arguments[0]).innerText.trim()",
                           self.selector(name))

    def displayed(self, name):
        return self.script("const e = document.querySelector(arguments[0]);"
                           "return !!e && e.checkVisibility()", self.selector(name))

    def value(self, name):
        return browser.text(self.script(UNITS_OF, name))

    def wait_value(self, name, expected):
        try:
            wait_until(lambda: self.value(name), lambda value: value == expected,
                       f"{name} to hold {expected!r}", self.browser.deadline)
        except AssertionError:
            self.assertEqual(self.value(name), expected)

    def shown(self, name):
        return self.script(
            "const e = document.getElementById(arguments[0]);"
            "return !!e && (e.type === 'radio' ? e.closest('label') : e).checkVisibility()", name)

    def focused(self):
        return self.script("return document.activeElement.id")

    def accessible(self, name):
        """What the engine's accessibility tree says of an element: role, name, description,
        whether it is pressed, read-only, multi-line and focusable."""
        return self.browser.accessible(name)

    # Acting.
    def click(self, name):
        self.browser.click(self.selector(name))

    def choose(self, radio_button):
        self.click(radio_button)
        wait_for(lambda: not self.shown("GroupBox1"), "the mode group to go")

    def paste(self, text):
        self.browser.paste(browser.units(text))

    def select_all(self):
        self.browser.key("a", ctrl=True)

    def replace_selection(self, text):
        """Pastes over the selection, or deletes it for no text."""
        if text:
            self.paste(text)
        else:
            self.delete()

    def delete(self):
        self.browser.key("Delete")

    def end(self):
        self.browser.key("End", ctrl=True)

    def type(self, text):
        self.browser.type(text)

    def select(self, name, start, end):
        self.script(
            "const box = document.getElementById(arguments[0]); box.focus();"
            "box.setSelectionRange(arguments[1], arguments[2]);", name, start, end)


class WindowTest(PageTest):
    def assert_places(self, description, names):
        for name in names:
            self.assertEqual(self.script(PLACE_OF, name),
                             description["controls"][name]["client"], name)

    def test_elements_are_the_description_at_every_size(self):
        description = probe("describe", WIDTH, HEIGHT, 89)
        controls = description["controls"]
        texts = self.texts()
        self.assertEqual(self.browser.title(), description["caption"])
        # Each text is that of the browser's language, marked with its own language.
        self.assert_shown_texts(texts)
        tags = {"Splitter1": "div", "In_Memo": "textarea", "Out_Memo": "div",
                "GroupBox1": "fieldset", "RadioButton1": "input", "RadioButton2": "input",
                "RadioButton3": "input", "Type_Edit": "input"}
        self.assertEqual(set(tags), set(controls))
        accessibility_tree = self.can("accessibility tree")
        for name, control in controls.items():
            with self.subTest(name):
                self.assertEqual(self.property(name, "tagName").lower(), tags[name])
                self.assertEqual(self.shown(name), control["shown"])
                if control["shown"] and name != "Splitter1" and accessibility_tree:
                    seen = self.accessible(name)
                    # Chromium trims the spaces around a description (a name it keeps).
                    self.assertEqual(seen["name"], texts["controls"][name]["accessibleName"][0])
                    self.assertEqual(seen["description"],
                                     texts["controls"][name]["accessibleDescription"][0].strip())
        self.assertEqual([self.attribute(f"RadioButton{n}", "type") for n in (1, 2, 3)],
                         ["radio"] * 3)
        # Out_Memo is a text view, not a textarea: assistive technology takes it for a
        # read-only multi-line text box, as it took the textarea.
        if accessibility_tree:
            seen = self.accessible("Out_Memo")
            self.assertEqual([seen["role"], seen["readonly"], seen["multiline"], seen["focusable"]],
                             ["textbox", True, True, True])
        self.assertEqual([self.attribute("Out_Memo", a) for a in
                          ("role", "aria-readonly", "aria-multiline", "tabindex")],
                         ["textbox", "true", "true", "0"])
        # The keyboard types into the typing line: it is no read-only box (its own edits are
        # cancelled), and a phone shows no keyboard of its own for it.
        self.assertFalse(self.property("Type_Edit", "readOnly"))
        self.assertEqual(self.attribute("Type_Edit", "inputmode"), "none")
        face = self.script(
            "const s = getComputedStyle(document.querySelector('main'));"
            "return [s.fontFamily, s.fontSize]")
        # Engines serialise a family name with quotes around it (Firefox) or without.
        face[0] = face[0].replace('"', "")
        self.assertEqual(face, [f'{description["windowFace"]["family"]}, sans-serif',
                                f'{description["windowFace"]["pixelHeight"]}px'])

        # The places follow the browser window's size as the description arranges them, never
        # below the least size, and below the least width as it arranges them there; the
        # splitter moves Out_Memo within its limits.
        least_width, least_height = description["minimumOuter"]
        # (Below the least width the page is high enough not to scroll, so that no scroll bar
        # takes from its width.)
        for width, height in [(WIDTH, HEIGHT), (1000, 700), (least_width, 200), (300, 300)]:
            with self.subTest(f"{width} x {height}"):
                if width < self.browser.least_width:
                    self.can("phone")
                    continue
                self.browser.resize(width, height)
                if width < least_width:
                    expected = probe("narrow", width, height, description["designedOutputHeight"])
                    self.assertTrue(expected["narrow"])
                else:
                    client = (max(width, least_width), max(height, least_height))
                    expected = probe("describe", *client, description["designedOutputHeight"])
                wait_for(lambda: self.script(PLACE_OF, "Out_Memo")
                         == expected["controls"]["Out_Memo"]["client"], "the new layout")
                self.assert_places(expected, controls)
        self.browser.resize(WIDTH, HEIGHT)
        wait_for(lambda: self.script(PLACE_OF, "Out_Memo") == controls["Out_Memo"]["client"],
                 "the layout back")
        least, most = description["outputRange"]
        for name, distance, output_height in [("up", -30, 89 + 30),
                                              ("down past the least", 90, least),
                                              ("up past the most", -300, most)]:
            with self.subTest(name):
                self.browser.pointer([("move", "#Splitter1", 0, 0), ("down", 0),
                                      ("by", 0, distance // 2), ("by", 0, distance - distance // 2),
                                      ("up", 0)])
                self.assert_places(probe("describe", WIDTH, HEIGHT, output_height),
                                   ("Out_Memo", "Splitter1", "In_Memo"))

    def test_tab_moves_as_in_the_desktop_windows(self):
        order = probe("describe", WIDTH, HEIGHT, 89)["tabOrder"]
        self.assertEqual(self.script(
            "return arguments[0].slice().sort((a, b) => document.getElementById(a)"
            ".compareDocumentPosition(document.getElementById(b)) & 2 ? 1 : -1)", order), order)
        rows = [
            # the mode, the box clicked, Tab or Shift+Tab, where the focus goes (None: off the
            # window's controls); hidden controls are passed over, keys never take the focus
            (None, "Out_Memo", False, "RadioButton1"),
            ("RadioButton3", "In_Memo", False, "Out_Memo"),
            ("RadioButton3", "Out_Memo", True, "In_Memo"),
            ("RadioButton3", "In_Memo", True, None),
            ("RadioButton2", "Type_Edit", True, "Out_Memo"),
            ("RadioButton2", "Out_Memo", False, "Type_Edit"),
            ("RadioButton2", "Type_Edit", False, None),
        ]
        for mode, start, backward, expected in rows:
            if expected is None and not self.can("focus leaving the page"):
                continue
            with self.subTest(f"{mode} {start} {'Shift+Tab' if backward else 'Tab'}"):
                self.load()
                if mode:
                    self.choose(mode)
                self.click(start)
                self.browser.key("Tab", shift=backward)
                focused = self.focused()
                self.assertEqual(focused if focused in order else None, expected)

    def test_textarea_holds_each_unit_as_the_rule_says(self):
        # Every code unit between two letters, and each pair of the units that some box holds
        # otherwise: a textarea given each, whole and through setRangeText, holds what the rule
        # of form/line_breaks.h says.
        rows = probe("textarea-rule")
        differences = self.script("""
            const box = document.createElement('textarea');
            document.body.appendChild(box);
            const text = (units) => String.fromCharCode.apply(null, units);
            const wrong = [];
            for (const [given, held] of arguments[0]) {
              box.value = text(given);
              const whole = box.value;
              box.value = 'x';
              box.setRangeText(text(given), 1, 1);
              if (whole !== text(held) || box.value !== 'x' + text(held))
                wrong.push([given, Array.from(whole, (c) => c.charCodeAt(0))]);
            }
            box.remove();
            return wrong.slice(0, 10);""", rows)
        self.assertEqual(len(rows), 65536 + 100)
        self.assertEqual(differences, [])


class ModeTest(PageTest):
    def test_copy_paste_encodes_each_change_and_the_first_click_keeps_the_users_text(self):
        self.choose("RadioButton1")
        self.assertTrue(self.property("RadioButton1", "checked"))
        self.assertTrue(self.shown("In_Memo"))
        self.assertFalse(self.shown("Type_Edit"))
        self.assertEqual(self.focused(), "In_Memo")
        self.paste("Ηλιος")
        self.wait_value("Out_Memo", "&#919;&#955;&#953;&#959;&#962;")
        self.click("In_Memo")
        self.click("In_Memo")
        self.assertEqual((self.value("In_Memo"), self.value("Out_Memo")),
                         ("Ηλιος", "&#919;&#955;&#953;&#959;&#962;"))
        rows = [
            # name, pasted over everything, In_Memo and Out_Memo afterwards
            ("greek word", "Η ζωή", "Η ζωή", "&#919; &#950;&#969;&#942;"),
            ("no greek copied as it is", "plain text 123", "plain text 123", "plain text 123"),
            # A textarea holds every line break as LF, CR LF pasted too.
            ("line breaks", "α\r\nβ\rγ\n", "α\nβ\nγ\n", "&#945;\n&#946;\n&#947;\n"),
            ("emptied after the first click", "", "", ""),
        ]
        for name, pasted, held, output in rows:
            with self.subTest(name):
                self.select_all()
                self.replace_selection(pasted)
                self.wait_value("In_Memo", held)
                self.wait_value("Out_Memo", output)
        self.type("λ")
        self.wait_value("Out_Memo", "&#955;")

    def test_html_to_greek_shows_results_keeps_output_without_one_and_boxes_errors(self):
        description = probe("describe", WIDTH, HEIGHT, 89)
        sample = self.texts()["htmlSample"][0]
        self.choose("RadioButton3")
        self.assertEqual((self.value("In_Memo"), self.value("Out_Memo")), (sample, ""))
        # The sample is selected, so that the first paste replaces it.
        self.assertEqual(self.script(
            "const m = document.getElementById('In_Memo');"
            " return [m.selectionStart, m.selectionEnd]"),
            [0, len(sample)])
        self.click("In_Memo")
        self.wait_value("In_Memo", "")
        rows = [
            # name, pasted over everything, Out_Memo afterwards, error box text, how it closes
            ("result", HTML_SAMPLE, "Η ζωή", None, None),
            # A ";" before the first "&#" gives no result: the output stays.
            ("no result", "a; &#945;", "Η ζωή", None, None),
            ("invalid number, closed by Escape", "&#93a7;", "Η ζωή",
             "''93a7'' is not a valid integer value.", "Escape"),
            ("invalid number, closed by OK", "&#12x;", "Η ζωή",
             "''12x'' is not a valid integer value.", "OK"),
            # A long one is quoted by its two ends.
            ("long invalid number", LONG_BAD_NUMBER, "Η ζωή", LONG_BAD_NUMBER_MESSAGE, "OK"),
            ("mended", "&#945;&#946;", "αβ", None, None),
        ]
        for name, pasted, output, error, closing in rows:
            with self.subTest(name):
                self.select_all()
                self.paste(pasted)
                self.wait_value("In_Memo", pasted)
                if error is not None:
                    wait_for(lambda: self.displayed("ErrorBox"), "the error box")
                    self.assertTrue(self.script(
                        "return document.getElementById('ErrorBox').matches(':modal')"))
                    self.assertEqual(self.text_of("ErrorBoxText"), error)
                    if "accessibility tree" not in self.browser.cannot:
                        self.assertEqual(self.accessible("ErrorBox")["name"],
                                         description["errorBoxCaption"])
                    self.assertEqual(self.attribute("ErrorBox", "aria-label"),
                                     description["errorBoxCaption"])
                    self.assertIn(description["errorBoxCaption"], self.text_of("ErrorBox"))
                    if closing == "Escape":
                        self.browser.key("Escape")
                    else:
                        self.browser.click("#ErrorBox button")
                    wait_for(lambda: not self.displayed("ErrorBox"), "the error box to close")
                    self.assertEqual(self.focused(), "In_Memo")
                self.assertFalse(self.displayed("ErrorBox"))
                self.wait_value("Out_Memo", output)

    def start_html_to_greek(self):
        self.choose("RadioButton3")
        self.click("In_Memo")
        self.wait_value("In_Memo", "")

    def test_html_to_greek_keeps_decoded_line_breaks_and_nul_in_place(self):
        # A textarea holds CR LF, and CR then LF typed apart, as one LF; U+2029 and U+0000 as
        # they are. Later edits still land in the right place.
        self.start_html_to_greek()
        self.paste("&#945;&#13;&#10;&#946;")
        self.end()
        self.type("&#947;")
        self.type("&#948;")
        self.wait_value("Out_Memo", "α\nβγδ")
        self.select_all()
        self.paste("&#945;")
        self.end()
        self.type("&#13;")
        self.type("&#10;&#8233;&#946;")
        self.wait_value("Out_Memo", "α\n\u2029β")
        self.select_all()
        self.delete()
        for key, piece in [(self.end, "&#945;&#946;"), (self.end, "&#0;&#947;"),
                           (self.end, "&#948;&#949;")]:
            key()
            self.paste(piece)
        self.select("In_Memo", 0, 0)
        self.paste("&#950;")
        self.wait_value("Out_Memo", "ζαβ\0γδε")

    def view_nodes(self):
        """The lengths of the Text nodes that hold Out_Memo's text, each alone in a block of
        its own; none is empty and none ends between the halves of a surrogate pair, which
        would be drawn as two characters."""
        nodes = self.script(
            "return Array.from(document.getElementById('Out_Memo').childNodes, (b) =>"
            " b.nodeName === 'DIV' && b.childNodes.length === 1 &&"
            " b.firstChild.nodeType === Node.TEXT_NODE ? [b.firstChild.length,"
            " b.firstChild.data.charCodeAt(0),"
            " b.firstChild.data.charCodeAt(b.firstChild.length - 1)]"
            " : [b.nodeName])")
        self.assertTrue(all(len(node) == 3 and node[0] > 0 for node in nodes), nodes)
        parted = [i for i in range(len(nodes) - 1)
                  if 0xD800 <= nodes[i][2] <= 0xDBFF and 0xDC00 <= nodes[i + 1][1] <= 0xDFFF]
        self.assertEqual(parted, [])
        return [node[0] for node in nodes]

    def follow_random_edits(self, pieces, draws):
        """Edits In_Memo at random with whole pieces, pasted over a few pieces or deleting
        them; after each, Out_Memo holds what the box holds when it is emptied and given the
        whole input at once, with nothing of it selected and its view at the top. Returns the
        input and the most Text nodes Out_Memo's text took after an edit."""
        text = []
        most_nodes = 0
        for step in range(30):
            # A span of up to three pieces and up to three new ones, never both none.
            first = draws.randrange(len(text) + 1)
            last = first + draws.randrange(min(3, len(text) - first) + 1)
            new = [draws.choice(pieces) for _ in range(draws.randrange(first == last, 4))]
            # Places in In_Memo's code units, which hold CR LF as LF.
            before = held_length("".join(text[:first]))
            self.select("In_Memo", before, before + held_length("".join(text[first:last])))
            self.replace_selection("".join(new))
            text[first:last] = new
            whole = "".join(text).replace("\r\n", "\n")
            try:
                self.wait_value("In_Memo", whole)
                live = self.value("Out_Memo")
                most_nodes = max(most_nodes, len(self.view_nodes()))
                self.assertIn(self.script(OUT_MEMO_STATE),
                              ([None, [0, 0]], [[0, 0], [0, 0]]))
                self.select_all()
                self.delete()
                self.wait_value("Out_Memo", "")
                self.paste(whole)
                self.wait_value("In_Memo", whole)
                self.wait_value("Out_Memo", live)
                self.select("In_Memo", held_length(whole), held_length(whole))
            except AssertionError as failure:
                raise AssertionError(f"after edit {step}, input {whole!r}") from failure
        return "".join(text), most_nodes

    def test_html_to_greek_live_output_equals_a_whole_replace_after_random_edits(self):
        # References to every unit a box may hold otherwise (0 and 65536 both give U+0000),
        # surrogate pairs and lone halves, and text that decoding drops.
        pieces = ["&#945;", "&#0;", "&#65536;", "&#13;", "&#10;", "&#13;&#10;", "&#8232;",
                  "&#8233;", "&#55357;&#56832;", "&#55357;", "&#56832;", "&#65279;", "x", "\r\n"]
        self.start_html_to_greek()
        whole, _ = self.follow_random_edits(pieces, random.Random(20261215))
        box = self.script(
            "const box = document.createElement('textarea');"
            "box.value = String.fromCharCode.apply(null, arguments[0]);"
            "return Array.from({length: box.value.length}, (_, i) => box.value.charCodeAt(i));",
            browser.units(decoded(whole)))
        self.assertEqual(self.value("Out_Memo"), browser.text(box))

    def test_copy_paste_live_output_equals_a_whole_replace_after_random_edits(self):
        pieces = ["ζωή", "Καλημέρα κόσμε", "text", " ", "\n", "\r\n", "\u2028", "\u2029",
                  "\U0001F600", "&#945;", ";", "\uFEFF"]
        self.choose("RadioButton1")
        self.click("In_Memo")
        self.follow_random_edits(pieces, random.Random(20261216))

    def test_copy_paste_live_output_equals_a_whole_replace_across_many_text_nodes(self):
        # Out_Memo holds its text in Text nodes of a few thousand units each. Pieces this long
        # make a text of many nodes, so that the edits fall inside one node, across the ends
        # of nodes and over several; the run of emoji parts surrogate pairs wherever a node
        # ends in it unless the view keeps them whole.
        pieces = [probe("prose", 1500), probe("prose", 700, "paragraph"), probe("prose", 60),
                  "\U0001F600" * 1500, "ζ", "x", "\r\n"]
        self.choose("RadioButton1")
        self.click("In_Memo")
        _, most_nodes = self.follow_random_edits(pieces, random.Random(20261217))
        self.assertGreater(most_nodes, 5)

    def test_out_memo_wraps_as_a_textarea_after_line_breaks_at_its_blocks_go(self):
        # Out_Memo's blocks end after line breaks: where an edit takes such a line break away,
        # the two paragraphs must wrap as one again, as in a textarea of the same size.
        self.choose("RadioButton1")
        prose = probe("prose", 20000)
        self.paste(prose)
        self.wait_value("In_Memo", prose)
        wait_for(lambda: len(self.value("Out_Memo")) > len(prose), "Out_Memo's text")
        for _ in range(4):
            output, ends = self.value("Out_Memo"), self.view_nodes()
            self.assertEqual(output[sum(ends[:1]) - 1], "\n")
            # The line break that ends the first block, found in In_Memo by its count.
            line = output[:sum(ends[:1])].count("\n")
            held = self.value("In_Memo")
            at = [i for i, c in enumerate(held) if c == "\n"][line - 1]
            self.select("In_Memo", at, at + 1)
            self.delete()
            self.wait_value("In_Memo", held[:at] + held[at + 1:])
            wait_for(lambda: self.value("Out_Memo").count("\n") == output.count("\n") - 1,
                     "the line break to go")
        heights = self.script(
            "const o = document.getElementById('Out_Memo'),"
            " box = document.createElement('textarea');"
            "box.readOnly = true; box.style.cssText = o.style.cssText; box.style.fontFamily ="
            " getComputedStyle(o).fontFamily; box.style.fontSize = getComputedStyle(o).fontSize;"
            "box.value = o.textContent; o.parentNode.appendChild(box);"
            "return [o.scrollHeight, box.scrollHeight, o.childNodes.length]")
        self.assertEqual(heights[0], heights[1])
        self.assertGreater(heights[2], 5)

    def test_a_paste_longer_than_the_page_takes_is_refused_and_the_boxes_keep_their_text(self):
        # A browser lays a textarea's whole text out, and tens of millions of units take
        # gigabytes: a tab that runs out of memory is lost with what it holds. A paste that
        # would make In_Memo longer than the page takes (web/web_window.cpp) is refused with
        # the error box, and both boxes keep their text.
        most = 8 << 20
        self.choose("RadioButton1")
        self.click("In_Memo")
        self.paste("αβ")
        self.wait_value("Out_Memo", "&#945;&#946;")
        self.browser.put_long_on_clipboard("λόγος και ", most - 1)
        self.browser.key("v", ctrl=True)
        wait_for(lambda: self.displayed("ErrorBox"), "the error box")
        self.assertEqual(self.text_of("ErrorBoxText"),
                         f"The text is too long for the page: In_Memo would hold {most + 1} "
                         f"characters, and takes at most {most}.")
        self.browser.key("Escape")
        wait_for(lambda: not self.displayed("ErrorBox"), "the error box to close")
        self.assertEqual(self.focused(), "In_Memo")
        self.assertEqual(self.value("In_Memo"), "αβ")
        self.assertEqual(self.value("Out_Memo"), "&#945;&#946;")

    def test_out_memo_selects_and_copies_its_own_text(self):
        text = "Η ζωή\n\tκαι  το\u00a0φως \u2028x\u2029\U0001F600 τέλος\n\n"
        self.choose("RadioButton1")
        self.paste(text)
        # WebKit drops a line break that ends a pasted text: the user types it.
        wait_for(lambda: self.value("In_Memo").startswith(text[:-2]), "the paste")
        for _ in range(len(text) - len(self.value("In_Memo"))):
            self.browser.key("Enter")
        self.wait_value("In_Memo", text)
        wait_for(lambda: self.value("Out_Memo").endswith(";\n\n"), "Out_Memo's text")
        output = self.value("Out_Memo")
        self.assertTrue(output.startswith("&#919; &#950;"), output)

        def copy():
            # Ctrl+C, and what the clipboard holds then.
            return browser.text(self.browser.copy() or [])

        # Ctrl+A in Out_Memo selects its text and nothing else on the page.
        self.click("Out_Memo")
        self.assertEqual(self.focused(), "Out_Memo")
        self.select_all()
        self.assertEqual(self.script(OUT_MEMO_STATE)[0],
                         [0, len(browser.units(output))])
        self.assertTrue(self.script(
            "const o = document.getElementById('Out_Memo'), r = getSelection().getRangeAt(0);"
            "return o.contains(r.startContainer) && o.contains(r.endContainer)"))
        self.assertEqual(copy(), output)
        # A selection made with the mouse, from the first line down.
        self.browser.pointer([("move", "#Out_Memo", -60, -30), ("down", 0), ("by", 120, 16),
                              ("up", 0)])
        start, end = self.script(OUT_MEMO_STATE)[0]
        self.assertLess(start, end)
        self.assertEqual(copy(), browser.text(browser.units(output)[start:end]))
        # Ctrl+A elsewhere is the browser's, and Out_Memo's own handling leaves In_Memo's alone.
        self.click("In_Memo")
        self.select_all()
        self.assertEqual(self.script(
            "const m = document.getElementById('In_Memo');"
            " return [m.selectionStart, m.selectionEnd]"),
            [0, len(browser.units(text.replace("\r\n", "\n")))])


class KeysTest(PageTest):
    def test_typing_widens_the_window_and_the_keys_type(self):
        description = probe("describe", WIDTH, HEIGHT, 89)
        names = [name for name, _ in self.texts()["keys"]]
        self.browser.resize(420, HEIGHT)
        self.choose("RadioButton2")
        keys = self.script(
            "return Array.from(document.querySelectorAll('main > button'), (k) => k.id)")
        self.assertEqual(keys, [f"Key{i}" for i in range(29)])
        self.assertEqual(self.script(
            "return document.querySelector('main').getBoundingClientRect().width"),
            description["typingOuterWidth"])
        self.assertEqual([self.script(PLACE_OF, key) for key in keys],
                         [key["client"] for key in description["keys"]])
        self.assertTrue(self.shown("Type_Edit"))
        self.assertFalse(self.shown("In_Memo"))
        self.assertEqual(self.focused(), "Type_Edit")
        self.assertEqual([self.text_of(i) for i in range(25)],
                         [key["caption"] for key in description["keys"][:25]])
        self.assertEqual([self.text_of(i) for i in (SPACE, SHIFT, TONOS, BACKSPACE)],
                         [description["keys"][i]["caption"]
                          for i in (SPACE, SHIFT, TONOS, BACKSPACE)])
        accessibility_tree = self.can("accessibility tree")
        for index in range(29):
            if accessibility_tree:
                seen = self.accessible(f"Key{index}")
                self.assertEqual(seen["role"], "button")
                self.assertEqual(seen["name"],
                                 names[index] or description["keys"][index]["caption"])
                self.assertEqual(seen["pressed"], "false" if index in (SHIFT, TONOS) else None)
            self.assertEqual(self.property(index, "tagName"), "BUTTON")
            self.assertEqual(self.attribute(index, "aria-label") or "", names[index])
            self.assertEqual(self.attribute(index, "tabindex"), "-1")

        def click(key):
            self.click(key)

        def press_accessibly(key):
            # What assistive technology's press does: a click that no mouse made.
            self.script("document.querySelector(arguments[0]).click()", self.selector(key))

        def double(key):
            self.browser.pointer([("move", self.selector(key), 0, 0), ("down", 0), ("up", 0),
                                  ("down", 0), ("up", 0)])

        def right(key):
            self.browser.pointer([("move", self.selector(key), 0, 0), ("down", 2), ("up", 2)])

        def outside(key):
            self.browser.pointer([("move", self.selector(key), 0, 0), ("down", 0), ("by", 0, 60),
                                  ("up", 0)])

        rows = [
            # name, what is done to which keys, typed afterwards, Shift and Tonos pressed
            ("letters and backspace", [(click, 0), (click, 1), (click, BACKSPACE)], "α",
             "false", "false"),
            ("shift types capitals until clicked again", [(click, SHIFT), (click, 19), (click, 24)],
             "αΥ΄", "true", "false"),
            ("shift and tonos", [(click, TONOS), (click, 19)], "αΥ΄Ύ", "true", "true"),
            ("back to lower case, space", [(click, SHIFT), (click, TONOS), (click, SPACE)],
             "αΥ΄Ύ ", "false", "false"),
            ("a double click types once", [(double, 2)], "αΥ΄Ύ γ", "false", "false"),
            ("the right button types nothing", [(right, 3)], "αΥ΄Ύ γ", "false", "false"),
            ("released outside types nothing", [(outside, 4)], "αΥ΄Ύ γ", "false", "false"),
            ("pressed by assistive technology", [(press_accessibly, 4), (press_accessibly, SHIFT)],
             "αΥ΄Ύ γε", "true", "false"),
            ("backspace on the rest", [(click, SHIFT)] + [(click, BACKSPACE)] * 7, "",
             "false", "false"),
            ("backspace on nothing", [(click, BACKSPACE)], "", "false", "false"),
        ]
        for name, actions, typed, shift, tonos in rows:
            if right in [action for action, _ in actions] and not self.can("right button"):
                continue
            with self.subTest(name):
                for action, key in actions:
                    action(key)
                self.wait_value("Type_Edit", typed)
                self.assertEqual(self.value("Out_Memo"),
                                 "".join(f"&#{ord(c)};" if c > "\u0380" else c for c in typed))
                self.assertEqual([self.attribute(SHIFT, "aria-pressed"),
                                  self.attribute(TONOS, "aria-pressed")], [shift, tonos])
                self.assertEqual(self.script(
                    "const e = document.getElementById('Type_Edit');"
                    "return [e.selectionStart, e.selectionEnd]"), [len(typed)] * 2)
                self.assertEqual(self.focused(), "Type_Edit")
        if accessibility_tree:
            self.assertEqual(self.accessible(f"Key{SHIFT}")["pressed"], "false")

        # Colours under the mouse: the face turns blue with the caption in the face's colour,
        # a press reddens the caption, leaving puts both back.
        def colours(key):
            return self.script(
                "const s = getComputedStyle(document.querySelector(arguments[0]));"
                "return [s.backgroundColor, s.color]", self.selector(key))
        at_rest = colours(6)
        self.browser.pointer([("move", self.selector(5), 0, 0)])
        self.assertEqual(colours(5), ["rgb(0, 0, 255)", at_rest[0]])
        self.browser.pointer([("down", 0)])
        self.assertEqual(colours(5)[1], "rgb(255, 0, 0)")
        self.browser.pointer([("move", "#Out_Memo", 0, 0), ("up", 0)])
        self.assertEqual(colours(5), at_rest)
        self.assertEqual(at_rest[1], "rgb(0, 0, 255)")


class KeyboardTest(PageTest):
    """The computer's own keys on the typing line, through the driver's key actions, whose
    KeyboardEvent.code is the key's place on a US keyboard."""

    def encoded(self, typed):
        return greek.encoded(typed)

    def press(self, keys):
        """Types `keys`, a capital letter as its key with Shift held down around it (a driver
        may send a capital without Shift), and ":" as Shift+;."""
        for key in keys:
            if key == ":":
                self.browser.key(";", shift=True)
            elif key.isupper():
                self.browser.key(key.lower(), shift=True)
            else:
                self.type(key)

    def test_keys_type_by_their_place(self):
        self.choose("RadioButton2")
        rows = [
            # name, keys typed, the line afterwards
            ("a letter", "a", "α"),
            ("Shift+T is tau", "T", "αΤ"),
            ("Shift+W and Shift+S are sigma", "WS", "αΤΣΣ"),
            ("the tonos key then a vowel", ";o", "αΤΣΣό"),
            ("the tonos key then Shift and a vowel", ";V", "αΤΣΣόΏ"),
            ("the tonos key then a space is the sign", "; ", "αΤΣΣόΏ΄"),
            ("the tonos key then a consonant", ";b", "αΤΣΣόΏ΄β"),
            ("keys without a letter type nothing", "1q,./[\ue007", "αΤΣΣόΏ΄β"),
            ("space and backspace", " d\ue003", "αΤΣΣόΏ΄β "),
        ]
        for name, keys, typed in rows:
            with self.subTest(name):
                self.press(keys)
                self.wait_value("Type_Edit", typed)
                self.assertEqual(self.value("Out_Memo"), self.encoded(typed))
                self.assertEqual(self.script(
                    "const e = document.getElementById('Type_Edit');"
                    "return [e.selectionStart, e.selectionEnd]"), [len(typed)] * 2)
                self.assertEqual(self.focused(), "Type_Edit")
        # Keystrokes leave the toggles and the captions as they were.
        self.assertEqual([self.attribute(SHIFT, "aria-pressed"),
                          self.attribute(TONOS, "aria-pressed")], ["false", "false"])
        self.assertEqual(self.text_of(0), "α")
        # The tonos key tells that it waits until a key ends the wait.
        self.type(";")
        wait_for(lambda: self.attribute(TONOS, "aria-busy") == "true", "the tonos key busy")
        self.type("a")
        wait_for(lambda: self.attribute(TONOS, "aria-busy") == "false", "the wait over")
        self.wait_value("Type_Edit", "αΤΣΣόΏ΄β ά")
        # Ctrl+A by its place selects the line.
        self.select_all()
        self.assertEqual(self.script(
            "const e = document.getElementById('Type_Edit');"
            "return [e.selectionStart, e.selectionEnd]"), [0, len("αΤΣΣόΏ΄β ά")])
        if options.engine == "chromium":
            # With Shift too, where the browser hands the page the key (Firefox keeps
            # Ctrl+Shift+A for itself).
            self.script("document.getElementById('Type_Edit').setSelectionRange(2, 2)")
            self.browser.key("a", ctrl=True, shift=True)
            self.assertEqual(self.script(
                "const e = document.getElementById('Type_Edit');"
                "return [e.selectionStart, e.selectionEnd]"), [0, len("αΤΣΣόΏ΄β ά")])
        if options.engine == "chromium":
            # A key that the user's layout makes ф types by its place, as the A key.
            from quorvel_testing import chromium
            self.click(0)
            chromium.press(self.browser.driver, "ф", "KeyA", 65)
            self.wait_value("Type_Edit", "αΤΣΣόΏ΄β άαα")
            # A word with the dialytika as a Russian layout sends its keys: Shift+ж is Ж on
            # the Semicolon key.
            for key, code, key_code, shift in (("Е", "KeyT", 84, True), ("ф", "KeyA", 65, False),
                                               ("Ж", "Semicolon", 186, True),
                                               ("ж", "Semicolon", 186, False),
                                               ("н", "KeyY", 89, False)):
                chromium.press(self.browser.driver, key, code, key_code,
                               modifiers=8 if shift else 0)
            self.wait_value("Type_Edit", "αΤΣΣόΏ΄β άααΤαΰ")

    def test_dialytika_words_and_what_screen_readers_are_told(self):
        """The words that need the dialytika; each key's description, which names its US key
        and follows Shift; the dead keys' waits in the live region; a held `;` as the browser
        reports its repeats; a typing line that screen readers find editable and that takes
        no paste."""
        texts = self.texts()
        waits = {name: said[0] for name, said in texts["waits"].items()}
        self.choose("RadioButton2")
        typed = ""
        for word, us_keys in greek.WORDS.items():
            with self.subTest(word):
                self.press(us_keys + " ")
                typed += word + " "
                self.wait_value("Type_Edit", typed)
                self.assertEqual(self.value("Out_Memo"), self.encoded(typed))
        described = """
        const e = document.querySelector(arguments[0]);
        return (e.getAttribute('aria-describedby') || '').split(' ').map(
          (id) => (document.getElementById(id) || {}).textContent || '').join(' ');"""
        tree = self.can("accessibility tree")

        def description_of(name):
            seen = self.script(described, self.selector(name))
            if tree:
                self.assertEqual(self.accessible(self.selector(name)[1:])["description"], seen)
            return seen
        for index in list(range(25)) + [TONOS]:
            self.assertEqual(description_of(index), texts["keyDescriptions"][index][0], index)
        self.assertEqual(description_of("Type_Edit"),
                         texts["controls"]["Type_Edit"]["accessibleDescription"][0])
        self.click(SHIFT)
        wait_for(lambda: description_of(18) == texts["upperKeyDescriptions"][18][0],
                 "key 18 described for Τ")
        self.click(SHIFT)
        # Editable to a screen reader, yet no paste enters it.
        self.assertIsNone(self.attribute("Type_Edit", "readonly"))
        if tree:
            self.assertFalse(self.accessible("Type_Edit")["readonly"])
        self.click("Type_Edit")
        self.paste("xyz")
        told = "return document.getElementById('Announcer').textContent"
        for keys_typed, said in ((";", waits["tonos"]), ("o", ""), (":", waits["dialytika"]),
                                 ("\ue00c", waits["dialytikaOff"])):
            self.press(keys_typed)
            wait_for(lambda: self.script(told) == said, f"the live region saying {said!r}")
        typed += "ό"
        self.wait_value("Type_Edit", typed)
        # A held `;`, as the browser reports its repeats, starts its wait once.
        self.press(";")
        self.script("document.getElementById('Type_Edit').dispatchEvent(new KeyboardEvent("
                    "'keydown', {code: 'Semicolon', key: ';', repeat: true, bubbles: true}))")
        self.press("e")
        typed += "έ"
        self.wait_value("Type_Edit", typed)
        self.assertEqual(self.value("Out_Memo"), self.encoded(typed))

    def test_x_keys_type_by_their_place_in_webkitgtk(self):
        """WebKitGTK on its own X display, pressed with X key codes as a keyboard sends them:
        Caps Lock, and under the Russian and Greek X layouts. Under the Greek one the input
        method composes the dead tonos and its letter, and WebKit sends their keydowns without
        a code: the keys type by the codes of their keyups, and nothing composed enters the
        line."""
        if options.engine != "webkit":
            self.skipTest(f"{options.engine}: the test has no X display of the browser's to press")
        environment = dict(os.environ, DISPLAY=self.browser.display.name)

        def xdotool(*arguments):
            subprocess.run(["xdotool", *arguments], env=environment, check=True)
        self.choose("RadioButton2")
        # Without a window manager the keys go to the window under the pointer.
        xdotool("mousemove", "300", "300")
        xdotool("key", "Caps_Lock", "38", "shift+38", "Caps_Lock", "38")
        self.wait_value("Type_Edit", "Ααα")
        typed = "Ααα"
        # The X server goes back to its own keymap when its last client leaves: the browser
        # holds it while the layouts are set.
        for layout, keys, adds in [("ru", ["38", "56"], "αβ"),
                                   ("gr", ["47", "38", "shift+47", "31"], "άϊ")]:
            with self.subTest(layout):
                subprocess.run(["setxkbmap", layout], env=environment, check=True)
                self.addCleanup(subprocess.run, ["setxkbmap", "us"], env=environment)
                keymap = subprocess.run(["xkbcomp", "-w0", "-xkb", environment["DISPLAY"], "-"],
                                        env=environment, check=True, capture_output=True,
                                        text=True).stdout
                first = re.search(r"key <AC01> \{[^}]*?= \[\s*(\w+)", keymap).group(1)
                if first == "a":
                    self.skipTest(f"the X server keeps its keymap: setxkbmap {layout} left a")
                xdotool("key", *keys)
                typed += adds
                self.wait_value("Type_Edit", typed)
                self.assertEqual(self.value("Out_Memo"), self.encoded(typed))
                if layout == "ru":
                    # The words that need the dialytika, by their X key codes.
                    for word, us_keys in greek.WORDS.items():
                        xdotool("key", *greek.x_keys(" " + us_keys))
                        typed += " " + word
                        self.wait_value("Type_Edit", typed)


# The languages the page is tried in: the one its browser's user wants (None: what the engine
# takes from this system, whose locale is C) and the catalogue the page must choose for it (""
# for the window's own texts; None: whichever the browser's languages name).
LANGUAGES = [(None, None), ("en-GB", "en"), ("el-GR", "el"), ("ru-RU", "")]
DECODER_MESSAGE = "''93a7'' is not a valid integer value."
# Each key's aria-label and the language it is in.
KEY_NAMES = """
return Array.from({length: 29}, (_, i) => {
  const key = document.getElementById('Key' + i);
  return [key.getAttribute('aria-label') || '', key.closest('[lang]').lang];
});
"""


class LanguageTest(PageTest):
    def test_the_page_speaks_the_language_its_browser_wants(self):
        # In each language, a browser of its own: the texts, titles and accessible names of the
        # controls and the error box, each element marked with its text's language; the sample
        # of HTML -> Greek; the error box's message, the decoder's own, marked as English; the
        # keys' names.
        system = self.browser
        for language, chosen in LANGUAGES:
            with self.subTest(language or "the system's language"):
                if language is None:
                    self.assert_language(None, chosen)
                    continue
                self.browser = browser.open_browser(options.engine, WIDTH, HEIGHT, language)
                try:
                    self.load()
                    self.assert_language(language, chosen)
                    if "console" not in self.browser.cannot:
                        self.assertEqual(self.browser.console_errors(), [])
                finally:
                    self.browser.close()
                    self.browser = system

    def assert_language(self, language, chosen):
        languages = self.script("return navigator.languages")
        if language and languages[:1] != [language] and "language" in self.browser.cannot:
            self.skipTest(f"{self.browser.name}: {self.browser.cannot['language']}")
        if language:
            self.assertEqual(languages[:1], [language])
        texts = probe("texts", ",".join(languages))
        if chosen is not None:
            self.assertEqual(texts["chosen"], chosen)
        self.assert_shown_texts(texts)

        self.choose("RadioButton3")
        self.assertEqual(self.value("In_Memo"), texts["htmlSample"][0])
        self.click("In_Memo")
        self.wait_value("In_Memo", "")
        self.paste("&#93a7;")
        wait_for(lambda: self.displayed("ErrorBox"), "the error box")
        self.assertEqual([self.text_of("ErrorBoxText"), self.script(
            "return document.getElementById('ErrorBoxText').closest('[lang]').lang")],
            [DECODER_MESSAGE, "en"])
        self.browser.key("Escape")
        wait_for(lambda: not self.displayed("ErrorBox"), "the error box to close")

        self.load()
        self.choose("RadioButton2")
        self.assertEqual(self.script(KEY_NAMES),
                         [[name, tag if name else texts["window"]] for name, tag in texts["keys"]])

    def test_the_decoders_message_is_english_whatever_it_quotes(self):
        # In each language of po/LINGUAS, and in the window's own texts (what Russian and the C
        # locale choose), a number of Cyrillic or Greek letters: the message quotes it and is
        # English, and marked so, on a page of any language.
        with open(os.path.join(HERE, "..", "..", "po", "LINGUAS"), encoding="utf-8") as linguas:
            languages = [line.strip() for line in linguas
                         if line.strip() and not line.startswith("#")]
        system, chosen = self.browser, set()
        for language in [None, *languages]:
            with self.subTest(language or "the system's language"):
                if language is None:
                    self.assert_message_english(None, chosen)
                    continue
                self.browser = browser.open_browser(options.engine, WIDTH, HEIGHT, language)
                try:
                    self.load()
                    self.assert_message_english(language, chosen)
                finally:
                    self.browser.close()
                    self.browser = system
        if "language" not in self.browser.cannot:
            self.assertIn("", chosen)

    def assert_message_english(self, language, chosen):
        languages = self.script("return navigator.languages")
        if language and languages[:1] != [language] and "language" in self.browser.cannot:
            self.skipTest(f"{self.browser.name}: {self.browser.cannot['language']}")
        texts = self.texts()
        chosen.add(texts["chosen"])
        self.choose("RadioButton3")
        self.click("In_Memo")
        self.wait_value("In_Memo", "")
        for pasted, message in [("&#ж;", "''ж'' is not a valid integer value."),
                                ("&#7Жζ;", "''7Жζ'' is not a valid integer value.")]:
            self.select_all()
            self.paste(pasted)
            wait_for(lambda: self.displayed("ErrorBox"), "the error box")
            self.assertEqual([self.text_of("ErrorBoxText"), self.script(
                "return document.getElementById('ErrorBoxText').closest('[lang]').lang")],
                [message, "en"], texts["chosen"] or "own texts")
            self.browser.key("Escape")
            wait_for(lambda: not self.displayed("ErrorBox"), "the error box to close")


# The page as a phone shows it: how wide it is laid out and scrolls, whether it is zoomed, and
# each control and key that shows, as [id, width, height, left and right after scrolling it
# into view, its top and bottom then]; and every element whose own text is smaller than 12 px.
PHONE_STATE = """
const root = document.documentElement;
const shown = Array.from(document.querySelectorAll('main > *, fieldset > label'))
  .filter((e) => e.checkVisibility());
const places = shown.map((e) => {
  e.scrollIntoView({block: 'nearest', inline: 'nearest'});
  const box = e.getBoundingClientRect();
  const named = e.id || e.querySelector('input').id;
  return [named, box.width, box.height, box.left, box.right, box.top, box.bottom];
});
scrollTo(0, 0);
const small = Array.from(document.querySelectorAll('body *')).filter((e) =>
  e.checkVisibility() && Array.from(e.childNodes).some((n) =>
    n.nodeType === Node.TEXT_NODE && n.data.trim() !== '') &&
  parseFloat(getComputedStyle(e).fontSize) < 12).map((e) => e.id || e.tagName);
return {clientWidth: root.clientWidth, scrollWidth: root.scrollWidth, innerWidth: innerWidth,
        innerHeight: innerHeight, scale: visualViewport.scale, scrolledSideways: scrollX,
        places: places, small: small};
"""


class PhoneTest(PageTest):
    def test_a_phone_held_upright_shows_everything_without_sideways_scrolling(self):
        # Every mode on each phone: the page is as wide as the phone and not zoomed out, the
        # controls and keys stand where the description puts them below the least width,
        # each can be scrolled to up or down, fits the width, and takes a finger; no text is
        # smaller than 12 px. The Greek page too, whose texts are the longest: they show
        # before a mode is chosen (the group's caption), and none once one is.
        if not self.can("phone"):
            return
        system = self.browser
        greek = browser.open_browser(options.engine, WIDTH, HEIGHT, "el-GR")
        self.addCleanup(greek.close)
        rows = [(system, mode) for mode in (None, "RadioButton1", "RadioButton2", "RadioButton3")]
        rows.append((greek, None))
        for width, height, scale in PHONES:
            description = probe("narrow", width, height, 89)
            self.assertTrue(description["narrow"])
            target = description["targetSize"]
            for self.browser, mode in rows:
                language = "in Greek, " if self.browser is greek else ""
                mode_name = mode or "before a mode is chosen"
                with self.subTest(f"{width} x {height}, {language}{mode_name}"):
                    self.browser.phone(width, height, scale)
                    self.load()
                    if mode:
                        self.choose(mode)
                    wait_for(lambda: self.script(PLACE_OF, "Out_Memo")
                             == description["controls"]["Out_Memo"]["client"], "the phone's layout")
                    for name, control in description["controls"].items():
                        # The radio buttons stand in the group, which goes once a mode is chosen.
                        if mode is None or not name.startswith("RadioButton"):
                            self.assertEqual(self.script(PLACE_OF, name), control["client"], name)
                    if mode == "RadioButton2":
                        self.assertEqual([self.script(PLACE_OF, f"Key{i}") for i in range(29)],
                                         [key["client"] for key in description["keys"]])
                    state = self.script(PHONE_STATE)
                    self.assertEqual([state["clientWidth"], state["scrollWidth"],
                                      state["innerWidth"], state["scale"],
                                      state["scrolledSideways"]],
                                     [width, width, width, 1, 0])
                    self.assertEqual(state["small"], [])
                    for name, box_width, box_height, left, right, top, bottom in state["places"]:
                        self.assertGreaterEqual(left, 0, name)
                        self.assertLessEqual(right, width, name)
                        self.assertGreaterEqual(top, 0, name)
                        self.assertLessEqual(min(bottom, top + state["innerHeight"]),
                                             state["innerHeight"], name)
                        if name.startswith(("Key", "RadioButton")) or name == "Type_Edit":
                            self.assertGreaterEqual(min(box_width, box_height), target, name)
                    if mode == "RadioButton2":
                        keys = [p for p in state["places"] if p[0].startswith("Key")]
                        self.assertEqual(len(keys), 29)
                        self.click(0)
                        self.click(SHIFT)
                        self.click(1)
                        self.wait_value("Type_Edit", "αΒ")
        self.assertEqual(self.texts()["chosen"], "el")
        self.browser = system


class OfflineTest(PageTest):
    def test_requests_stay_in_the_folder_and_a_second_load_works_offline(self):
        if self.can("installability"):
            self.assertEqual(self.browser.installability_errors(), [])
        # The worker has fetched the page's files into its cache and controls the page.
        wait_for(lambda: self.script(
            "return !!navigator.serviceWorker.controller"), "the service worker", 20)
        kept = self.browser.async_script(
            "const done = arguments[0]; caches.keys().then((names) => Promise.all(names.map("
            "(name) => caches.open(name).then((cache) => cache.keys())))).then((all) =>"
            " done(all.flat().map((request) => request.url)))")
        self.assertIn(self.server.url, kept)
        self.assertIn(self.server.url + "quorvel.wasm", kept)
        # The browser's own pages (chrome://) are no requests of the page.
        requests = [url for url in self.browser.requests() + kept
                    if re.match("(http|ws)s?:", url)]
        self.assertEqual([url for url in requests if not url.startswith(self.server.url)], [])
        self.assertEqual([path for path in self.server.requests
                          if not path.startswith("/quorvel/")], [])

        # Nothing answers on the page's address any more.
        self.server.stop()
        self.browser.reload()
        wait_for(lambda: self.script("return !!document.getElementById('RadioButton1')"),
                 "the page's window without the network")
        self.choose("RadioButton1")
        self.paste("Η ζωή")
        self.wait_value("Out_Memo", "&#919; &#950;&#969;&#942;")


def main():
    global options
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", required=True, help="the page's folder (build/web)")
    parser.add_argument("--probe", required=True, help="web_probe.js")
    parser.add_argument("--node", default="node")
    parser.add_argument("--engine", choices=browser.ENGINES, default="chromium")
    options, rest = parser.parse_known_args()
    result = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
