#!/usr/bin/env python3
"""Lighthouse's audits of the web page, served on 127.0.0.1 by web/serve.py (run as a program), in
Debian's Chromium: with its mobile preset (a phone) and its desktop preset, in the language
Chromium takes from this system (English), in Greek, whose texts are the longest, and in
Russian (the window's own texts), Accessibility, Best practices and SEO must each score 100. A
failure names the audits that fell short.

    lighthouse_test.py --page build/web --modules build/node-tools/node_modules [--node node]

Lighthouse comes from npm at the version tests/node/package-lock.json pins
(scripts/install-node-tools.sh); it downloads no browser.
"""
import argparse
import sys
import unittest

from quorvel_testing import lighthouse
from quorvel_testing.page_server import PageServer

CATEGORIES = ("accessibility", "best-practices", "seo")
options = None


class LighthouseTest(unittest.TestCase):
    def test_accessibility_best_practices_and_seo_score_100_on_a_phone_and_a_desktop(self):
        server = PageServer(options.page, 0, "/quorvel/").start()
        self.addCleanup(server.stop)
        for language in (None, "el-GR", "ru-RU"):
            for preset in ("mobile", "desktop"):
                with self.subTest(f"{preset}, {language or 'the system language'}"):
                    self.audit(server.url, preset, language)

    def audit(self, url, preset, language):
        report = lighthouse.run(options.node, options.modules, url, preset, CATEGORIES,
                                language)
        scores = lighthouse.scores(report)
        print(f"{preset}, {language or 'the system language'}: "
              + ", ".join(f"{name} {score}" for name, score in scores.items()), flush=True)
        short = lighthouse.short_audits(report, CATEGORIES)
        self.assertEqual({name: scores[name] for name in CATEGORIES},
                         {name: 100 for name in CATEGORIES},
                         "audits that fell short:\n" + "\n".join(short))


def main():
    global options
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", required=True, help="the page's folder (build/web)")
    parser.add_argument("--modules", required=True, help="the node_modules holding lighthouse")
    parser.add_argument("--node", default="node")
    options, rest = parser.parse_known_args()
    result = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
