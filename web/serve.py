#!/usr/bin/env python3
"""Serves the web page's folder on this machine's own address, 127.0.0.1, and nowhere else.

    python3 web/serve.py [--port PORT] [--prefix PREFIX] [--max-age SECONDS]
                         [--folders FILE] [--request-log FILE]
                         [--until-input-ends] [--remove-when-done FOLDER] [--] [FOLDER]

FOLDER defaults to build/web and PORT to 8000 (0 takes any free port); the address to open
is printed once the server listens. Browsers run the page's service worker on this address
as on https://, so the page installs and opens offline from here too.

The folder is served under PREFIX, a path that starts and ends with "/" ("/" unless told);
a request outside every folder served is answered 404. --folders names a JSON file of more
folders by their prefixes, {"/a/": "/srv/a"}, read again at every request: a folder it names
under a prefix is served there from the next request on, in place of what was served there
before, as on a host to which a new build is copied (write the file beside its place, then
rename it over it). --request-log appends the path of each request, a line each, to FILE
before the request is answered. The page's tests and benchmark run it so
(tests/python/quorvel_testing/page_server.py).

Every answer says `Cache-Control: no-cache`, unless --max-age is given: then it lets the
browser keep each file for that many seconds without asking again, as many static hosts do.
The tests of the page's offline copy serve it so.

--until-input-ends stops the server once its standard input reaches its end: a program that
starts it with a pipe there, and keeps the pipe's other end to itself, ends the server by
ending, however it ends (a SIGKILL included, which leaves it no time to stop the server).
--remove-when-done names a folder that the server removes, with all it holds, when it stops:
the tests keep the files of --folders and --request-log in one.
"""
import argparse
import http.server
import json
import os
import shutil
import signal
import sys
import threading
import urllib.parse

# Types that Python's table may lack: a browser compiles a module while it downloads only
# when it comes as application/wasm.
TYPES = {
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".js": "text/javascript",
    ".svg": "image/svg+xml",
}


def handler(folders, cache_control, request_log=None):
    """The class that answers each request: from the folder that `folders()` gives (by its
    prefix) for the longest prefix of its path, with `cache_control`, once its path is
    written to `request_log` (a file open for appending) if given."""
    log_lock = threading.Lock()

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

        def do_GET(self):
            if self.within_folder():
                super().do_GET()

        def do_HEAD(self):
            if self.within_folder():
                super().do_HEAD()

        def within_folder(self):
            if request_log:
                with log_lock:
                    request_log.write(self.path + "\n")
                    request_log.flush()
            served = folders()
            path = urllib.parse.urlsplit(self.path).path
            prefixes = [prefix for prefix in served if path.startswith(prefix)]
            if not prefixes:
                self.send_error(404, "Only the page's own folder is served")
                return False
            prefix = max(prefixes, key=len)
            self.directory = served[prefix]
            self.path = "/" + self.path[len(prefix):]
            return True

        def end_headers(self):
            # The service worker keeps the files; the browser's own cache would only
            # hide a new build from it, unless the worker fetches past it (it does).
            self.send_header("Cache-Control", cache_control)
            super().end_headers()

        def log_message(self, *arguments):
            pass

    return Handler


def more_folders(path):
    """The folders that the JSON file at `path` names, by their prefixes; none while there is
    no such file."""
    try:
        with open(path, encoding="utf-8") as file:
            named = json.load(file)
    except FileNotFoundError:
        return {}
    return {prefix: os.path.abspath(folder) for prefix, folder in named.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", nargs="?", default="build/web")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--prefix", default="/",
                        help="the path to serve the folder under, starting and ending with /")
    parser.add_argument("--max-age", type=int, metavar="SECONDS",
                        help="let the browser keep each file this long without asking again")
    parser.add_argument("--folders", metavar="FILE",
                        help="a JSON file of more folders by their prefixes, read at each request")
    parser.add_argument("--request-log", metavar="FILE",
                        help="append the path of each request to this file, a line each")
    parser.add_argument("--until-input-ends", action="store_true",
                        help="stop once standard input reaches its end")
    parser.add_argument("--remove-when-done", metavar="FOLDER",
                        help="a folder to remove, with all it holds, when the server stops")
    options = parser.parse_args()
    if not (options.prefix.startswith("/") and options.prefix.endswith("/")):
        parser.error(f"--prefix {options.prefix} does not start and end with /")
    if not os.path.isfile(os.path.join(options.folder, "index.html")):
        sys.exit(f"serve: {options.folder} holds no index.html: run make web first")
    served = {options.prefix: os.path.abspath(options.folder)}

    def folders():
        if options.folders is None:
            return served
        return {**served, **more_folders(options.folders)}
    cache_control = "no-cache" if options.max_age is None else f"max-age={options.max_age}"
    request_log = None
    if options.request_log:
        request_log = open(options.request_log, "a", encoding="utf-8")
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", options.port),
                                            handler(folders, cache_control, request_log))
    url = f"http://127.0.0.1:{httpd.server_address[1]}{options.prefix}"
    if options.until_input_ends:
        # shutdown() waits for serve_forever() to stop, so it is called from a thread of its
        # own; the main thread is then back from serve_forever() and cleans up.
        def stop_at_end_of_input():
            while sys.stdin.buffer.read(65536):
                pass
            httpd.shutdown()
        threading.Thread(target=stop_at_end_of_input, daemon=True).start()
    # Ended by SIGTERM, the server still cleans up as below.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(0))
    print(f"Serving {options.folder} at {url} (Ctrl+C stops)", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        httpd.server_close()
        if request_log:
            request_log.close()
        if options.remove_when_done:
            shutil.rmtree(options.remove_when_done, ignore_errors=True)


if __name__ == "__main__":
    main()
