"""What the tests that drive a real window share: an Xvfb server of their own, the
environment that runs Wine on it in a prefix, programs started in the background and ended
with their test, waiting for a condition with a deadline, and running a script's test cases
while the display is up."""
import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import time
import unittest

# How long a wait gives its condition, in seconds: one setting for every test that drives a
# window or a browser (QUORVEL_TEST_DEADLINE, 20 unless told). A step that is slower by its
# nature (a Wine start-up, an installation, a slower engine) waits a multiple of it.
DEADLINE = float(os.environ.get("QUORVEL_TEST_DEADLINE", "20"))


class Display:
    """An Xvfb server on a free display number, for as long as the tests run. The number is
    drawn from far above the few that people and programs use unasked (:0, :1, :99), so that
    nothing meant for another display reaches this one; a number taken is drawn again."""

    def __init__(self, screen="1280x1024x24"):
        for _ in range(20):
            number = random.randrange(1000, 30000)
            read, write = os.pipe()
            # -displayfd tells the number once the server takes connections, and nothing if
            # it ends because the number is taken. -noreset: by default the server starts
            # anew whenever its last client leaves, and a client that connects meanwhile (a
            # window after a short-lived xdotool or the accessibility bus's launcher) fails.
            self.server = subprocess.Popen(
                ["Xvfb", f":{number}", "-displayfd", str(write), "-screen", "0", screen,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                stdin=subprocess.DEVNULL)
            os.close(write)
            with os.fdopen(read) as told:
                self.name = ":" + told.readline().strip()
            if self.name != ":":
                return
            self.server.wait()
        raise RuntimeError("Xvfb did not start")

    def stop(self):
        self.server.terminate()
        self.server.wait()


# Wine's settings for the tests, the same as scripts/wine-run.sh's: no Mono or Gecko, whose
# installers would ask questions, and no menu builder, which would write a shortcut's desktop
# entry, menu and icons into the real menu of whoever runs the tests.
WINE_DLL_OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d"


def wine_temporary_folder(prefix):
    """Where Wine keeps the server's socket for `prefix`: beside the prefix, in the build
    folder, rather than in the system's. Every Wine process of a prefix must be given the
    same one, or it would not find the prefix's server."""
    folder = prefix + ".tmp"
    os.makedirs(folder, mode=0o700, exist_ok=True)
    return folder


def wine_environment(prefix, display, locale="C"):
    """Wine in `prefix` on `display`, quiet, without asking for Mono or Gecko, its user's UI
    language that of `locale`, whatever the machine's. Wine takes the locale that LC_ALL,
    LC_MESSAGES or LANG names, the first set, where the locale is generated, and en-US
    otherwise; it takes C as en-US too."""
    environment = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
                       WINEDLLOVERRIDES=WINE_DLL_OVERRIDES, DISPLAY=display.name, LANG=locale,
                       TMPDIR=wine_temporary_folder(prefix))
    environment.pop("LC_ALL", None)
    environment.pop("LC_MESSAGES", None)
    return environment


class Program(subprocess.Popen):
    """A program started in the background by a test (see start): until it is waited for,
    every wait polls it, and one that has ended fails the wait at once with its exit code and
    what it wrote on its standard error."""

    running = []

    def __init__(self, command, name=None, watch=True, **arguments):
        # Under Wine the program is the first argument, as a Linux or a Windows path.
        shown = command[1] if command[0] == "wine" and len(command) > 1 else command[0]
        self.name = name or shown.replace("\\", "/").rsplit("/", 1)[-1]
        self.error_file = None
        if "stderr" not in arguments:
            self.error_file = tempfile.TemporaryFile()
            arguments["stderr"] = self.error_file
        super().__init__(command, **arguments)
        if watch:
            Program.running.append(self)

    def wait(self, timeout=None):
        # Waited for, its end is expected: the waits leave it alone from here on.
        if self in Program.running:
            Program.running.remove(self)
        return super().wait(timeout)

    def stderr_text(self):
        if self.error_file is None:
            return "(not kept)"
        self.error_file.seek(0)
        return self.error_file.read().decode("utf-8", errors="replace").strip() or "(nothing)"

    def end(self):
        """Kills the program if it still runs and waits for it."""
        if self in Program.running:
            Program.running.remove(self)
        if self.poll() is None:
            self.kill()
        try:
            super().wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            pass
        if self.error_file is not None:
            self.error_file.close()
            self.error_file = None

    @classmethod
    def ended(cls):
        return [program for program in cls.running if program.poll() is not None]


def start(test, command, name=None, watch=True, **arguments):
    """Starts `command` in the background for `test` (a TestCase): polled by every wait until
    it is waited for (unless `watch` is false: a program that hands its work to another and
    ends), and ended when the test ends. Its standard error is kept unless told."""
    program = Program(command, name, watch, **arguments)
    test.addCleanup(program.end)
    return program


def wait_for(condition, what, deadline=DEADLINE):
    """Polls until condition() gives something true and returns it. Fails after `deadline`
    seconds, or at once when a program started in the background (start) has ended and the
    condition still does not hold, saying the last value that condition() gave."""
    return wait_until(condition, bool, what, deadline)


def wait_until(read, holds, what, deadline=DEADLINE):
    """Polls read() until holds(value) and returns that value; fails after `deadline`
    seconds, or at once when a program started in the background has ended, with the last
    value read."""
    end = time.monotonic() + deadline
    while True:
        # Looked at before the condition: a program that ended before it was read cannot
        # have met it afterwards.
        ended = Program.ended()
        value = read()
        if holds(value):
            return value
        if ended:
            program = ended[0]
            Program.running.remove(program)
            raise AssertionError(
                f"{program.name} ended with exit code {program.returncode} while waiting for "
                f"{what} (last seen: {value!r}); its standard error: {program.stderr_text()}")
        if time.monotonic() > end:
            raise AssertionError(f"timed out after {deadline:g} s waiting for {what} "
                                 f"(last seen: {value!r})")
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
