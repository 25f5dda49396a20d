"""A local web server for a published web catalogue: Python's own, which sends whole files, or
Debian's RangeHTTPServer, which also sends the byte ranges asked for, as production web servers
do.

    web_server.py whole|ranges PORT FOLDER
"""
import functools
import http.server
import sys

import RangeHTTPServer


def main():
    kind, port, folder = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    handler = (RangeHTTPServer.RangeRequestHandler if kind == "ranges"
               else http.server.SimpleHTTPRequestHandler)

    class Quiet(handler):
        def log_message(self, *arguments):
            pass

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", port), functools.partial(Quiet, directory=folder))
    server.serve_forever()


if __name__ == "__main__":
    main()
