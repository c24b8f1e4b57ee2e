"""What the tests that drive a real window share: an Xvfb server of their own, the
environment that runs Wine on it in a prefix, waiting for a condition with a deadline, and
running a script's test cases while the display is up."""
import argparse
import os
import signal
import subprocess
import sys
import time
import unittest


class Display:
    """An Xvfb server on a free display number, for as long as the tests run."""

    def __init__(self, screen="1280x1024x24"):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", screen, "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            stdin=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as number:
            self.name = ":" + number.readline().strip()
        if self.name == ":":
            raise RuntimeError("Xvfb did not start")

    def stop(self):
        self.server.terminate()
        self.server.wait()


def wine_environment(prefix, display, locale="C"):
    """Wine in `prefix` on `display`, quiet, without asking for Mono or Gecko, its user's UI
    language that of `locale`, whatever the machine's. Wine takes the locale that LC_ALL,
    LC_MESSAGES or LANG names, the first set, where the locale is generated, and en-US
    otherwise; it takes C as en-US too."""
    environment = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY=display.name, LANG=locale)
    environment.pop("LC_ALL", None)
    environment.pop("LC_MESSAGES", None)
    return environment


def wait_for(condition, what, deadline=20.0):
    """Polls until condition() gives something true and returns it; fails after `deadline`
    seconds."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.05)


def parse_options(description, names):
    """The script's options, all required, and the arguments left for unittest; --prefix, a
    test's own Wine prefix, made absolute."""
    parser = argparse.ArgumentParser(description=description)
    for name in names:
        parser.add_argument(name, required=True)
    options, rest = parser.parse_known_args()
    if getattr(options, "prefix", None):
        options.prefix = os.path.abspath(options.prefix)
    return options, rest


def run_tests_on_display(arguments, prepare):
    """Runs the test cases of the script that was started, given `arguments`, while a display
    of their own is up, and gives the exit status. prepare(display) starts what the cases
    share and gives the function that ends it."""
    # Stopped from outside (a test timeout), the display and Wine still end with the test.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))
    display = Display()
    try:
        end = prepare(display)
        try:
            program = unittest.main(module="__main__", argv=[sys.argv[0], *arguments], exit=False,
                                    verbosity=2)
        finally:
            end()
    finally:
        display.stop()
    return 0 if program.result.wasSuccessful() else 1
