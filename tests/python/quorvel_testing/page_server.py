"""The web page's server for its tests and benchmark: web/serve.py, run as a program on
127.0.0.1 and a free port, serving a folder under a prefix, then more folders under other
prefixes or in place of one (deploy), and telling the path of every request it had. The
server ends with the program that started it, however that ends: it stops when the pipe on its
standard input, whose other end only this program holds, reaches its end, and then removes the
folder of its files."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

from quorvel_testing.display import DEADLINE, Program

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "web",
                     "serve.py")
# What web/serve.py prints once it listens.
LISTENING = re.compile(r" at (http://127\.0\.0\.1:\d+/\S*) \(Ctrl\+C stops\)$")


class PageServer:
    """`folder` served under `prefix` (a path ending in "/") from start() to stop(); more
    folders under other prefixes with deploy. Each answer says `Cache-Control: no-cache`, or,
    with `max_age`, `max-age=` that many seconds."""

    def __init__(self, folder, port=0, prefix="/", max_age=None):
        self.folder = os.path.abspath(folder)
        self.port = port
        self.prefix = prefix
        self.max_age = max_age
        # The folders deployed, by their prefixes, as the server reads them from `folders`.
        self.deployed = {}
        self.process = None
        self.work = None
        self.url = None
        # The requests' paths once stopped.
        self.stopped_requests = []

    def start(self):
        # The server's files: the folders deployed and the log of the requests.
        self.work = tempfile.mkdtemp(prefix="quorvel-serve-")
        self.folders = os.path.join(self.work, "folders.json")
        self.request_log = os.path.join(self.work, "requests")
        # There from the start, so that a server that never answered has had no request.
        open(self.request_log, "w", encoding="utf-8").close()
        command = [sys.executable, SERVE, "--port", str(self.port), "--prefix", self.prefix,
                   "--folders", self.folders, "--request-log", self.request_log,
                   "--until-input-ends", "--remove-when-done", self.work]
        if self.max_age is not None:
            command += ["--max-age", str(self.max_age)]
        # Started as the tests start every program of theirs, so that a wait fails at once
        # when the server has ended; the pipe's other end is this process's alone (Popen
        # closes every other descriptor in the child by default).
        self.process = Program(command + ["--", self.folder], name="serve.py",
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, encoding="utf-8")
        said = self.process.stdout.readline().rstrip("\n")
        listening = LISTENING.search(said)
        if not listening:
            self.stop()
            raise RuntimeError(f"web/serve.py did not start: {said!r}")
        self.url = listening.group(1)
        return self

    @property
    def requests(self):
        """The path of every request so far, in order."""
        if not self.work:
            return self.stopped_requests
        with open(self.request_log, encoding="utf-8") as log:
            return log.read().splitlines()

    def deploy(self, folder, prefix):
        """Serves `folder` under `prefix` (a path ending in "/") from the next request on, in
        place of what was served there, as a host does once a build is copied to it; the
        folder's address."""
        self.deployed[prefix] = os.path.abspath(folder)
        # Whole or not at all: the server reads the file at every request.
        written = self.folders + ".new"
        with open(written, "w", encoding="utf-8") as file:
            json.dump(self.deployed, file)
        os.replace(written, self.folders)
        return urllib.parse.urljoin(self.url, prefix)

    def stop(self):
        """Ends the server, after which nothing answers on its address; again, nothing."""
        if self.work:
            self.stopped_requests = self.requests
        if self.process:
            # The end of its input stops the server, which then removes its folder.
            self.process.stdin.close()
            try:
                self.process.wait(timeout=DEADLINE)
            except subprocess.TimeoutExpired:
                self.process.end()
            self.process.stdout.close()
            self.process.end()
            self.process = None
        if self.work:
            shutil.rmtree(self.work, ignore_errors=True)
            self.work = None
