#!/usr/bin/env python3
"""Holds the translations to what they translate: po/quorvel.pot is what the window
description and the package's files give today, and each catalogue in po/LINGUAS translates
all of the window's texts or none of them (Russian is the window's own), all of the
package's texts or none of them (English is the package's own), and nothing else.

    catalogues_test.py --source DIR --template PROGRAM"""

import argparse
import difflib
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

options = None


def load_po_table(source):
    spec = importlib.util.spec_from_file_location(
        "po_table", os.path.join(source, "scripts", "po-table.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class CataloguesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.po = os.path.join(options.source, "po")
        cls.reader = load_po_table(options.source)
        with open(os.path.join(cls.po, "LINGUAS"), encoding="utf-8") as linguas:
            cls.languages = [line.strip() for line in linguas
                             if line.strip() and not line.startswith("#")]
        template = cls.reader.parse(os.path.join(cls.po, "quorvel.pot"))
        cls.window = {(e["msgctxt"], e["msgid"]) for e in template if e["msgctxt"] is not None}
        cls.package = {e["msgid"] for e in template if e["msgctxt"] is None}

    def test_the_template_is_made_from_the_texts_of_today(self):
        with tempfile.TemporaryDirectory() as work:
            made = os.path.join(work, "quorvel.pot")
            subprocess.run(["cmake", f"-DTEMPLATE={options.template}",
                            f"-DSOURCE_DIR={options.source}", f"-DOUTPUT={made}", "-P",
                            os.path.join(self.po, "make-template.cmake")], check=True)
            with open(made, encoding="utf-8") as new, \
                    open(os.path.join(self.po, "quorvel.pot"), encoding="utf-8") as committed:
                new_lines, committed_lines = new.readlines(), committed.readlines()
        self.assertTrue(new_lines == committed_lines,
                        "po/quorvel.pot is out of date; make it anew with `cmake --build "
                        "--preset dev --target pot`:\n" +
                        "".join(difflib.unified_diff(committed_lines, new_lines,
                                                     "po/quorvel.pot", "made now")))

    def test_each_catalogue_translates_all_of_a_part_or_none_of_it(self):
        for language in self.languages:
            with self.subTest(language):
                path = os.path.join(self.po, language + ".po")
                checked = subprocess.run(["msgfmt", "--check", "-o", os.devnull, path],
                                         capture_output=True, text=True)
                self.assertEqual(checked.returncode, 0, checked.stderr)
                entries = self.reader.parse(path)
                translated = [e for e in entries if e.get("msgstr") and not e["fuzzy"]]
                self.assertEqual(len(translated), len(entries),
                                 "untranslated or fuzzy: " + ", ".join(
                                     repr(e["msgid"]) for e in entries if e not in translated))
                window = {(e["msgctxt"], e["msgid"]) for e in entries if e["msgctxt"] is not None}
                package = {e["msgid"] for e in entries if e["msgctxt"] is None}
                self.assertEqual(window - self.window, set(), "texts the window no longer has")
                self.assertEqual(package - self.package, set(), "texts the package no longer has")
                if window:
                    self.assertEqual(self.window - window, set(), "the window's texts missing")
                if package:
                    self.assertEqual(self.package - package, set(), "the package's texts missing")

    def test_the_window_speaks_english_and_greek_and_the_package_greek_and_russian(self):
        parts = {}
        for language in ["el", "en", "ru"]:
            self.assertIn(language, self.languages)
            entries = self.reader.parse(os.path.join(self.po, language + ".po"))
            parts[language] = {e["msgctxt"] is not None for e in entries}
        self.assertEqual(parts, {"el": {True, False}, "en": {True}, "ru": {False}})


def main():
    global options
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--template", required=True)
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
