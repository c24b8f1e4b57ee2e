#!/usr/bin/env python3
"""Serves the web page's folder on this machine's own address, 127.0.0.1, and nowhere else.

    python3 web/serve.py [FOLDER] [--port PORT]

FOLDER defaults to build/web and PORT to 8000 (0 takes any free port); the address to open
is printed once the server listens. Browsers run the page's service worker on this address
as on https://, so the page installs and opens offline from here too.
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
    """The folder served under `prefix` (a path ending in "/") on 127.0.0.1, in a thread."""

    def __init__(self, folder, port=0, prefix="/"):
        self.folder = os.path.abspath(folder)
        self.prefix = prefix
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
                if not path.startswith(server.prefix):
                    self.send_error(404, "Only the page's own folder is served")
                    return False
                self.path = "/" + self.path[len(server.prefix):]
                return True

            def end_headers(self):
                # The service worker keeps the files; the browser's own cache would only
                # hide a new build from it.
                self.send_header("Cache-Control", "no-cache")
                super().end_headers()

            def log_message(self, *arguments):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}{prefix}"
        self.thread = None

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
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.folder, "index.html")):
        sys.exit(f"serve: {options.folder} holds no index.html: run make web first")
    server = PageServer(options.folder, options.port)
    print(f"Serving {options.folder} at {server.url} (Ctrl+C stops)", flush=True)
    try:
        server.httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.httpd.server_close()


if __name__ == "__main__":
    main()
