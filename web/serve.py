#!/usr/bin/env python3
"""Serves the web page's folder on this machine's own address, 127.0.0.1, and nowhere else.

    python3 web/serve.py [FOLDER] [--port PORT] [--max-age SECONDS]

FOLDER defaults to build/web and PORT to 8000 (0 takes any free port); the address to open
is printed once the server listens. Browsers run the page's service worker on this address
as on https://, so the page installs and opens offline from here too.

Every answer says `Cache-Control: no-cache`, unless --max-age is given: then it lets the
browser keep each file for that many seconds without asking again, as many static hosts do.
The tests of the page's offline copy serve it so.
"""
import argparse
import http.server
import os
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


class PageServer:
    """The folder served under `prefix` (a path ending in "/") on 127.0.0.1, in a thread; more
    folders under other prefixes with deploy. Each answer says `Cache-Control: no-cache`, or,
    with `max_age`, `max-age=` that many seconds."""

    def __init__(self, folder, port=0, prefix="/", max_age=None):
        self.folder = os.path.abspath(folder)
        self.prefix = prefix
        # Each folder served, by its prefix.
        self.folders = {prefix: self.folder}
        cache_control = "no-cache" if max_age is None else f"max-age={max_age}"
        # The path of every request, in order.
        self.requests = []
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

            def __init__(self, *arguments, **keywords):
                super().__init__(*arguments, directory=server.folder, **keywords)

            def do_GET(self):
                if self.within_folder():
                    super().do_GET()

            def do_HEAD(self):
                if self.within_folder():
                    super().do_HEAD()

            def within_folder(self):
                server.requests.append(self.path)
                path = urllib.parse.urlsplit(self.path).path
                prefixes = [prefix for prefix in server.folders if path.startswith(prefix)]
                if not prefixes:
                    self.send_error(404, "Only the page's own folder is served")
                    return False
                prefix = max(prefixes, key=len)
                self.directory = server.folders[prefix]
                self.path = "/" + self.path[len(prefix):]
                return True

            def end_headers(self):
                # The service worker keeps the files; the browser's own cache would only
                # hide a new build from it, unless the worker fetches past it (it does).
                self.send_header("Cache-Control", cache_control)
                super().end_headers()

            def log_message(self, *arguments):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}{prefix}"
        self.thread = None

    def deploy(self, folder, prefix):
        """Serves `folder` under `prefix` (a path ending in "/") from the next request on, in
        place of what was served there, as a host does once a build is copied to it; the
        folder's address."""
        self.folders[prefix] = os.path.abspath(folder)
        return f"http://127.0.0.1:{self.httpd.server_address[1]}{prefix}"

    def start(self):
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        return self

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", nargs="?", default="build/web")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--max-age", type=int, metavar="SECONDS",
                        help="let the browser keep each file this long without asking again")
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.folder, "index.html")):
        sys.exit(f"serve: {options.folder} holds no index.html: run make web first")
    server = PageServer(options.folder, options.port, max_age=options.max_age)
    print(f"Serving {options.folder} at {server.url} (Ctrl+C stops)", flush=True)
    try:
        server.httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.httpd.server_close()


if __name__ == "__main__":
    main()
