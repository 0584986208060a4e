#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 as any static web server would, .wasm as
application/wasm, for make run-web and the browser check.

Usage: serve.py FOLDER [--port N] [--log FILE]
Prints the address on its first line once it answers. With --log, writes the
path of every request it gets, one a line, so that a check can tell that the
page asked for its own files and nothing else. Port 0 (the default) takes a
free port. Browsers are told to keep nothing it serves: a page that starts once
it has stopped does so from the page's service worker's cache alone.
"""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
    }

    def __init__(self, *args, request_log=None, **kwargs):
        self.request_log = request_log
        super().__init__(*args, **kwargs)

    def log_message(self, format, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def send_head(self):
        if self.request_log:
            self.request_log.write(self.path + "\n")
            self.request_log.flush()
        return super().send_head()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log")
    options = parser.parse_args()
    request_log = open(options.log, "a", encoding="utf-8") if options.log else None
    handler = functools.partial(Handler, directory=options.folder, request_log=request_log)
    with http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
