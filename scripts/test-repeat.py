#!/usr/bin/env python3
"""Runs the slow tests that drive a window, Wine or a browser again and again, each run on two
cores of its own with a busy loop on each of them beside it, and prints each test's runs and
failures: a measure of how often a test fails by chance. Not part of `make test`.

    scripts/test-repeat.py [--runs N] [--cores 2,3 --cores 4,5 ...] [--no-load] [TEST ...]

Each --cores pair takes one run at a time, so pairs run side by side; the tests come from the
presets' build folders, which must be built (`make test-repeat` builds them). A test that keeps
a Wine prefix in the build folder never runs twice at once from one checkout; run the script in
a second checkout at the same time (on other cores) to see the tests of two checkouts side by
side. Each run's output is kept in build/test-repeat/.
"""
import argparse
import os
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
# The tests by preset; those in SHARED_PREFIX keep a Wine prefix in the build folder.
TESTS = {
    "qt_atspi_window_test": "dev",
    "win32_window_test": "windows",
    "win32_window_test_scaled": "windows",
    "windows_installer_test": "windows",
    "web_page_test_chromium": "web",
    "web_page_test_firefox": "web",
    "web_page_test_webkit": "web",
}
SHARED_PREFIX = {"win32_window_test", "win32_window_test_scaled", "windows_installer_test"}


def busy_loops(cores):
    """One busy loop pinned to each core."""
    return [subprocess.Popen(["taskset", "-c", core, "sh", "-c", "while :; do :; done"])
            for core in cores.split(",")]


def run_once(test, number, cores, load, logs):
    """One run of `test` on `cores`; gives (passed, seconds, log file)."""
    log = os.path.join(logs, f"{test}-{number}.log")
    loops = busy_loops(cores) if load else []
    started = time.monotonic()
    try:
        with open(log, "w") as output:
            # In a session of its own, so that an interrupted run ends with all it started.
            run = subprocess.Popen(["taskset", "-c", cores, "ctest", "--preset", TESTS[test],
                                    "-R", f"^{test}$", "--output-on-failure"],
                                   cwd=SOURCE, stdout=output, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, start_new_session=True)
            try:
                run.wait()
            except BaseException:
                os.killpg(run.pid, signal.SIGKILL)
                run.wait()
                raise
    finally:
        for loop in loops:
            loop.kill()
            loop.wait()
    seconds = time.monotonic() - started
    with open(log) as output:
        ran = "100% tests passed" in output.read()
    return run.returncode == 0 and ran, seconds, log


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=12, help="runs of each test (12)")
    parser.add_argument("--cores", action="append",
                        help="a pair of cores for one run at a time, as taskset takes them "
                             "(repeatable; 0,1 unless told)")
    parser.add_argument("--no-load", action="store_true", help="no busy loops beside the runs")
    parser.add_argument("tests", nargs="*", help=f"the tests (all of: {', '.join(TESTS)})")
    options = parser.parse_args()
    # Stopped, it stops its runs and their busy loops.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))
    tests = options.tests or list(TESTS)
    unknown = [test for test in tests if test not in TESTS]
    if unknown:
        parser.error(f"no such test: {', '.join(unknown)}")
    pairs = options.cores or ["0,1"]
    logs = os.path.join(SOURCE, "build", "test-repeat")
    os.makedirs(logs, exist_ok=True)

    # Round by round, so that every test has had as many runs as another when stopped.
    waiting = [(test, number) for number in range(1, options.runs + 1) for test in tests]
    running, results = set(), {test: [] for test in tests}
    lock = threading.Condition()

    def take():
        with lock:
            while True:
                job = next((job for job in waiting
                            if job[0] not in SHARED_PREFIX or job[0] not in running), None)
                if job is not None or not waiting:
                    if job is not None:
                        waiting.remove(job)
                        running.add(job[0])
                    return job
                lock.wait()

    def work(cores):
        while True:
            job = take()
            if job is None:
                return
            test, number = job
            passed, seconds, log = run_once(test, number, cores, not options.no_load, logs)
            with lock:
                running.discard(test)
                results[test].append((passed, seconds))
                print(f"{test} run {number} on cores {cores}: "
                      f"{'passed' if passed else 'FAILED'} in {seconds:.0f} s"
                      + ("" if passed else f" ({os.path.relpath(log, SOURCE)})"), flush=True)
                lock.notify_all()

    workers = [threading.Thread(target=work, args=(cores,)) for cores in pairs]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()

    print(f"\n{'test':<28} {'runs':>5} {'failed':>7} {'mean s':>7} {'max s':>7}")
    failed = 0
    for test in tests:
        runs = results[test]
        failures = sum(1 for passed, _ in runs if not passed)
        failed += failures
        times = [seconds for _, seconds in runs] or [0]
        print(f"{test:<28} {len(runs):>5} {failures:>7} {sum(times) / len(times):>7.0f} "
              f"{max(times):>7.0f}")
    print(f"\n{'with' if not options.no_load else 'without'} a busy loop on each core, "
          f"cores {' '.join(pairs)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
