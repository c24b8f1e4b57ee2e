#!/usr/bin/env python3
"""The Windows installer under Wine, run as an administrator runs it.

Each test makes a fresh Wine prefix on an Xvfb display of this test's own and installs
silently, then looks at the result from every side: the files from outside, the registry
through reg.exe, the window through the process that shows it, the installer's and the
uninstaller's pages and version information through win32_probe.exe. Every wait is for a
condition, with a deadline, and every program started in the background is watched while the
test waits and ended with the test. Only what a program says is taken as its answer: a Wine
call that printed nothing is asked again rather than believed.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from quorvel_testing.display import (DEADLINE, parse_options, run_tests_on_display, start,
                                     wait_for, wine_environment)

INSTALL_DIR = r"C:\Program Files\Quorvel"
SHORTCUT = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quorvel.lnk"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# Where else an uninstall entry could land: the 32-bit view, and the user's own.
OTHER_UNINSTALL_KEYS = [r"HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall",
                        r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"]
SHIPPED = ["quorvel.exe", "quorvel-convert.exe", "README.md", "LICENSE.txt"]
USER_FILE = r"C:\users\Public\Documents\Ελληνικά.txt"
# The installer's and the uninstaller's exit codes: cancelled by the user, Quorvel running
# from the folder, a newer version installed, files that could not be removed.
CANCELLED, RUNNING, NEWER_INSTALLED, LEFT_OVER = 1, 3, 4, 5
# The folder, or the command line that names it, longer than the installer takes.
TOO_LONG = 6
# A Wine start-up, an installation or a removal; the machines are shared and can be slow.
STEP_TIMEOUT = 6 * DEADLINE
# reg.exe's own word for a key or value that is not there (in the C locale the tests use).
REG_NOT_FOUND = "reg: Unable to find the specified registry key"
# How often a Wine call that should always print something is run before it is taken as
# failed, when it printed nothing: Wine, rarely, ends a program it could not start that way.
ATTEMPTS = 5

options = None
display = None


def unix(path):
    """The Linux path of a path on the prefix's drive C."""
    assert path[:3].upper() == "C:\\", path
    return os.path.join(options.prefix, "drive_c", *path[3:].split("\\"))


def windows(path):
    """A Linux path as Wine's drive Z shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def words(text):
    return " ".join(text.split())


class InstallerTest(unittest.TestCase):
    """One fresh prefix per test, ended with every Wine process in it."""

    def setUp(self):
        # In the C locale, whatever the machine's: the installer then speaks English, as the
        # tests read it.
        shutil.rmtree(options.prefix, ignore_errors=True)
        shutil.rmtree(options.prefix + ".tmp", ignore_errors=True)
        self.env = wine_environment(options.prefix, display, "C")
        self.addCleanup(self.end_wine)
        made = self.run_wine("wineboot", "-i")
        self.settle()
        self.assertTrue(os.path.exists(os.path.join(options.prefix, "system.reg")),
                        f"wineboot made no prefix (exit code {made.returncode}): {made.stderr}")

    def end_wine(self):
        # Until the server has ended too: the next test makes its prefix anew in the same place.
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=STEP_TIMEOUT, check=False)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=STEP_TIMEOUT, check=False)

    def settle(self):
        """Waits until every process of the prefix has ended: an uninstaller goes on as a
        copy of itself after the one started returns."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=STEP_TIMEOUT, check=True)

    def run_wine(self, *command, input=""):
        """Runs a program under Wine and gives its exit code, output and standard error. They
        go through files: a program may start the prefix's server or another program that
        inherits its descriptors and outlives it, and a pipe would not end before they do."""
        with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as output, \
                tempfile.TemporaryFile() as errors:
            given.write(input.encode())
            given.seek(0)
            result = subprocess.run(["wine", *command], env=self.env, timeout=STEP_TIMEOUT,
                                    stdin=given, stdout=output, stderr=errors)
            output.seek(0)
            result.stdout = output.read().decode("utf-8", errors="replace")
            errors.seek(0)
            result.stderr = errors.read().decode("utf-8", errors="replace")
        return result

    def run_wine_until_it_speaks(self, *command, input=""):
        """run_wine for a program that prints something whatever it finds: a run that printed
        nothing on either output is logged and run again, ATTEMPTS times at most."""
        for attempt in range(1, ATTEMPTS + 1):
            result = self.run_wine(*command, input=input)
            if result.stdout.strip() or result.stderr.strip():
                return result
            print(f"wine {' '.join(command)}: exit code {result.returncode} and nothing printed, "
                  f"run {attempt} of {ATTEMPTS}", file=sys.stderr, flush=True)
        return result

    def install(self, installer, *arguments):
        self.assertEqual(self.run_wine(installer, "/S", *arguments).returncode, 0)
        self.settle()

    def probe(self, command):
        answer = self.run_wine_until_it_speaks(options.probe, input=command + "\n")
        self.assertEqual(answer.returncode, 0, answer.stderr)
        return json.loads(answer.stdout)

    # The registry, through reg.exe.
    def query(self, key, *arguments):
        """{key name: {value name: (type, data)}} of `reg query key arguments`, {} without
        the key."""
        # Only reg.exe's own words are an answer: the keys it lists, the end of a search, or
        # its message that the key is not there. Anything else (an exit code alone, nothing
        # printed, a start-up error of Wine's) is logged and asked again, a few times.
        for attempt in range(1, ATTEMPTS + 1):
            result = self.run_wine_until_it_speaks("reg", "query", key, *arguments)
            if result.returncode == 1 and REG_NOT_FOUND in result.stdout + result.stderr:
                return {}
            keys = {}
            for line in result.stdout.splitlines():
                if line.startswith("HKEY_"):
                    values = keys.setdefault(line.strip(), {})
                elif line.startswith("    ") and line.strip():
                    name, kind, data = (line.strip().split("    ", 2) + [""])[:3]
                    values[name] = (kind, data)
            if result.returncode == 0 and (keys or "Search complete" in result.stdout):
                return keys
            print(f"reg query {key} {' '.join(arguments)}: exit code {result.returncode}, "
                  f"output {result.stdout!r}, standard error {result.stderr!r}; "
                  f"run {attempt} of {ATTEMPTS}", file=sys.stderr, flush=True)
        raise AssertionError(f"reg query {key} gave no answer in {ATTEMPTS} runs")

    def entries(self):
        """The uninstall entries named Quorvel, anywhere."""
        found = []
        for key in [UNINSTALL_KEY, *OTHER_UNINSTALL_KEYS]:
            for name, values in self.query(key, "/s", "/v", "DisplayName").items():
                if values.get("DisplayName") == ("REG_SZ", "Quorvel"):
                    found.append(name)
        return found

    def entry(self):
        """The values of the installer's uninstall entry."""
        found = self.query(UNINSTALL_KEY + r"\Quorvel")
        self.assertTrue(found, "there is no uninstall entry")
        return next(iter(found.values()))

    # What the tests hold the result to.
    def assert_installed(self, version, place=INSTALL_DIR):
        folder = unix(place)
        self.assertEqual(sorted(os.listdir(folder)), sorted(SHIPPED + ["uninstall.exe"]))
        for name in SHIPPED:
            with open(os.path.join(folder, name), "rb") as installed, \
                    open(os.path.join(options.files, name), "rb") as built:
                self.assertTrue(installed.read() == built.read(),
                                f"{name} differs from the build's")
        with open(unix(SHORTCUT), "rb") as shortcut:
            link = shortcut.read()
        target = place + r"\quorvel.exe"
        self.assertTrue(target.encode() in link or target.encode("utf-16-le") in link,
                        f"the shortcut does not lead to {target}")

        self.assertEqual(self.entries(), [r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows"
                                          r"\CurrentVersion\Uninstall\Quorvel"])
        values = self.entry()
        kind, size = values.pop("EstimatedSize")
        uninstaller = f'"{place}\\uninstall.exe"'
        self.assertEqual(values, {
            "DisplayName": ("REG_SZ", "Quorvel"),
            "DisplayVersion": ("REG_SZ", version),
            "Publisher": ("REG_SZ", "The Quorvel developers"),
            "URLInfoAbout": ("REG_SZ", "https://quorvel.invalid"),
            "DisplayIcon": ("REG_SZ", target),
            "InstallLocation": ("REG_SZ", place),
            "UninstallString": ("REG_SZ", uninstaller),
            "QuietUninstallString": ("REG_SZ", uninstaller + " /S"),
            "NoModify": ("REG_DWORD", "0x1"),
            "NoRepair": ("REG_DWORD", "0x1"),
        })
        # In KiB: the programs and texts, give or take the uninstaller and rounding.
        shipped = sum(os.path.getsize(os.path.join(folder, name)) for name in SHIPPED)
        everything = shipped + os.path.getsize(os.path.join(folder, "uninstall.exe"))
        self.assertEqual(kind, "REG_DWORD")
        self.assertTrue(shipped // 1024 <= int(size, 16) <= everything // 1024 + len(SHIPPED),
                        f"EstimatedSize {int(size, 16)} KiB for {shipped} bytes")
        self.assertEqual(self.probe(f"version {place}\\uninstall.exe")["ProductVersion"], version)

    def uninstall_quietly(self, settle=True):
        """Runs the entry's QuietUninstallString as a management tool would. It returns at
        once, leaving the work to a copy of itself run in place (_?=): unless the prefix can
        settle, every program that the prefix started meanwhile is waited for. Those are
        told by their process ids, not by their command lines: Wine writes a program's
        Windows command line over its own only once the program runs, and a copy that has
        not got so far would be missed."""
        before = self.process_ids()
        program, arguments = self.entry()["QuietUninstallString"][1][1:].split('" ', 1)
        self.assertEqual(self.run_wine(program, *arguments.split()).returncode, 0)
        if settle:
            self.settle()
        else:
            wait_for(lambda: not self.process_ids() - before,
                     "the uninstaller's copy to end", deadline=STEP_TIMEOUT)

    def process_ids(self):
        """The ids of the prefix's running processes."""
        return set(self.processes())

    def processes(self):
        """{process id: command line} of the prefix's running programs, as Wine shows them."""
        found = {}
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/environ", "rb") as environment:
                    if f"WINEPREFIX={options.prefix}".encode() not in \
                            environment.read().split(b"\0"):
                        continue
                with open(f"/proc/{pid}/cmdline", "rb") as command:
                    found[int(pid)] = command.read().decode(errors="replace").split("\0")
            except OSError:
                continue
        return found

    def start_installed(self, program):
        """Starts an installed program, the window or the converter waiting for its input,
        and waits until it runs; gives its process."""
        command = INSTALL_DIR + "\\" + program
        arguments = ["encode"] if program == "quorvel-convert.exe" else []
        started = start(self, ["wine", command, *arguments], env=self.env,
                        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        if program == "quorvel.exe":
            wait_for(lambda: self.x_windows("^Quorvel$"), "the window to open",
                     deadline=STEP_TIMEOUT)
        else:
            wait_for(lambda: command in [running[0] for running in self.processes().values()],
                     f"{program} to run", deadline=STEP_TIMEOUT)
        return started

    def stop_installed(self, started):
        """Closes the window as its title bar's close button does (keys would go to another
        program's box, if one is shown), or ends the converter's input, and waits until the
        program has ended."""
        if self.x_windows("^Quorvel$"):
            self.assertEqual(self.probe("close"), {"ok": True})
        started.stdin.close()
        started.wait(timeout=STEP_TIMEOUT)

    def assert_nothing_left(self):
        self.assertFalse(os.path.exists(unix(SHORTCUT)), "the shortcut is left")
        self.assertEqual(self.entries(), [])
        self.assertEqual(self.query(UNINSTALL_KEY + r"\Quorvel"), {})

    def save_user_file(self, path):
        os.makedirs(os.path.dirname(unix(path)), exist_ok=True)
        with open(unix(path), "w", encoding="utf-8") as saved:
            saved.write("Η ζωή\n")

    def assert_user_file_kept(self, path):
        with open(unix(path), encoding="utf-8") as saved:
            self.assertEqual(saved.read(), "Η ζωή\n")

    # Pages on the display.
    def wait_window(self, title):
        def shown():
            return next((window for window in self.probe("windows")
                         if window["title"].startswith(title)), None)
        return wait_for(shown, f"a window titled {title!r}", deadline=STEP_TIMEOUT)

    def x_windows(self, title_pattern):
        """The shown X windows whose titles match, as xdotool names them."""
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_pattern],
                              env=self.env, timeout=STEP_TIMEOUT, capture_output=True,
                              text=True).stdout.split()

    def close(self, title_pattern, keys):
        """Closes a window with the keys a user would press and waits until every program of
        the prefix has ended."""
        window = self.x_windows(title_pattern)[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", keys],
                       env=self.env, timeout=STEP_TIMEOUT, check=True)
        wait_for(lambda: not self.x_windows(title_pattern), f"{title_pattern} to close")
        self.settle()

    def start_and_close_the_window_through_the_shortcut(self):
        """Starts the window as the Start menu does, checks that the installed program shows
        it, and closes it."""
        self.assertEqual(self.run_wine("start", SHORTCUT).returncode, 0)
        found = wait_for(lambda: self.x_windows("^Quorvel$"), "the window to open",
                         deadline=STEP_TIMEOUT)
        pid = subprocess.run(["xdotool", "getwindowpid", found[0]], env=self.env,
                             capture_output=True, text=True, check=True).stdout.strip()
        with open(f"/proc/{pid}/cmdline", "rb") as command:
            self.assertEqual(command.read().split(b"\0")[0].decode(), INSTALL_DIR + r"\quorvel.exe")
        self.close("^Quorvel$", "alt+F4")

    # The tests.
    def test_installs_runs_reinstalls_and_uninstalls_silently(self):
        self.save_user_file(USER_FILE)
        self.install(options.installer)
        self.assert_installed(options.version)

        converter = self.run_wine(INSTALL_DIR + r"\quorvel-convert.exe", "--version")
        self.assertEqual((converter.returncode, converter.stdout.strip()),
                         (0, f"quorvel-convert {options.version}"))
        self.start_and_close_the_window_through_the_shortcut()

        self.install(options.installer)
        self.assert_installed(options.version)

        self.uninstall_quietly()
        self.assertFalse(os.path.exists(unix(INSTALL_DIR)), "the folder is left")
        self.assert_nothing_left()
        self.assert_user_file_kept(USER_FILE)

    def test_upgrades_in_place_moves_when_told_and_keeps_what_a_user_put_in_the_folder(self):
        chosen, moved = r"C:\Tools\Quorvel", r"C:\Apps\Quorvel"
        self.install(options.older_installer, "/D=" + chosen)
        self.assert_installed(options.older_version, chosen)
        self.install(options.installer)
        self.assert_installed(options.version, chosen)
        # A copy installed elsewhere leaves through its own uninstaller.
        self.install(options.installer, "/D=" + moved)
        self.assert_installed(options.version, moved)
        self.assertFalse(os.path.exists(unix(chosen)), "the earlier copy is left")
        self.assertFalse(os.path.exists(unix(INSTALL_DIR)))

        inside = moved + r"\notes.txt"
        self.save_user_file(inside)
        self.uninstall_quietly()
        self.assertEqual(os.listdir(unix(moved)), ["notes.txt"])
        self.assert_user_file_kept(inside)
        self.assert_nothing_left()

    def test_nothing_changes_while_quorvel_runs_from_the_folder(self):
        self.install(options.older_installer)
        for program in ["quorvel.exe", "quorvel-convert.exe"]:
            with self.subTest(program):
                started = self.start_installed(program)
                # Whoever waits for the uninstaller, in place, or the installer learns why.
                # The folder unquoted, as NSIS wants it: the words go on one command line.
                in_place = self.run_wine(INSTALL_DIR + r"\uninstall.exe", "/S",
                                         *("_?=" + INSTALL_DIR).split(" "))
                self.assertEqual(in_place.returncode, RUNNING)
                self.assert_installed(options.older_version)
                self.uninstall_quietly(settle=False)
                self.assert_installed(options.older_version)
                self.assertEqual(self.run_wine(options.installer, "/S").returncode, RUNNING)
                self.assert_installed(options.older_version)
                self.assertIsNone(started.poll(), f"{program} was ended")
                self.stop_installed(started)
                self.settle()
        # Closed, it holds nothing back; a copy run from another folder holds nothing either.
        elsewhere = r"C:\Other\quorvel.exe"
        os.makedirs(os.path.dirname(unix(elsewhere)))
        shutil.copy(unix(INSTALL_DIR + r"\quorvel.exe"), unix(elsewhere))
        other = start(self, ["wine", elsewhere], env=self.env, stdin=subprocess.PIPE,
                      stdout=subprocess.DEVNULL)
        wait_for(lambda: self.x_windows("^Quorvel$"), "the window to open", deadline=STEP_TIMEOUT)
        self.uninstall_quietly(settle=False)
        self.stop_installed(other)
        self.settle()
        self.assertFalse(os.path.exists(unix(INSTALL_DIR)), "the folder is left")
        self.assert_nothing_left()

    def test_an_older_installer_asks_before_replacing_a_newer_install_and_silent_refuses(self):
        self.install(options.newer_installer)
        self.assertEqual(self.run_wine(options.installer, "/S").returncode, NEWER_INSTALLED)
        self.settle()
        self.assert_installed(options.newer_version)

        rows = [
            # LANG, what the question says
            ("C", f"Quorvel {options.newer_version}, a newer version, is installed."),
            ("el_GR.UTF-8", f"Είναι εγκατεστημένο το Quorvel {options.newer_version}, "
                            "νεότερη έκδοση."),
        ]
        for locale, asked in rows:
            with self.subTest(locale):
                installer = start(self, ["wine", options.installer],
                                  env=dict(self.env, LANG=locale),
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                question = wait_for(lambda: self.x_windows(f"Quorvel {options.version}"),
                                    "the question", deadline=STEP_TIMEOUT)[0]
                self.assertTrue(any(asked in text for window in self.probe("windows")
                                    for text in window["texts"]), "the question names no version")
                # No is the default answer.
                subprocess.run(["xdotool", "windowfocus", "--sync", question, "key", "Return"],
                               env=self.env, timeout=STEP_TIMEOUT, check=True)
                self.assertEqual(installer.wait(timeout=STEP_TIMEOUT), CANCELLED)
                self.settle()
                self.assert_installed(options.newer_version)

    def test_a_file_that_cannot_be_removed_keeps_the_entry_until_it_can(self):
        self.install(options.older_installer)
        holder = start(self, ["wine", options.probe], env=self.env, stdin=subprocess.PIPE,
                       stdout=subprocess.PIPE, text=True)
        holder.stdin.write(f"hold {INSTALL_DIR}\\README.md\n")
        holder.stdin.flush()
        self.assertEqual(json.loads(holder.stdout.readline()), {"ok": True})

        # The upgrade stops when the installed copy's uninstaller cannot finish, and so does
        # that uninstaller run in place; each time what is left stays registered.
        self.assertEqual(self.run_wine(options.installer, "/S").returncode, LEFT_OVER)
        in_place = self.run_wine(INSTALL_DIR + r"\uninstall.exe", "/S",
                                 *("_?=" + INSTALL_DIR).split(" "))
        self.assertEqual(in_place.returncode, LEFT_OVER)
        self.assertEqual(sorted(os.listdir(unix(INSTALL_DIR))), ["README.md", "uninstall.exe"])
        self.assertTrue(os.path.exists(unix(SHORTCUT)), "the shortcut is gone")
        self.assertEqual(self.entry()["DisplayVersion"], ("REG_SZ", options.older_version))

        holder.communicate(timeout=STEP_TIMEOUT)
        self.uninstall_quietly()
        self.assertFalse(os.path.exists(unix(INSTALL_DIR)), "the folder is left")
        self.assert_nothing_left()

    def test_asks_to_close_quorvel_cancel_changes_nothing_and_retry_goes_on(self):
        self.install(options.older_installer)
        started = self.start_installed("quorvel.exe")
        title = f"^Quorvel {options.version} Setup"
        for answer in ["Escape", "Return"]:
            installer = start(self, ["wine", options.installer], env=self.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
            setup = wait_for(lambda: self.x_windows(title), "the installer",
                             deadline=STEP_TIMEOUT)[0]
            # Through the licence and the folder, as a user goes, to the question.
            for button in ["&Install", None]:
                subprocess.run(["xdotool", "windowfocus", "--sync", setup, "key", "Return"],
                               env=self.env, timeout=STEP_TIMEOUT, check=True)
                if button:
                    wait_for(lambda: any(button in window["texts"] for window in
                                         self.probe("windows")), "the folder page",
                             deadline=STEP_TIMEOUT)
            question = wait_for(lambda: [window for window in self.x_windows(title)
                                         if window != setup], "the question",
                                deadline=STEP_TIMEOUT)[0]
            shown = [window for window in self.probe("windows")
                     if any("Quorvel is running from " + INSTALL_DIR in text
                            for text in window["texts"])]
            self.assertEqual(len(shown), 1, "the question does not say what runs where")
            if answer == "Return":
                self.stop_installed(started)
            subprocess.run(["xdotool", "windowfocus", "--sync", question, "key", answer],
                           env=self.env, timeout=STEP_TIMEOUT, check=True)
            if answer == "Escape":
                self.assertEqual(installer.wait(timeout=STEP_TIMEOUT), CANCELLED)
                self.assert_installed(options.older_version)
                self.assertIsNone(started.poll(), "the window was closed")
            else:
                wait_for(lambda: any("Completed" in window["texts"] for window in
                                     self.probe("windows")), "the installation to end",
                         deadline=STEP_TIMEOUT)
                self.close(title, "Return")
                self.assertEqual(installer.wait(timeout=STEP_TIMEOUT), 0)
                self.assert_installed(options.version)

    def test_installer_and_uninstaller_show_the_icon_the_version_and_the_licence(self):
        self.install(options.installer)
        with open(options.icon, "rb") as icon:
            ico = icon.read()
        count = struct.unpack_from("<H", ico, 4)[0]
        images = [ico[offset:offset + size] for size, offset in
                  (struct.unpack_from("<II", ico, 6 + 16 * index + 8) for index in range(count))]
        with open(os.path.join(options.files, "LICENSE.txt"), encoding="utf-8") as licence:
            licence_words = words(licence.read())
        title = f"Quorvel {options.version}"
        for program, path in [("installer", options.installer),
                              ("uninstaller", unix(INSTALL_DIR + r"\uninstall.exe"))]:
            with self.subTest(program):
                with open(path, "rb") as executable:
                    data = executable.read()
                self.assertTrue(all(image in data for image in images),
                                "the icon's images are not all in the program")
                shown = self.probe("version " + windows(path))
                self.assertEqual((shown["ProductVersion"], shown["FileVersion"]),
                                 (options.version, options.version))
                self.assertIn("MIT License", shown["LegalCopyright"])

        # The installer opens on the licence, the uninstaller on the folder it empties.
        installer = start(self, ["wine", options.installer], env=self.env,
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        page = self.wait_window(title + " Setup")
        self.assertIn(licence_words, [words(text) for text in page["texts"]])
        self.close("^" + title + " Setup", "Escape")
        installer.wait(timeout=STEP_TIMEOUT)
        self.assertEqual(self.run_wine(INSTALL_DIR + r"\uninstall.exe").returncode, 0)
        page = self.wait_window(title + " Uninstall")
        self.assertIn(INSTALL_DIR + "\\", page["texts"])
        self.close("^" + title + " Uninstall", "Escape")
        self.assert_installed(options.version)

    def test_speaks_the_users_language_without_asking(self):
        # The first pages as a user of each language meets them; English for any other.
        self.install(options.installer)
        version = options.version
        installer, uninstaller = options.installer, INSTALL_DIR + r"\uninstall.exe"
        pages = [
            # LANG, the program, its title and texts on the page
            ("el_GR.UTF-8", installer, f"Εγκατάσταση του 'Quorvel {version}'",
             ["Συμφωνία Άδειας Χρήσης", "&Επόμενο >",
              "Το Quorvel είναι ελεύθερο λογισμικό με την παραπάνω άδεια MIT. Πατήστε "
              "«Επόμενο» για να συνεχίσετε."]),
            ("el_GR.UTF-8", uninstaller, f"Απεγκατάσταση του 'Quorvel {version}'", []),
            ("ru_RU.UTF-8", installer, f"Установка Quorvel {version}",
             ["Лицензионное соглашение", "&Далее >",
              "Quorvel — свободная программа под приведённой выше лицензией MIT. Нажмите "
              "«Далее», чтобы продолжить."]),
            ("ru_RU.UTF-8", uninstaller, f"Удаление Quorvel {version}", []),
            ("de_DE.UTF-8", installer, f"Quorvel {version} Setup",
             ["License Agreement", "&Next >",
              "Quorvel is free software under the MIT License above. Click Next to continue."]),
        ]
        for locale, program, title, texts in pages:
            with self.subTest(locale, program=program):
                # The uninstaller goes on as a copy of itself and ends at once.
                started = start(self, ["wine", program], env=dict(self.env, LANG=locale),
                                watch=program == installer,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                page = self.wait_window(title)
                # NSIS ends the title with a space.
                self.assertEqual(page["title"].rstrip(), title)
                for text in texts:
                    self.assertIn(text, page["texts"])
                self.close(f"Quorvel {version}", "Escape")
                started.wait(timeout=STEP_TIMEOUT)
        self.assert_installed(version)

    def test_refuses_a_folder_too_long_for_its_files_and_changes_nothing(self):
        """Windows' programs take paths of at most 259 characters, and the longest one that
        the installer writes is the folder's \\quorvel-convert.exe: a folder of 239
        characters is taken, one longer refused. NSIS would cut a folder of 1,208 characters
        to what its command line holds and install there."""
        def folder(length):
            """C:\\ and folders of at most 99 letters, `length` characters in all."""
            path = f"C:\\long{length}"
            while length - len(path) > 100:
                path += "\\" + "q" * 99
            rest = length - len(path)
            return path + ("q" if rest == 1 else "\\" + "q" * (rest - 1))
        for length in (240, 1208):
            with self.subTest(length=length):
                chosen = folder(length)
                self.assertEqual(len(chosen), length)
                result = self.run_wine(options.installer, "/S", "/D=" + chosen)
                self.settle()
                self.assertEqual(result.returncode, TOO_LONG)
                top = "C:\\" + chosen[3:].split("\\")[0]
                self.assertFalse(os.path.exists(unix(top)), f"{top} was made")
                self.assertFalse(os.path.exists(unix(INSTALL_DIR)))
                self.assert_nothing_left()
        # Run with its pages, the folder page says so and keeps its user.
        chosen = folder(240)
        title = f"^Quorvel {options.version} Setup"
        installer = start(self, ["wine", options.installer, "/D=" + chosen], env=self.env,
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        setup = wait_for(lambda: self.x_windows(title), "the installer", deadline=STEP_TIMEOUT)[0]

        def press(window, key):
            subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", key],
                           env=self.env, timeout=STEP_TIMEOUT, check=True)

        def on_folder_page():
            return any("&Install" in window["texts"] for window in self.probe("windows"))
        press(setup, "Return")
        wait_for(on_folder_page, "the folder page", deadline=STEP_TIMEOUT)
        press(setup, "Return")
        box = wait_for(lambda: [window for window in self.x_windows(title) if window != setup],
                       "the box", deadline=STEP_TIMEOUT)[0]
        said = [text for window in self.probe("windows") for text in window["texts"]
                if "is too long" in text]
        self.assertEqual(len(said), 1, "no box says that the folder is too long")
        self.assertIn(chosen, said[0])
        self.assertIn("at most 239 characters", said[0])
        press(box, "Return")
        wait_for(lambda: self.x_windows(title) == [setup], "the box to close",
                 deadline=STEP_TIMEOUT)
        self.assertTrue(on_folder_page())
        press(setup, "Escape")
        self.assertEqual(installer.wait(timeout=STEP_TIMEOUT), CANCELLED)
        self.settle()
        self.assertFalse(os.path.exists(unix("C:\\long240")))
        self.assert_nothing_left()

        longest = folder(239)
        self.install(options.installer, "/D=" + longest)
        self.assert_installed(options.version, longest)
        self.uninstall_quietly()
        self.assertFalse(os.path.exists(unix(longest)), "the folder is left")
        self.assert_nothing_left()

    def test_installer_and_uninstaller_load_no_dll_planted_beside_them(self):
        """A DLL that Windows does not take from its own folder alone is looked for beside the
        program first, as Wine does with native DLLs first: here a DLL that tells when it is
        loaded, under each name that NSIS's stub loads by name, the System plug-in's and
        COMCTL32's, beside the installer (a Downloads folder) and beside the uninstaller. Not
        planted: the DLLs that Wine's own DLLs take before the program runs (uxtheme.dll, which
        Wine's COMCTL32 loads as it starts, version.dll and shcore.dll, imports of its USER32
        and SHELL32), which no program can change."""
        planted = ["apphelp", "clbcatq", "comctl32", "cryptbase", "dwmapi", "ntmarta", "oleacc",
                   "propsys", "riched20", "riched32", "setupapi", "shfolder", "system",
                   "userenv", "windowscodecs"]
        downloads = tempfile.mkdtemp(prefix="quorvel-downloads-")
        self.addCleanup(shutil.rmtree, downloads, True)
        installer = os.path.join(downloads, os.path.basename(options.installer))
        shutil.copy(options.installer, installer)

        def plant(folder):
            for name in planted:
                shutil.copy(options.planted_dll, os.path.join(folder, name + ".dll"))

        def told(folder):
            return [name for name in os.listdir(folder) if name.endswith(".loaded")]
        plant(downloads)
        overrides = "".join(f";{name}=n,b" for name in planted)
        self.env = dict(self.env, WINEDLLOVERRIDES=self.env["WINEDLLOVERRIDES"] + overrides)
        self.install(installer)
        self.assertEqual(told(downloads), [])
        self.assert_installed(options.version)

        folder = unix(INSTALL_DIR)
        plant(folder)
        result = self.run_wine(INSTALL_DIR + r"\uninstall.exe", "/S", "_?=" + INSTALL_DIR)
        self.settle()
        self.assertEqual(result.returncode, 0)
        self.assertEqual(told(folder), [])
        # It never removes what it did not install. (Run in place, it may leave itself.)
        self.assertEqual(sorted(set(os.listdir(folder)) - {"uninstall.exe"}),
                         sorted(name + ".dll" for name in planted))
        self.assert_nothing_left()


def main():
    global options
    # The installer the build ships and the project's version, the same built as an older
    # and as a newer version, the files it installs, the program's icon, the probe and the
    # Wine prefix.
    options, rest = parse_options(__doc__, ["--installer", "--version", "--older-installer",
                                            "--older-version", "--newer-installer",
                                            "--newer-version", "--files", "--icon", "--probe",
                                            "--prefix", "--planted-dll"])

    def keep(shown):
        global display
        display = shown
        return lambda: None
    return run_tests_on_display(rest, keep)


if __name__ == "__main__":
    sys.exit(main())
