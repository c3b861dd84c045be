#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 with the headers the game's page needs.

The page runs threads, which browsers allow only on a cross-origin isolated page: every answer carries
Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp, and .wasm goes out as
application/wasm. Files with a .gz twin beside them are sent compressed to a browser that takes gzip.

  serve.py --root DIR [--port N]      N 0 (default 8080): a free port; the first line printed names it
  serve.py ... --cors                 also allow every origin to read the answers (a configuration server)
  serve.py ... --plain                none of the page's headers (a server that allows no other origin)
  serve.py ... --missing NAME         answer 404 for files named NAME (repeatable: a host that lost a file)
"""
import argparse
import http.server
import os
import sys


def handler_for(root, cors, plain, missing=()):
    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                          ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                          ".json": "application/json"}

        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

        def end_headers(self):
            if not plain:
                self.send_header("Cross-Origin-Opener-Policy", "same-origin")
                self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
                self.send_header("Cross-Origin-Resource-Policy", "cross-origin" if cors else "same-origin")
            if cors:
                self.send_header("Access-Control-Allow-Origin", "*")
            self.send_header("Cache-Control", "no-cache")
            super().end_headers()

        def send_head(self):
            path = self.translate_path(self.path)
            if os.path.basename(path) in missing:
                self.send_error(404)
                return None
            if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(path + ".gz"):
                with open(path + ".gz", "rb") as f:
                    body = f.read()
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", "gzip")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                return _Bytes(body)
            return super().send_head()

        def log_message(self, format, *args):
            if os.environ.get("VORLO_WEB_SERVER_LOG"):
                super().log_message(format, *args)

    return Handler


class _Bytes:
    def __init__(self, data):
        self.data = data

    def read(self, *args):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--cors", action="store_true")
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--missing", action="append", default=[])
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port),
                                             handler_for(os.path.abspath(args.root), args.cors, args.plain,
                                                         set(args.missing)))
    print(f"serving on {server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
