"""The printed index of `kwoindex print-index`, read back with poppler-utils: pdftotext for the
sections, the inverted names, the filing order and the years chosen, in reading order; pdffonts
for the embedded fonts; pdfinfo for the title, the creator, the paper and the pages.

    print_index_test.py KWOINDEX
"""
import os
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from catalogue_file import CatalogueFolderTest, write_catalogue  # noqa: E402

KWOINDEX = None

# Title, forename, surname, page, year, issue.
ARTICLES = [
    ("The Moon Landing", "Anne", "M\u00fcller", "4", "2016", "49"),
    ("Newark at Night", "Carl", "Astrom", "6", "2016", "49"),
    ("New York", "Bj\u00f6rn", "\u00c5str\u00f6m", "9", "2016", "50"),
    ("A Comet Returns", "", "European Space Agency", "12", "2017", "52"),
    ("Ice Cores", "Anne", "M\u00fcller", "2", "2015", "45"),
    ("\u00c9toile Polaire", "Zo\u00eb", "Lee", "30", "2017", "53"),
]


class PrintIndexTest(CatalogueFolderTest):
    ARTICLES = ARTICLES

    def print_index(self, *arguments):
        environment = dict(os.environ, LC_ALL="C.UTF-8")
        environment.pop("DISPLAY", None)  # no display is needed
        environment.pop("QT_QPA_PLATFORM", None)
        result = subprocess.run([KWOINDEX, "print-index", *arguments], cwd=self.path,
                                env=environment, capture_output=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.decode()

    def text(self, name):
        return subprocess.run(["pdftotext", str(self.path / name), "-"], check=True,
                              capture_output=True).stdout.decode("utf-8")

    def lines(self, name):
        return [line for line in self.text(name).splitlines() if line.strip()]

    def test_sections_inverted_names_and_the_filing_rule_in_reading_order(self):
        self.assertEqual(self.print_index("-o", "index.pdf"), "2 pages written to index.pdf\n")
        lines = self.lines("index.pdf")
        self.assertIn("KWO Quarterly: Index 2015\u20132017", lines)
        authors = lines.index("Authors")
        titles = lines.index("Titles")
        self.assertLess(authors, titles)
        names = [line for line in lines[authors:titles] if line in (
            "Astrom, Carl", "\u00c5str\u00f6m, Bj\u00f6rn", "European Space Agency",
            "Lee, Zo\u00eb", "M\u00fcller, Anne")]
        # Åström files with Astrom, by surname then forename; the organisation as it stands.
        self.assertEqual(names, ["\u00c5str\u00f6m, Bj\u00f6rn", "Astrom, Carl",
                                 "European Space Agency", "Lee, Zo\u00eb", "M\u00fcller, Anne"])
        # Under the author, the articles oldest first.
        muller = lines.index("M\u00fcller, Anne")
        self.assertEqual(lines[muller + 1], "Ice Cores, KWOQ45, 2015, p. 2")
        self.assertEqual(lines[muller + 2], "The Moon Landing, KWOQ49, 2016, p. 4")
        filed = [line.split(" \u2014 ")[0] for line in lines[titles:] if " \u2014 " in line]
        # Word by word ("New York" before "Newark"), without a leading article, accents aside.
        self.assertEqual(filed, ["A Comet Returns", "\u00c9toile Polaire", "Ice Cores",
                                 "The Moon Landing", "New York", "Newark at Night"])
        self.assertIn("M", lines[titles:])
        self.assertIn("The Moon Landing \u2014 Anne M\u00fcller, KWOQ49, 2016, p. 4",
                      lines[titles:])

    def test_an_outline_of_the_sections_and_letters(self):
        self.print_index("-o", "index.pdf")
        xml = subprocess.run(["pdftohtml", "-xml", "-stdout", "-i", str(self.path / "index.pdf")],
                             check=True, capture_output=True).stdout.decode("utf-8")
        outline = xml[xml.index("<outline>"):]
        items = [line.split(">")[1].split("<")[0] for line in outline.splitlines()
                 if line.startswith("<item")]
        self.assertEqual(items, ["Authors", "A", "E", "L", "M", "Titles", "C", "E", "I", "M", "N"])
        self.assertIn('<item page="2">Titles</item>', outline)

    def test_the_years_chosen_and_a_title_of_ones_own(self):
        self.print_index("--year", "2016", "-o", "2016.pdf")
        text = self.text("2016.pdf")
        self.assertIn("KWO Quarterly: Index 2016", text)
        self.assertIn("New York", text)
        self.assertNotIn("Ice Cores", text)
        self.assertNotIn("Comet", text)
        self.print_index("--from-year", "2016", "--to-year", "2017", "--title",
                         "Cumulative Index", "-o", "range.pdf")
        text = self.text("range.pdf")
        self.assertIn("Cumulative Index", text)
        self.assertIn("Comet", text)
        self.assertNotIn("Ice Cores", text)

    def test_fonts_are_embedded_and_the_document_names_itself(self):
        self.print_index("-o", "index.pdf")
        fonts = subprocess.run(["pdffonts", str(self.path / "index.pdf")], check=True,
                               capture_output=True).stdout.decode().splitlines()[2:]
        self.assertTrue(fonts)
        for font in fonts:
            self.assertIn("LiberationSans", font)
            self.assertEqual(font.split()[-5], "yes", font)  # emb
        info = subprocess.run(["pdfinfo", str(self.path / "index.pdf")], check=True,
                              capture_output=True).stdout.decode()
        self.assertIn("Title:           KWO Quarterly: Index 2015\u20132017", info)
        self.assertIn("Creator:         KWO Quarterly Article Index", info)
        self.assertIn("(A4)", info)  # the tests' locale measures in metres
        # Letter where the locale's paper is Letter.
        environment = dict(os.environ, LC_ALL="en_US.UTF-8")
        subprocess.run([KWOINDEX, "print-index", "-o", "letter.pdf"], cwd=self.path,
                       env=environment, check=True, capture_output=True)
        info = subprocess.run(["pdfinfo", str(self.path / "letter.pdf")], check=True,
                              capture_output=True).stdout.decode()
        self.assertIn("(letter)", info)

    def test_a_disk_that_fills_keeps_the_earlier_pdf_and_says_so(self):
        self.print_index("-o", "index.pdf")
        size = (self.path / "index.pdf").stat().st_size
        # A real small file system: room for the index of last time and half of a new one
        # beside it, then for a third of one.
        script = f"""
            mkdir small
            mount -t tmpfs -o size={size * 3 // 2},mode=0777 tmpfs small || exit 77
            cp index.pdf small/index.pdf
            "$1" print-index -o small/index.pdf; echo "exit $?"
            cmp -s index.pdf small/index.pdf && echo "the earlier PDF kept"
            rm small/index.pdf
            mount -o remount,size={size // 3} small
            "$1" print-index -o small/new.pdf --force; echo "exit $?"
            ls -A small
        """
        # Mounting needs root, or a namespace of one's own where root is mapped.
        unshare = ["unshare", "--mount"] + ([] if os.geteuid() == 0 else ["--map-root-user"])
        environment = dict(os.environ, LC_ALL="C.UTF-8")
        environment.pop("DISPLAY", None)
        result = subprocess.run([*unshare, "sh", "-c", script, "sh", KWOINDEX], cwd=self.path,
                                env=environment, capture_output=True, text=True)
        if "exit" not in result.stdout:
            self.skipTest("no small file system can be mounted here: " + result.stderr)
        self.assertEqual(result.stdout, "exit 1\nthe earlier PDF kept\nexit 1\n")
        self.assertEqual(result.stderr, "kwoindex: small/index.pdf: Disk full\n"
                                        "kwoindex: small/new.pdf: Disk full\n")

    def test_refusals(self):
        # Arguments, the exit code and what is told: nothing is written for any of them.
        refused = [
            (["-o", "catalog.kwc"], 1, None),
            (["--year", "x", "-o", "a.pdf"], 2, None),
            (["--from-year", "2016", "-o", "a.pdf"], 2, None),
            ([], 2, None),
            (["--year", "1999", "-o", "a.pdf"], 1,
             "kwoindex: No articles of 1999: no index was written\n"),
            (["--from-year", "2000", "--to-year", "2010", "-o", "a.pdf"], 1,
             "kwoindex: No articles from 2000 to 2010: no index was written\n"),
            (["--from-year", "2024", "--to-year", "2020", "-o", "a.pdf"], 2,
             "kwoindex: --from-year 2024 comes after --to-year 2020\n"),
            (["--title", "Two\nlines", "-o", "a.pdf"], 2,
             "kwoindex: --title takes one line of text, without control characters\n"),
            (["--title", "\x1b]0;owned\x07", "-o", "a.pdf"], 2,
             "kwoindex: --title takes one line of text, without control characters\n"),
        ]
        for arguments, code, told in refused:
            result = subprocess.run([KWOINDEX, "print-index", *arguments], cwd=self.path,
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, code, arguments)
            if told:
                self.assertTrue(result.stderr.startswith(told), result.stderr)
        self.assertEqual(sorted(p.name for p in self.path.iterdir()), ["catalog.kwc"])

    def test_the_whole_index_is_headed_by_the_years_that_hold_articles(self):
        # A typo year is no year of the heading's span, and check names it.
        write_catalogue(self.path / "catalog.kwc",
                        ARTICLES + [("Typed in Haste", "Al", "Oops", "1", "224", "50")])
        self.print_index("-o", "index.pdf")
        text = self.text("index.pdf")
        self.assertIn("KWO Quarterly: Index 2015\u20132017", text)
        self.assertIn("Typed in Haste", text)
        check = subprocess.run([KWOINDEX, "check"], cwd=self.path, capture_output=True,
                               text=True)
        self.assertEqual(check.returncode, 1)
        self.assertEqual(check.stdout, "records: 7\nrecord 7 (Typed in Haste): year '224' is "
                                       "not a year of four digits\n")


class DetailedPrintIndexTest(CatalogueFolderTest):
    """Articles with details: every author is filed, co-authors too, under the whole title."""
    ARTICLES = [("Ice Cores", "Anne", "M\u00fcller", "2", "2015", "45")]

    def test_co_authors_whole_titles_and_page_ranges(self):
        (self.path / "sheet.tsv").write_text(
            "title\tforename\tsurname\tpage\tyear\tissue\tauthors\tlast page\n"
            "Dvo\u0159\u00e1k and the Glaciers of Bohemia Seen From the Mountains Above "
            "Prague\t\t\t20\t2015\t46\tDvo\u0159\u00e1k, Anton\u00edn; M\u00fcller, Anne; "
            "European Space Agency\t21\n", encoding="utf-8")
        subprocess.run([KWOINDEX, "import", "sheet.tsv"], cwd=self.path, check=True,
                       capture_output=True)
        environment = dict(os.environ, LC_ALL="C.UTF-8")
        environment.pop("DISPLAY", None)
        subprocess.run([KWOINDEX, "print-index", "-o", "index.pdf"], cwd=self.path,
                       env=environment, check=True, capture_output=True)
        text = subprocess.run(["pdftotext", str(self.path / "index.pdf"), "-"], check=True,
                              capture_output=True).stdout.decode("utf-8")
        words = " ".join(text.replace("\u00a0", " ").split())
        authors, titles = words.split(" Titles ", 1)
        whole = ("Dvo\u0159\u00e1k and the Glaciers of Bohemia Seen From the Mountains Above "
                 "Prague")
        # Each of the three authors has the article under the name, with its page range.
        for name in ("Dvo\u0159\u00e1k, Anton\u00edn", "European Space Agency"):
            self.assertIn(f"{name} {whole}, KWOQ46, 2015, pp. 20\u201321", authors)
        self.assertIn("M\u00fcller, Anne Ice Cores, KWOQ45, 2015, p. 2 " + whole, authors)
        self.assertIn(f"{whole} \u2014 Anton\u00edn Dvo\u0159\u00e1k, Anne M\u00fcller and European "
                      "Space Agency, KWOQ46, 2015, pp. 20\u201321", titles)


class SubjectsPrintIndexTest(CatalogueFolderTest):
    """The Subjects section: every term filed, every article under each of its terms, the see
    and see-also lines; --sections chooses."""
    ARTICLES = []

    def print_index(self, *arguments):
        environment = dict(os.environ, LC_ALL="C.UTF-8")
        environment.pop("DISPLAY", None)
        subprocess.run([KWOINDEX, "print-index", "-o", "index.pdf", *arguments], cwd=self.path,
                       env=environment, check=True, capture_output=True)
        text = subprocess.run(["pdftotext", str(self.path / "index.pdf"), "-"], check=True,
                              capture_output=True).stdout.decode("utf-8")
        return " ".join(text.replace("\u00a0", " ").split())

    def setUp(self):
        super().setUp()
        (self.path / "sheet.tsv").write_text(
            "title\tforename\tsurname\tpage\tyear\tissue\tsubjects\tlast page\n"
            "Ice Cores\tAnne\tM\u00fcller\t2\t2016\t50\tGlaciers; \u00c9t\u00e9\t\n"
            "Moss Banks\tBo\tKim\t9\t2015\t46\tMosses; Glaciers\t12\n"
            "The Ice Ages\tCy\tOh\t4\t2015\t45\tIce ages\t\n"
            "Rain\tDi\tNg\t5\t2015\t45\t\t\n", encoding="utf-8")
        for command in (["import", "sheet.tsv"], ["subject-see", "Ice sheets", "Glaciers"],
                        ["subject-see-also", "Glaciers", "Ice ages"],
                        ["subject-see", "Floes", "Unused"]):
            subprocess.run([KWOINDEX, *command], cwd=self.path, check=True, capture_output=True)

    def test_every_term_with_its_articles_and_references(self):
        words = self.print_index()
        subjects = words.split(" Subjects ", 1)[1]
        # Filed case and accents aside; the articles of a term oldest first; the see lines where
        # their term files; a see to a term no article has is left out.
        self.assertIn(
            "E \u00c9t\u00e9 Ice Cores \u2014 Anne M\u00fcller, KWOQ50, 2016, p. 2 "
            "G Glaciers Moss Banks \u2014 Bo Kim, KWOQ46, 2015, pp. 9\u201312 "
            "Ice Cores \u2014 Anne M\u00fcller, KWOQ50, 2016, p. 2 See also Ice ages "
            "I Ice ages The Ice Ages \u2014 Cy Oh, KWOQ45, 2015, p. 4 "
            "Ice sheets. See Glaciers "
            "M Mosses Moss Banks \u2014 Bo Kim, KWOQ46, 2015, pp. 9\u201312", subjects)
        self.assertNotIn("Floes", words)
        self.assertNotIn("Rain", subjects)

    def test_sections_choose_what_is_printed(self):
        words = self.print_index("--sections", "subjects")
        self.assertIn("KWO Quarterly: Index 2015\u20132016 Subjects E \u00c9t\u00e9", words)
        self.assertNotIn(" Authors ", words)
        self.assertNotIn(" Titles ", words)
        words = self.print_index("--sections", "titles,authors")
        self.assertIn(" Authors ", words)
        self.assertIn(" Titles ", words)
        self.assertNotIn(" Subjects ", words)
        refused = subprocess.run([KWOINDEX, "print-index", "-o", "x.pdf", "--sections", "topics"],
                                 cwd=self.path, capture_output=True, text=True)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("--sections takes authors, titles and subjects", refused.stderr)


TREES = ["Alder", "Birch", "Cedar", "Dogwood", "Elm", "Fir", "Ginkgo", "Hazel", "Ivy", "Juniper",
         "Kapok", "Larch", "Maple", "Nutmeg", "Oak", "Pine", "Quince", "Rowan", "Spruce", "Teak",
         "Umbrella", "Vine", "Willow", "Xylosma", "Yew", "Zelkova"]


class LongPrintIndexTest(CatalogueFolderTest):
    """An index of over a hundred pages, set in runs of pages at once and joined: every page
    once, in order, numbered; every article once; the outline pointing at its headings."""
    ARTICLES = [(f"{TREES[n % 26]} {n:05d}", "Ann", f"{TREES[n % 7]}son {n % 400:03d}",
                 str(n % 90 + 1), str(1990 + n % 30), str(n % 120 + 1)) for n in range(9000)]

    def test_pages_in_order_each_article_once_and_the_outline(self):
        environment = dict(os.environ, LC_ALL="C.UTF-8")
        environment.pop("DISPLAY", None)
        written = subprocess.run([KWOINDEX, "print-index", "-o", "index.pdf"], cwd=self.path,
                                 env=environment, check=True, capture_output=True, text=True)
        pages = int(written.stdout.split()[0])
        self.assertGreater(pages, 100)
        pdf = str(self.path / "index.pdf")
        text = subprocess.run(["pdftotext", pdf, "-"], check=True,
                              capture_output=True).stdout.decode("utf-8")
        texts = text.split("\f")[:-1]
        self.assertEqual(len(texts), pages)
        for number, page in enumerate(texts, 1):
            self.assertEqual([line for line in page.splitlines() if line][-1], str(number))
        # Only the titles name their author after a dash; pdftotext reads a page's columns in an
        # order of its own, so they are taken as a whole.
        titles = [line.split(" \u2014 ")[0] for line in text.splitlines() if " \u2014 " in line]
        self.assertEqual(sorted(titles), sorted(article[0] for article in self.ARTICLES))
        xml = subprocess.run(["pdftohtml", "-xml", "-stdout", "-i", "-f", "1", "-l", "1", pdf],
                             check=True, capture_output=True).stdout.decode("utf-8")
        outline = [line for line in xml[xml.index("<outline>"):].splitlines()
                   if line.startswith("<item")]
        self.assertEqual(len(outline), 2 + 7 + 26)
        for item in outline:
            page = int(item.split('page="')[1].split('"')[0])
            heading = item.split(">")[1].split("<")[0]
            self.assertIn(heading, texts[page - 1].splitlines(), item)
        fonts = subprocess.run(["pdffonts", pdf], check=True,
                               capture_output=True).stdout.decode().splitlines()[2:]
        for font in fonts:
            self.assertEqual(font.split()[-5], "yes", font)  # emb


class ContinuedTest(CatalogueFolderTest):
    """An author whose articles run on over columns and pages."""
    ARTICLES = [(f"Glacier Survey {n:03}", "Anne", "M\u00fcller", str(n), "2016", "49")
                for n in range(1, 301)] + [("Zebra Tracks", "Zo\u00eb", "Lee", "1", "2016", "49")]

    def test_a_name_that_runs_on_is_named_again_at_the_head_of_the_next_column(self):
        environment = dict(os.environ, LC_ALL="C.UTF-8")
        environment.pop("DISPLAY", None)
        subprocess.run([KWOINDEX, "print-index", "-o", "index.pdf", "--sections", "authors"],
                       cwd=self.path, env=environment, check=True, capture_output=True)
        pdf = str(self.path / "index.pdf")
        lines = [line for line in subprocess.run(["pdftotext", pdf, "-"], check=True,
                                                 capture_output=True).stdout.decode().splitlines()
                 if line.strip()]
        continued = [n for n, line in enumerate(lines)
                     if line == "M\u00fcller, Anne (continued)"]
        self.assertGreaterEqual(len(continued), 4)
        self.assertNotIn("Lee, Zo\u00eb (continued)", lines)
        # Every article once (pdftotext reads a page's columns in an order of its own), the name
        # "(continued)" over the articles that go on.
        surveys = [int(line.split()[2].rstrip(",")) for line in lines
                   if line.startswith("Glacier Survey ")]
        self.assertEqual(sorted(surveys), list(range(1, 301)))
        for n in continued:
            self.assertTrue(lines[n + 1].startswith("Glacier Survey "), lines[n - 2:n + 2])
        # At the head of its column: no article of the column stands above it.
        bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True,
                              capture_output=True).stdout.decode()
        for page in bbox.split("<page ")[1:]:
            words = [(float(w.split('xMin="')[1].split('"')[0]),
                      float(w.split('yMin="')[1].split('"')[0]), w.split(">")[1].split("<")[0])
                     for w in page.split("<word ")[1:]]
            width = float(page.split('width="')[1].split('"')[0])
            for x, y, word in words:
                if word != "(continued)":
                    continue
                column = x > width / 2
                above = [w for w in words if (w[0] > width / 2) == column and w[1] < y - 1
                         and w[2] == "Survey"]
                self.assertEqual(above, [], f"(continued) at {x}, {y}")


if __name__ == "__main__":
    KWOINDEX = sys.argv.pop(1)
    unittest.main()
