"""Catalogue files for the tests written in Python: each record as a save writes it, the texts
in Windows-1252 behind their length byte, blanks after them."""
import tempfile
import unittest
from pathlib import Path


def field(text, size):
    data = text.encode("cp1252")[:size]
    return bytes([len(data)]) + data + b" " * (size - len(data))


def record(title, forename, surname, page, year, issue):
    return (field(title, 58) + field(forename, 25) + field(surname, 25) + field(page, 3) +
            field(year, 4) + field(issue, 3))


def write_catalogue(path, articles):
    """Writes the articles (title, forename, surname, page, year, issue) as a catalogue."""
    with open(path, "wb") as out:
        out.write(b"".join(record(*article) for article in articles))


class CatalogueFolderTest(unittest.TestCase):
    """A test in a folder of its own (self.path) that holds catalog.kwc with the class's
    ARTICLES."""
    ARTICLES = []

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = Path(self.folder.name)
        write_catalogue(self.path / "catalog.kwc", self.ARTICLES)

    def tearDown(self):
        self.folder.cleanup()
