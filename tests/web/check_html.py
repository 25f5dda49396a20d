"""Parses every .html file under a folder with html5lib in strict mode: any parse error (a tag
not closed where it must be, a stray character, a control character) fails with its place."""
import pathlib
import sys

import html5lib

failed = False
pages = sorted(pathlib.Path(sys.argv[1]).rglob("*.html"))
for page in pages:
    parser = html5lib.HTMLParser(strict=True)
    try:
        document = parser.parse(page.read_bytes(), transport_encoding="utf-8")
    except Exception as error:  # html5lib raises ParseError with the position in its message
        print(f"{page}: {error}")
        failed = True
        continue
    root = document
    if root.get("lang") != "en":
        print(f"{page}: no lang on the html element")
        failed = True
print(f"{len(pages)} pages parsed")
sys.exit(1 if failed or not pages else 0)
