"""The page's test server ends with the test that started it, however the test ends: a test
killed by SIGKILL, which has no time to stop anything, leaves no server answering and no folder
of the server's behind."""
import os
import signal
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.request

from quorvel_testing.display import wait_for

# Stands in for a web test: starts the server, says where it is, and waits to be killed.
TEST = """
import sys, time
from quorvel_testing.page_server import PageServer
server = PageServer(sys.argv[1]).start()
print(server.url, server.work, server.process.pid, flush=True)
time.sleep(600)
"""


def answers(url):
    try:
        with urllib.request.urlopen(url, timeout=5) as answer:
            return answer.status == 200
    except (urllib.error.URLError, ConnectionError):
        return False


def running(pid):
    """Whether the process runs: not ended, and not an ended child that nobody has reaped."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


class PageServerTest(unittest.TestCase):
    def test_a_killed_test_leaves_no_server_and_no_folder(self):
        with tempfile.TemporaryDirectory() as page:
            with open(os.path.join(page, "index.html"), "w", encoding="utf-8") as index:
                index.write("<!doctype html><title>page</title>")
            test = subprocess.Popen([sys.executable, "-c", TEST, page], stdout=subprocess.PIPE,
                                    encoding="utf-8", env=os.environ)
            try:
                url, work, pid = test.stdout.readline().split()
                self.assertTrue(answers(url), "the server answers while its test runs")
                self.assertTrue(os.path.isdir(work))
            finally:
                test.send_signal(signal.SIGKILL)
                test.wait()
                test.stdout.close()
            wait_for(lambda: not running(int(pid)), "the server to end with its test")
            self.assertFalse(answers(url))
            self.assertFalse(os.path.exists(work), "the server's folder is gone")


if __name__ == "__main__":
    unittest.main()
