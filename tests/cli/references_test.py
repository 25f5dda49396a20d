"""The references of `kwoindex citations` and of a published web catalogue, read back by
programs made for them, from Debian:
RIS by ris2xml and BibTeX by bib2xml (bibutils) into MODS, BibTeX by python3-bibtexparser, and
CSL-JSON by pandoc --citeproc, whose rendered bibliography must name every article.

    references_test.py KWOINDEX
"""
import json
import os
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import bibtexparser

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from catalogue_file import CatalogueFolderTest, write_catalogue  # noqa: E402

KWOINDEX = None
MODS = "{http://www.loc.gov/mods/v3}"

# Title, forename, surname, page, year, issue: accents, an organisation, two articles that would
# share a key, and every character that could break a BibTeX entry.
ARTICLES = [
    ("Ice Ages Revisited", "Anne", "M\u00fcller", "4", "2016", "49"),
    ("The Moon in Infrared", "", "European Space Agency", "6", "2017", "51"),
    ("Ice Ages Revisited", "Anne", "M\u00fcller", "9", "2017", "52"),
    ("Braces {and} & 100% #1 $x_y\\z ~^", "Zo\u00eb", "Lee", "12", "2017", "52"),
    ("Aurora Over Troms\u00f8?", "Bj\u00f6rn", "\u00c5str\u00f6m", "30", "2018", "55"),
]


def kwoindex(*arguments, cwd):
    return subprocess.run([KWOINDEX, *arguments], cwd=cwd, check=True, capture_output=True).stdout


class ReferencesTest(CatalogueFolderTest):
    ARTICLES = ARTICLES

    def citations(self, *arguments):
        return kwoindex("citations", *arguments, cwd=self.path)

    def mods(self, converter, data):
        xml = subprocess.run([converter], input=data, check=True, capture_output=True).stdout
        return ElementTree.fromstring(xml).findall(MODS + "mods")

    def test_ris_is_read_by_ris2xml(self):
        records = self.mods("ris2xml", self.citations("--ris"))
        self.assertEqual(len(records), len(ARTICLES))
        titles = [r.find(MODS + "titleInfo/" + MODS + "title").text for r in records]
        # In the list's issue order.
        self.assertEqual(titles[0], "Ice Ages Revisited")
        self.assertEqual(titles[1], "The Moon in Infrared")
        self.assertIn("Aurora Over Troms\u00f8?", titles)
        first = records[0]
        family = first.find(f"{MODS}name/{MODS}namePart[@type='family']").text
        given = first.find(f"{MODS}name/{MODS}namePart[@type='given']").text
        self.assertEqual((family, given), ("M\u00fcller", "Anne"))
        host = first.find(f"{MODS}relatedItem[@type='host']/{MODS}titleInfo/{MODS}title").text
        self.assertEqual(host, "KWO Quarterly")
        self.assertEqual(first.find(f"{MODS}part/{MODS}detail[@type='issue']/{MODS}number").text,
                         "49")
        self.assertEqual(first.find(f"{MODS}part/{MODS}detail[@type='page']/{MODS}number").text,
                         "4")
        self.assertEqual(first.find(f"{MODS}originInfo/{MODS}dateIssued").text, "2016")
        self.assertEqual(len(self.mods("ris2xml", self.citations("--ris", "--issue", "52"))), 2)
        self.assertEqual(len(self.mods("ris2xml", self.citations("--ris", "--year", "2017"))), 3)

    def test_bibtex_is_read_by_bib2xml_and_bibtexparser_with_unique_stable_keys(self):
        data = self.citations("--bibtex")
        parser = bibtexparser.bparser.BibTexParser(common_strings=True)
        database = bibtexparser.loads(data.decode("utf-8"), parser=parser)
        entries = database.entries
        self.assertEqual(len(entries), len(ARTICLES))
        keys = [e["ID"] for e in entries]
        self.assertEqual(len(set(keys)), len(keys))
        self.assertEqual(keys[0], "muller2016ice")
        braces = next(e for e in entries if e["author"] == "Lee, Zo\u00eb")
        self.assertEqual(braces["title"],
                         r"Braces \textbraceleft{}and\textbraceright{} \& 100\% \#1 "
                         r"\$x\_y\textbackslash{}z "
                         r"\textasciitilde{}\textasciicircum{}")
        organisation = next(e for e in entries if e["ID"].startswith("european"))
        self.assertEqual(organisation["author"], "{European Space Agency}")
        self.assertEqual(organisation["journal"], "KWO Quarterly")
        self.assertEqual((organisation["year"], organisation["number"], organisation["pages"]),
                         ("2017", "51", "6"))
        # bibutils reads every entry too, the organisation as one name.
        records = self.mods("bib2xml", data)
        self.assertEqual(len(records), len(ARTICLES))
        # The same articles keep their keys, whichever are chosen.
        chosen = bibtexparser.loads(self.citations("--bibtex", "--year", "2017").decode("utf-8"))
        for entry in chosen.entries:
            self.assertIn(entry["ID"], keys)
        self.assertEqual(self.citations("--bibtex"), data)

    def test_csl_json_is_rendered_by_pandoc_citeproc(self):
        data = self.citations("--csl-json", "--title", "The \u201cQuarterly\u201d")
        items = json.loads(data)
        self.assertEqual(len(items), len(ARTICLES))
        self.assertEqual(items[1]["author"], [{"literal": "European Space Agency"}])
        self.assertEqual(items[0]["author"], [{"family": "M\u00fcller", "given": "Anne"}])
        self.assertEqual(items[0]["issued"], {"date-parts": [[2016]]})
        self.assertEqual(items[0]["container-title"], "The \u201cQuarterly\u201d")
        bibtex_keys = [e["ID"] for e in bibtexparser.loads(
            self.citations("--bibtex").decode("utf-8")).entries]
        self.assertEqual([item["id"] for item in items], bibtex_keys)
        (self.path / "refs.json").write_bytes(data)
        document = "---\nnocite: '@*'\n---\n"
        rendered = subprocess.run(
            ["pandoc", "--citeproc", "--bibliography", str(self.path / "refs.json"),
             "-f", "markdown", "-t", "plain", "--wrap=none"],
            input=document.encode(), check=True, capture_output=True).stdout.decode("utf-8")
        for title, forename, surname, *_ in ARTICLES:
            self.assertIn(surname, rendered)
        self.assertIn("Ice Ages Revisited", rendered)
        self.assertIn("The Moon in Infrared", rendered)
        self.assertIn("Aurora Over Troms\u00f8?", rendered)
        self.assertIn("The \u201cQuarterly\u201d", rendered)

    def test_an_issue_that_is_no_number_is_chosen_by_its_text(self):
        # An older file's supplement, "S1", as the web catalogue gives it a page of its own.
        write_catalogue(self.path / "catalog.kwc", ARTICLES + [
            ("Supplement", "Ann", "Lee", "2", "2011", "S1"),
            ("Second Thoughts", "Bo", "Kim", "1", "2011", "S1")])
        records = self.mods("ris2xml", self.citations("--ris", "--issue", "S1"))
        titles = [r.find(MODS + "titleInfo/" + MODS + "title").text for r in records]
        self.assertEqual(sorted(titles), ["Second Thoughts", "Supplement"])
        self.assertEqual(len(self.mods("ris2xml", self.citations("--ris", "--issue", "52"))), 2)

    def test_output_goes_through_the_safe_write_and_never_over_the_catalogue(self):
        self.citations("--ris", "-o", "index.ris")
        self.assertEqual((self.path / "index.ris").read_bytes(), self.citations("--ris"))
        refused = subprocess.run([KWOINDEX, "citations", "--ris", "-o", "catalog.kwc"],
                                 cwd=self.path, capture_output=True)
        self.assertEqual(refused.returncode, 1)
        self.assertIn(b"references must go to another file", refused.stderr)
        usage = subprocess.run([KWOINDEX, "citations", "--ris", "--bibtex"], cwd=self.path,
                               capture_output=True)
        self.assertEqual(usage.returncode, 2)

    def test_a_published_catalogue_offers_the_same_references_to_download(self):
        kwoindex("publish", "web", "--title", "Star & Planet", cwd=self.path)
        web = self.path / "web"
        issue = self.mods("ris2xml", (web / "i" / "52.ris").read_bytes())
        self.assertEqual(len(issue), 2)
        everything = self.mods("ris2xml", (web / "references.ris").read_bytes())
        self.assertEqual(len(everything), len(ARTICLES))
        # The whole index in the issues' order, newest first, as the web catalogue lists them;
        # each record as the command gives it.
        cited = self.citations("--ris", "--title", "Star & Planet").split(b"\r\n\r\n")
        published = (web / "references.ris").read_bytes().split(b"\r\n\r\n")
        self.assertEqual(sorted(published), sorted(cited))
        self.assertIn(b"TI  - Aurora Over Troms\xc3\xb8?", published[0])
        self.assertEqual(
            (web / "references.bib").read_bytes().count(b"@article"), len(ARTICLES))
        keys = {e["ID"] for e in bibtexparser.loads(
            (web / "references.bib").read_text("utf-8")).entries}
        self.assertEqual(keys, {e["ID"] for e in bibtexparser.loads(
            self.citations("--bibtex").decode("utf-8")).entries})
        rendered = subprocess.run(
            ["pandoc", "--citeproc", "--bibliography", str(web / "references.json"),
             "-f", "markdown", "-t", "plain", "--wrap=none"],
            input=b"---\nnocite: '@*'\n---\n", check=True, capture_output=True).stdout
        for title, *_ in ARTICLES:
            self.assertIn(title.split()[0].encode(), rendered)
        self.assertIn(b"Star & Planet", rendered)


# Texts that break a BibTeX entry whose braces are escaped with a backslash only (BibTeX counts
# them all), and control characters an older record may hold.
HOSTILE = [
    ("Sets {A, B and C", "Ann", "Lee", "1", "2020", "60"),
    ("} before any {", "Bo", "Kim {Jr", "2", "2021", "61"),
    ("}}}{{{ 100% & $5 #1 a_b ^2 ~x", "C}", "O'Neil\\", "3", "2022", "62"),
    ("Back\\slash \\end{document} %comment", "", "Survey {of} Things", "4", "2023", "63"),
    ("Line\nbreak\tand\x1b[2J escape", "Dee\x07", "Ng\r", "5", "2024", "64"),
]

# A BibTeX style of our own that writes each entry's key, author, year and title as BibTeX read
# them, one to a line (Debian's texlive-binaries has the bibtex program but no styles).
DUMP_STYLE = """ENTRY { author title year } {} {}
FUNCTION {article} {
  "key=" cite$ * write$ newline$
  "author=" author * write$ newline$
  "year=" year * write$ newline$
  "title=" title * write$ newline$
}
READ
ITERATE {call.type$}
"""

# The text a reader of the LaTeX gets back from what was written.
LATEX = [(r"\textbraceleft{}", "{"), (r"\textbraceright{}", "}"), (r"\textbackslash{}", "\\"),
         (r"\textasciitilde{}", "~"), (r"\textasciicircum{}", "^"), (r"\&", "&"), (r"\%", "%"),
         (r"\$", "$"), (r"\#", "#"), (r"\_", "_")]


def from_latex(text):
    for written, meant in LATEX:
        text = text.replace(written, meant)
    return text


def shown(text):
    """A text as the editor stores it: every control character a blank, no blanks at the ends."""
    return "".join(" " if ord(c) < 32 else c for c in text).strip()


class HostileReferencesTest(CatalogueFolderTest):
    ARTICLES = HOSTILE

    def test_bibtex_itself_reads_every_entry_whole(self):
        (self.path / "refs.bib").write_bytes(kwoindex("citations", "--bibtex", cwd=self.path))
        (self.path / "dump.bst").write_text(DUMP_STYLE)
        (self.path / "job.aux").write_text("\\citation{*}\n\\bibdata{refs}\n\\bibstyle{dump}\n")
        # Told to look here: without TeX Live's configuration bibtex would look nowhere.
        environment = dict(os.environ, BIBINPUTS=".", BSTINPUTS=".")
        run = subprocess.run(["bibtex", "-terse", "job"], cwd=self.path, env=environment,
                             capture_output=True, text=True)
        log = (self.path / "job.blg").read_text()
        self.assertEqual(run.returncode, 0, log)
        self.assertNotIn("error message", log)
        self.assertNotIn("Warning--", log)
        # bibtex breaks a line longer than 79 characters at a blank, going on after two.
        lines = (self.path / "job.bbl").read_text().replace("\n  ", " ").splitlines()
        read = [dict(line.split("=", 1) for line in lines[n:n + 4])
                for n in range(0, len(lines), 4)]
        self.assertEqual(len(read), len(HOSTILE))
        for entry, (title, forename, surname, _, year, _) in zip(read, HOSTILE):
            self.assertEqual(entry["year"], year)
            self.assertEqual(from_latex(entry["title"]), shown(title))
            name = from_latex(entry["author"]).strip("{}") if not forename else \
                from_latex(entry["author"])
            expected = shown(surname) + (", " + shown(forename) if forename else "")
            self.assertEqual(name, expected)

    def test_bibtexparser_and_the_other_formats_keep_every_entry_whole(self):
        entries = bibtexparser.loads(self.citations("--bibtex").decode("utf-8")).entries
        self.assertEqual([from_latex(e["title"]) for e in entries],
                         [shown(article[0]) for article in HOSTILE])
        self.assertEqual([e["year"] for e in entries], [article[4] for article in HOSTILE])
        ris = self.citations("--ris").decode("utf-8")
        self.assertEqual(len(self.mods("ris2xml", ris.encode())), len(HOSTILE))
        self.assertIn("TI  - Line break and [2J escape\r\n", ris)
        self.assertIn("AU  - Ng, Dee\r\n", ris)
        records = ris.split("\r\n\r\n")[:-1]
        self.assertTrue(all(record.count("ER  - ") == 1 for record in records))
        for data in (ris, self.citations("--csl-json").decode("utf-8"),
                     kwoindex("list", cwd=self.path).decode("utf-8")):
            self.assertFalse([c for c in data if ord(c) < 32 and c not in "\t\r\n"], data)
        rows = kwoindex("list", cwd=self.path).splitlines()
        self.assertEqual(len(rows), len(HOSTILE))
        self.assertTrue(all(row.count(b"\t") == 4 for row in rows), rows)

    citations = ReferencesTest.citations
    mods = ReferencesTest.mods


# An article whose details hold every author, a page range, subjects, a DOI, a web address and
# an abstract, imported as an office would.
DETAILED_SHEET = (
    "title\tforename\tsurname\tpage\tyear\tissue\tauthors\tlast page\tsubjects\tdoi\turl\t"
    "abstract\n"
    "Dvo\u0159\u00e1k and the Glaciers\t\t\t20\t2024\t8\tDvo\u0159\u00e1k, Anton\u00edn; Lee, "
    "Ann; European Space Agency\t21\tGlaciers; Music\t10.1000/r1\thttps://example.org/r?a=1&b=2"
    "\tOn ice & music.\n")


class DetailedReferencesTest(CatalogueFolderTest):
    ARTICLES = []

    def setUp(self):
        super().setUp()
        (self.path / "sheet.tsv").write_text(DETAILED_SHEET, encoding="utf-8")
        kwoindex("import", "sheet.tsv", cwd=self.path)

    def citations(self, *arguments):
        return kwoindex("citations", *arguments, cwd=self.path)

    def test_ris_carries_the_whole_article_to_ris2xml(self):
        xml = subprocess.run(["ris2xml"], input=self.citations("--ris"), check=True,
                             capture_output=True).stdout
        (record,) = ElementTree.fromstring(xml).findall(MODS + "mods")
        self.assertEqual(record.find(MODS + "titleInfo/" + MODS + "title").text,
                         "Dvo\u0159\u00e1k and the Glaciers")
        families = [n.text for n in record.iter(MODS + "namePart")
                    if n.get("type") == "family"]
        self.assertEqual(families[:2], ["Dvo\u0159\u00e1k", "Lee"])
        self.assertEqual(len(record.findall(MODS + "name")), 3)
        extent = record.find(f"{MODS}part/{MODS}extent")
        self.assertEqual((extent.find(MODS + "start").text, extent.find(MODS + "end").text),
                         ("20", "21"))
        self.assertEqual([t.text for t in record.iter(MODS + "topic")], ["Glaciers", "Music"])
        self.assertEqual(record.find(f"{MODS}identifier[@type='doi']").text, "10.1000/r1")
        self.assertEqual(record.find(f"{MODS}location/{MODS}url").text,
                         "https://example.org/r?a=1&b=2")
        self.assertEqual(record.find(MODS + "abstract").text, "On ice & music.")

    def test_bibtex_carries_the_whole_article_to_bibtexparser(self):
        (entry,) = bibtexparser.loads(self.citations("--bibtex").decode("utf-8")).entries
        self.assertEqual(entry["author"],
                         "Dvo\u0159\u00e1k, Anton\u00edn and Lee, Ann and {European Space Agency}")
        self.assertEqual(entry["pages"], "20--21")
        self.assertEqual(entry["keywords"], "Glaciers; Music")
        self.assertEqual(entry["doi"], "10.1000/r1")
        self.assertEqual(entry["url"], "https://example.org/r?a=1&b=2")
        self.assertEqual(entry["abstract"], r"On ice \& music.")

    def test_csl_json_names_every_author_in_pandoc_citeproc(self):
        data = self.citations("--csl-json")
        (item,) = json.loads(data)
        self.assertEqual(item["author"], [{"family": "Dvo\u0159\u00e1k", "given": "Anton\u00edn"},
                                          {"family": "Lee", "given": "Ann"},
                                          {"literal": "European Space Agency"}])
        self.assertEqual((item["page"], item["DOI"]), ("20-21", "10.1000/r1"))
        (self.path / "refs.json").write_bytes(data)
        rendered = subprocess.run(
            ["pandoc", "--citeproc", "--bibliography", str(self.path / "refs.json"),
             "-f", "markdown", "-t", "plain", "--wrap=none"],
            input=b"---\nnocite: '@*'\n---\n", check=True, capture_output=True).stdout.decode()
        for name in ("Dvo\u0159\u00e1k", "Lee", "European Space Agency", "10.1000/r1"):
            self.assertIn(name, rendered)


if __name__ == "__main__":
    KWOINDEX = sys.argv.pop(1)
    unittest.main()
