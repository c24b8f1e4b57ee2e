#!/usr/bin/env python3
"""The web page's offline copy, which its service worker keeps, in a browser engine (--engine:
Chromium, Firefox ESR or WebKitGTK): a new build replaces the old one, even where the host lets
the browser keep its files for an hour, and builds in two folders of one host keep their own
copies.

    offline_test.py --page build/web --engine chromium [--cmake cmake]

The page is served on 127.0.0.1 by web/serve.py, run as a program. The test makes a second
build from the page's folder as a new build would differ: its index.html and page.css changed,
and its worker written again by the build's own step (web/write_service_worker.cmake), which
names a new cache. A step that an engine's driver cannot do is skipped, with the reason.
"""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from quorvel_testing import browser
from quorvel_testing.display import wait_for
from quorvel_testing.page_server import PageServer

HERE = os.path.dirname(os.path.abspath(__file__))
WEB = os.path.join(HERE, "..", "..", "web")

WIDTH, HEIGHT = 600, 400
# As static hosts often say: the browser may keep each file for an hour without asking.
HOUR = 3600
# The second build's marks, in its index.html, its style sheet and its script.
NEXT = ["next", "next", "next"]
# A build without them.
FIRST = [None, "", None]

options = None

# Which build the page shows: the build's marks in its document, its style sheet and its
# script (see NEXT and FIRST).
SHOWN_BUILD = """
const meta = document.querySelector('meta[name="quorvel-build"]');
return [meta && meta.content,
        getComputedStyle(document.documentElement).getPropertyValue('--quorvel-build').trim(),
        self.quorvelBuild || null];
"""
# The state of the worker that controls the page (null for none) and the names of the host's
# caches.
WORKER_AND_CACHES = """
const done = arguments[0], worker = navigator.serviceWorker.controller;
caches.keys().then((names) => done([worker && worker.state, names]), (e) => done([String(e), []]));
"""
# Each cache's requests by their URLs, with the first bytes of what each holds for the
# folder's own address and index.html.
CACHED_PAGES = """
const done = arguments[0];
caches.keys().then((names) => Promise.all(names.map((name) => caches.open(name)
  .then((cache) => cache.keys().then((requests) => Promise.all(requests.map((request) =>
    /\\/(index\\.html)?$/.test(request.url)
      ? cache.match(request).then((answer) => answer.text()).then((t) => [request.url, t])
      : [request.url, null])))).then((kept) => [name, kept]))))
  .then(done, (e) => done(String(e)));
"""
# Opens a cache of the name given, as an earlier build's worker named its own.
OPEN_CACHE = """
const done = arguments[arguments.length - 1];
caches.open(arguments[0]).then(() => done(true), (e) => done(String(e)));
"""
# The name under which builds before caches held their folder kept theirs: the prefix and a
# digest alone.
EARLIER_NAMING = "{prefix}0123456789abcdef"
UNITS_OF = "const e = document.getElementById(arguments[0]);" \
           "const s = typeof e.value === 'string' ? e.value : e.textContent;" \
           "return Array.from({length: s.length}, (_, i) => s.charCodeAt(i));"


def worker_of(folder):
    """What the build in `folder` names its caches by, (prefix, build's digest), and the
    page's files its worker lists."""
    with open(os.path.join(folder, "service-worker.js"), encoding="utf-8") as worker:
        text = worker.read()
    prefix = re.search(r"const PREFIX = '([^']*)';", text).group(1)
    build = re.search(r"const BUILD = '([^']*)';", text).group(1)
    files = re.findall(r"'([^']*)'", re.search(r"const FILES = \[(.*)\];", text).group(1))
    return prefix, build, [file for file in files if file != "./"]


def make_next_build(page, folder):
    """A copy of the page's folder in `folder` as a later build would differ from it: three
    of its files changed and its worker written again by the build's step."""
    shutil.copytree(page, folder)
    with open(os.path.join(folder, "index.html"), encoding="utf-8") as index:
        html = index.read()
    html = html.replace("</head>", f'<meta name="quorvel-build" content="{NEXT[0]}">\n</head>', 1)
    with open(os.path.join(folder, "page.css"), "a", encoding="utf-8") as style:
        style.write(f"\n:root {{ --quorvel-build: {NEXT[1]}; }}\n")
    # index.html names the style sheet by its digest, as the build does (web/CMakeLists.txt).
    with open(os.path.join(folder, "page.css"), "rb") as style:
        digest = hashlib.sha256(style.read()).hexdigest()[:16]
    html, named = re.subn(r'href="page\.css\?[0-9a-f]{16}"', f'href="page.css?{digest}"', html)
    if named != 1:
        raise AssertionError("index.html does not name its style sheet by its digest")
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as index:
        index.write(html)
    with open(os.path.join(folder, "quorvel.js"), "a", encoding="utf-8") as script:
        script.write(f"\nself.quorvelBuild = '{NEXT[2]}';\n")
    prefix, _, files = worker_of(page)
    subprocess.run([options.cmake, f"-DPAGE_DIR={folder}", f"-DNAME={prefix[:-len('-page-')]}",
                    f"-DTEMPLATE={os.path.join(WEB, 'service-worker.js.in')}",
                    "-DFILES=" + ";".join(files),
                    "-P", os.path.join(WEB, "write_service_worker.cmake")],
                   check=True, stdout=subprocess.DEVNULL)
    # Written after the first build, as a host sees it: a browser asking whether a file changed
    # since the time it was given (If-Modified-Since, in whole seconds) hears that it has.
    after = max(os.stat(os.path.join(page, file)).st_mtime for file in os.listdir(page)) + 2
    for file in ("index.html", "page.css", "quorvel.js", "service-worker.js"):
        path = os.path.join(folder, file)
        if os.stat(path).st_mtime < after:
            os.utime(path, (after, after))


class OfflineCopyTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folders = tempfile.mkdtemp(prefix="quorvel-builds-")
        cls.first = os.path.abspath(options.page)
        cls.next = os.path.join(cls.folders, "next")
        make_next_build(cls.first, cls.next)
        if worker_of(cls.first)[1] == worker_of(cls.next)[1]:
            raise AssertionError("the second build's worker names the first build's cache")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folders, ignore_errors=True)

    def setUp(self):
        self.start_browser()

    def tearDown(self):
        if self.browser:
            self.end_browser()

    def start_browser(self):
        """A fresh browser, with no worker and no cache."""
        self.browser = browser.open_browser(options.engine, WIDTH, HEIGHT)

    def end_browser(self):
        try:
            # Nothing the page did may have failed in its console.
            if "console" not in self.browser.cannot:
                self.assertEqual(self.browser.console_errors(), [])
        finally:
            self.browser.close()
            self.browser = None

    def serve(self, max_age=None):
        server = PageServer(self.first, 0, "/quorvel/", max_age).start()
        self.addCleanup(server.stop)
        return server

    def cache_name(self, folder, url):
        """The name of the cache of the build in `folder` served at `url`."""
        prefix, build, _ = worker_of(folder)
        return f"{prefix}{url}-{build}"

    def wait_window(self, what="the page's window"):
        wait_for(lambda: self.browser.script(
            "return !!document.getElementById('RadioButton1')"), what)

    def wait_caches(self, names, what):
        """Waits until an active worker controls the page and the host's caches are `names`."""
        state = []

        def ready():
            state[:] = self.browser.async_script(WORKER_AND_CACHES)
            return state[0] == "activated" and sorted(state[1]) == sorted(names)
        try:
            wait_for(ready, what, 30)
        except AssertionError:
            self.assertEqual([state[0], sorted(state[1])], ["activated", sorted(names)], what)

    def shown_build(self):
        return self.browser.script(SHOWN_BUILD)

    def assert_works(self):
        """Copy -> Paste encodes a paste: the page's module runs."""
        self.browser.click("#RadioButton1")
        wait_for(lambda: not self.browser.script(
            "return document.getElementById('GroupBox1').checkVisibility()"),
            "the mode group to go")
        self.browser.paste(browser.units("Η ζωή"))
        wanted = "&#919; &#950;&#969;&#942;"
        try:
            wait_for(lambda: browser.text(self.browser.script(UNITS_OF, "Out_Memo")) == wanted,
                     f"Out_Memo to hold {wanted}", 5)
        except AssertionError:
            self.assertEqual(browser.text(self.browser.script(UNITS_OF, "Out_Memo")), wanted)

    def test_a_new_build_replaces_the_old_within_one_reload_on_a_host_that_lets_files_be_kept(self):
        server = self.serve(max_age=HOUR)
        self.browser.open(server.url)
        self.wait_window()
        self.wait_caches([self.cache_name(self.first, server.url)], "the first build's worker")
        self.assertEqual(self.shown_build(), FIRST)

        # A cache that an earlier naming left: the new build's worker drops it with the first
        # build's (the wait below holds the host to the new build's cache alone).
        earlier = EARLIER_NAMING.format(prefix=worker_of(self.first)[0])
        self.assertIs(self.browser.async_script(OPEN_CACHE, earlier), True)

        # The new build is copied to the host. The next visit still shows the old one, from its
        # worker, while the browser fetches the new worker, which fetches its files.
        server.deploy(self.next, "/quorvel/")
        self.browser.reload()
        self.wait_window()
        self.wait_caches([self.cache_name(self.next, server.url)],
                         "the new build's worker in place of the first's")
        kept = dict(self.browser.async_script(CACHED_PAGES))
        self.assertEqual(list(kept), [self.cache_name(self.next, server.url)])
        pages = {url: page for url, page in kept[self.cache_name(self.next, server.url)] if page}
        self.assertEqual(sorted(pages), [server.url, server.url + "index.html"])
        for url, page in pages.items():
            self.assertTrue('<meta name="quorvel-build"' in page,
                            f"the new build's cache holds the first build's {url}")

        # One reload later, the page is the new build, its style sheet too.
        self.browser.reload()
        self.wait_window("the new build's window")
        self.assertEqual(self.shown_build(), NEXT)
        self.assert_works()

    def test_builds_in_two_folders_of_one_host_both_open_offline(self):
        # The folders' order is that of the visits: the second's worker activates while the
        # first's cache is there. A folder within another names its cache with the other's
        # scope and a "-" at the start.
        for first, second in (("/a/", "/b/"), ("/a/-b/", "/a/")):
            with self.subTest(first=first, second=second):
                if not self.browser:
                    self.start_browser()
                try:
                    self.visit_and_open_offline([(self.first, first, FIRST),
                                                 (self.next, second, NEXT)])
                finally:
                    self.end_browser()

    def visit_and_open_offline(self, builds):
        """Visits each build (folder, prefix, what it shows) served on one host in turn, then
        opens and uses each with the host gone."""
        server = self.serve()
        urls = [server.deploy(folder, prefix) for folder, prefix, _ in builds]
        names = []
        for (folder, _, _), url in zip(builds, urls):
            self.browser.open(url)
            self.wait_window()
            names.append(self.cache_name(folder, url))
            self.wait_caches(names, f"the worker of {url}")

        # Nothing answers on the host any more.
        server.stop()
        for (_, _, shown), url in zip(builds, urls):
            with self.subTest(url):
                self.browser.open(url)
                self.wait_window(f"the window of {url} without the network")
                self.assertEqual(self.shown_build(), shown)
                self.assert_works()


def main():
    global options
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", required=True, help="the page's folder (build/web)")
    parser.add_argument("--engine", choices=browser.ENGINES, default="chromium")
    parser.add_argument("--cmake", default="cmake", help="writes the second build's worker")
    options, rest = parser.parse_known_args()
    result = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
