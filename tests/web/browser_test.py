"""The web catalogue in a real browser: Debian's chromium, headless, driven by chromium-driver
through python3-selenium. A small catalogue is published with kwoindex; its pages are opened
from the disk (file://), from a local server that sends whole files (Python's) and from one that
sends byte ranges (Debian's RangeHTTPServer), and the search is used as a reader would: typed
queries, the count announced, results that match exactly what `kwoindex find` prints with the
year and the matched beginnings marked, more as the reader asks or scrolls, a result followed to
its issue's page, the keyboard path; the lists of titles and of authors by letter; and what an
issue's page tells reference managers.

    browser_test.py KWOINDEX [--screenshots FOLDER]
"""
import contextlib
import json
import random
import re
import socket
import subprocess
import sys
import tempfile
import time
import unicodedata
import unittest
import urllib.parse
from pathlib import Path

SUPPORT = Path(__file__).resolve().parent.parent / "support"
sys.path.insert(0, str(SUPPORT))
from catalogue_file import record  # noqa: E402

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

KWOINDEX = None
SCREENSHOTS = None

WORDS = ["Ice", "Comet", "Mars", "Marsh", "Express", "Delta", "Aurora", "Glacier", "River",
         "Storm", "Desert", "Orbit", "Night", "Summer", "City", "Lights", "Forest", "Smoke"]
NEBULAE = 26000
PEOPLE = [("Anne", "M\u00fcller"), ("Jos\u00e9", "Dupr\u00e9"), ("", "Earth Observatory"),
          ("Zo\u00eb", "Lee"), ("John", "Smith"), ("Bj\u00f6rn", "\u00c5str\u00f6m")]


def articles():
    chooser = random.Random(21)
    made = []
    for n in range(320):
        title = " ".join(chooser.choice(WORDS) for _ in range(chooser.randint(2, 4)))
        if n % 40 == 0:
            title = "\u00c9t\u00e9 " + title  # an accented first letter
        forename, surname = chooser.choice(PEOPLE)
        issue = 1 + n % 12
        made.append((title, forename, surname, str(1 + n % 60), str(2010 + issue // 4),
                     str(issue)))
    made.append(("Caf\u00e9 <Society> & \"friends\"", "Ren\u00e9", "O'Neill", "7", "2013", "12"))
    # An older file's issue that is no number: an issue of its own, shown as it stands.
    made.append(("Quokka Survey", "Quentin", "Quill", "3", "2011", "S1"))
    for n in range(150):  # letters with more titles, and authors with more articles, than a window
        made.append((f"Sky {n:03}", "Kim", "Sky", str(61 + n % 30), "2013", str(1 + n % 12)))
    for n in range(NEBULAE):  # a word of more articles than a part of the words holds
        made.append((f"Nebula {n}", "Nora", "Nebel", str(1 + n % 90), "2014", "13"))
    return made


def title_filing_key(title):
    """Where a title files, as an index files it: its folded words (accents and case aside), a
    leading The, A or An passed over, compared word by word."""
    folded = "".join(c for c in unicodedata.normalize("NFKD", title)
                     if not unicodedata.combining(c)).lower()
    words = re.findall(r"[0-9a-z]+", folded)
    if len(words) > 1 and words[0] in ("the", "a", "an"):
        words = words[1:]
    return " ".join(words)


def in_filing_order(rows):
    """The rows in the order their titles file, titles that file alike in file order."""
    return sorted(rows, key=lambda row: title_filing_key(row[0]))


def free_port():
    with contextlib.closing(socket.socket()) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def browser(width=1280, height=800):
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", f"--window-size={width},{height}",
                     "--allow-file-access-from-files"):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class WebCatalogueTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        folder = Path(cls.work.name)
        cls.catalogue = folder / "catalog.kwc"
        cls.catalogue.write_bytes(b"".join(record(*a) for a in articles()))
        cls.site = folder / "web"
        subprocess.run([KWOINDEX, "publish", str(cls.site), "--title", "Star & Planet",
                        str(cls.catalogue)], check=True)
        # From the disk, from a server that sends whole files and from one that sends the byte
        # ranges asked for.
        cls.bases = {"file": cls.site.as_uri() + "/"}
        cls.servers = []
        for base, kind in (("http", "whole"), ("ranges", "ranges")):
            port = free_port()
            cls.servers.append(subprocess.Popen(
                ["/usr/bin/python3", str(SUPPORT / "web_server.py"), kind, str(port),
                 str(cls.site)]))
            cls.bases[base] = f"http://127.0.0.1:{port}/"
            for _ in range(100):  # until the server answers
                with contextlib.closing(socket.socket()) as probe:
                    if probe.connect_ex(("127.0.0.1", port)) == 0:
                        break
                time.sleep(0.05)
        cls.driver = browser()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        for server in cls.servers:
            server.terminate()
            server.wait()
        cls.work.cleanup()

    def find(self, *words):
        """The titles `kwoindex find` prints for the words, in its order."""
        result = subprocess.run([KWOINDEX, "find", "--catalogue", str(self.catalogue), *words],
                                capture_output=True, text=True)
        return [line.split("\t")[1] for line in result.stdout.splitlines()]

    def open(self, base, page="index.html"):
        self.driver.get(self.bases[base] + page)

    def search(self, query):
        box = self.driver.find_element(By.ID, "kwo-q")
        box.clear()
        box.send_keys(query)
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
            "return window.kwoLastSearchMs !== undefined && "
            "document.getElementById('kwo-q').value === arguments[0] && "
            "document.getElementById('kwo-count').textContent !== ''", query))
        time.sleep(0.05)  # the last keystroke's answer, not an earlier one
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
            "return window.kwoSearching === 0"))
        return self.driver.find_element(By.ID, "kwo-count").text

    def shown_titles(self):
        return [a.text for a in self.driver.find_elements(By.CSS_SELECTOR, "#kwo-results li a")]

    def test_results_are_exactly_those_of_kwoindex_find(self):
        queries = ["ice", "ma", "m", "marsh", "MARS express", "m\u00fcller", "muller", "ete",
                   "\u00c9T\u00c9 storm", "2012", "7", "jose dupre", "caf", "nebula",
                   "\u0141ee", "ice\u0301", "o'neill", "mu\u0308ller", "2013", "2013 sky", "12 ice",
                   "s1", "quokka s1", "2011 storm"]
        for base in self.bases:
            self.open(base)
            for query in queries:
                with self.subTest(base=base, query=query):
                    expected = self.find(*query.split())
                    said = self.search(query)
                    wanted = ("No matches" if not expected else
                              "1 match" if len(expected) == 1 else f"{len(expected)} matches")
                    self.assertEqual(said, wanted)
                    shown = self.shown_titles()
                    self.assertEqual(len(shown), min(20, len(expected)))
                    if len(expected) <= 20:
                        self.assertEqual(sorted(shown), sorted(expected))
                    else:
                        self.assertTrue(set(shown) <= set(expected))

    def test_more_results_on_request_and_a_result_leads_to_its_issue(self):
        # "m" and "mar" are answered by summaries, "mars" from the words' parts.
        for base, query in (("file", "m"), ("http", "mar"), ("ranges", "mars")):
            self.open(base)
            expected = self.find(query)
            self.assertGreater(len(expected), 40)
            self.search(query)
            more = self.driver.find_element(By.ID, "kwo-more")
            self.assertTrue(more.is_displayed())
            more.click()
            WebDriverWait(self.driver, 10).until(
                lambda d: len(self.shown_titles()) == min(40, len(expected)))
            self.assertTrue(set(self.shown_titles()) <= set(expected))
            first = self.driver.find_element(By.CSS_SELECTOR, "#kwo-results li a")
            title = first.text
            first.click()
            WebDriverWait(self.driver, 10).until(lambda d: "/i/" in d.current_url)
            row = self.driver.find_element(By.CSS_SELECTOR, ":target")
            self.assertEqual(row.find_element(By.TAG_NAME, "td").text, title)

    def found_rows(self, *words):
        """What `kwoindex find` prints for the words: each match's title, issue and year."""
        result = subprocess.run([KWOINDEX, "find", "--catalogue", str(self.catalogue), *words],
                                capture_output=True, text=True, check=True)
        rows = []
        for line in result.stdout.splitlines():
            fields = line.split("\t")
            label, year = fields[4].rsplit(", ", 1)
            rows.append((fields[1], label.removeprefix("KWOQ"), int(year)))
        return rows

    def wait_for_the_answer(self):
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
            "return window.kwoSearching === 0 && "
            "document.getElementById('kwo-count').textContent !== ''"))
        time.sleep(0.05)
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
            "return window.kwoSearching === 0"))

    def test_a_search_narrowed_to_years_and_an_issue_and_ordered(self):
        rows = self.found_rows("ice")
        for base in ("file", "ranges"):
            with self.subTest(base=base):
                self.open(base, "index.html?q=ice&from=2011&to=2012")
                self.wait_for_the_answer()
                kept = [r for r in rows if 2011 <= r[2] <= 2012]
                self.assertTrue(0 < len(kept) < len(rows))
                self.assertEqual(self.driver.find_element(By.ID, "kwo-count").text,
                                 f"{len(kept)} of {len(rows)} matches")
                self.assertTrue(self.driver.find_element(By.ID, "kwo-narrow").get_attribute("open"))
                shown = self.shown_titles()
                self.assertEqual(len(shown), min(20, len(kept)))
                self.assertTrue(set(shown) <= {r[0] for r in kept})
                # An issue too, kept in the address as the reader types it.
                self.driver.find_element(By.ID, "kwo-issue").send_keys("5")
                self.wait_for_the_answer()
                fifth = [r for r in kept if r[1] == "5"]
                self.assertEqual(self.driver.find_element(By.ID, "kwo-count").text,
                                 f"{len(fifth)} of {len(rows)} matches")
                self.assertEqual(sorted(self.shown_titles()), sorted(r[0] for r in fifth)[:20]
                                 if len(fifth) <= 20 else sorted(self.shown_titles()))
                query = urllib.parse.parse_qs(urllib.parse.urlparse(self.driver.current_url).query)
                self.assertEqual(query, {"q": ["ice"], "from": ["2011"], "to": ["2012"],
                                         "issue": ["5"]})
        # Newest first over every year, then by title: as the issues and the filing order go.
        self.open("http", "index.html?q=ice&order=newest")
        self.wait_for_the_answer()
        self.assertEqual(self.driver.find_element(By.ID, "kwo-count").text, f"{len(rows)} matches")
        newest = sorted(rows, key=lambda r: (-int(r[1]) if r[1].isdigit() else 1,
                                             title_filing_key(r[0])))
        self.assertEqual(self.shown_titles(), [r[0] for r in newest[:20]])
        Select(self.driver.find_element(By.ID, "kwo-order")).select_by_value("title")
        self.wait_for_the_answer()
        self.assertEqual(self.shown_titles(),
                         [r[0] for r in sorted(rows, key=lambda r: title_filing_key(r[0]))[:20]])
        # The best matches first: a word finished, "mars", whole before the titles that hold
        # only "Marsh"; the word being typed, "c", as it begins words.
        self.open("http", "index.html?q=" + urllib.parse.quote("mars c"))
        self.wait_for_the_answer()
        rows = self.found_rows("mars", "c")
        whole = {r[0] for r in rows if "mars" in r[0].lower().split()}
        self.assertTrue(0 < len(whole) < len(rows))
        shown = [title in whole for title in self.shown_titles()]
        self.assertEqual(shown, sorted(shown, reverse=True))
        self.assertTrue(shown[0])

    def test_an_address_with_a_query_opens_with_its_results(self):
        for base in self.bases:
            with self.subTest(base=base):
                self.open(base, "index.html?q=" + urllib.parse.quote("m\u00fcller ice"))
                WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
                    "return window.kwoSearching === 0 && "
                    "document.getElementById('kwo-count').textContent !== ''"))
                expected = self.find("m\u00fcller", "ice")
                self.assertEqual(self.driver.find_element(By.ID, "kwo-q").get_attribute("value"),
                                 "m\u00fcller ice")
                self.assertEqual(self.driver.find_element(By.ID, "kwo-count").text,
                                 f"{len(expected)} matches")
                self.assertTrue(set(self.shown_titles()) <= set(expected))
                # The address follows the query as it is typed, replaced rather than added to.
                length = self.driver.execute_script("return history.length")
                self.search("comet")
                query = urllib.parse.parse_qs(urllib.parse.urlparse(self.driver.current_url).query)
                self.assertEqual(query, {"q": ["comet"]})
                self.assertEqual(self.driver.execute_script("return history.length"), length)
                # Back from a result gives the same results.
                shown = self.shown_titles()
                self.driver.find_element(By.CSS_SELECTOR, "#kwo-results li a").click()
                WebDriverWait(self.driver, 10).until(lambda d: "/i/" in d.current_url)
                self.driver.back()
                WebDriverWait(self.driver, 10).until(lambda d: self.shown_titles() == shown)
                # An emptied query leaves the address without one.
                box = self.driver.find_element(By.ID, "kwo-q")
                box.clear()
                box.send_keys(" ")
                box.send_keys(Keys.BACKSPACE)
                WebDriverWait(self.driver, 10).until(lambda d: "?" not in d.current_url)

    def test_scrolling_to_the_end_of_the_results_brings_more(self):
        self.driver.set_window_size(1280, 500)
        try:
            self.open("ranges")
            expected = self.find("s")
            self.search("s")
            self.assertEqual(len(self.shown_titles()), 20)
            for shown in (40, 60):
                self.driver.execute_script("window.scrollTo(0, document.body.scrollHeight)")
                WebDriverWait(self.driver, 10).until(
                    lambda d: len(self.shown_titles()) == min(shown, len(expected)))
            self.assertEqual(len(set(self.shown_titles()) - set(expected)), 0)
        finally:
            self.driver.set_window_size(1280, 800)

    def test_a_result_shows_its_year_and_marks_what_matched(self):
        self.open("ranges")
        self.assertEqual(self.search("quokka"), "1 match")
        item = self.driver.find_element(By.CSS_SELECTOR, "#kwo-results li")
        self.assertEqual(item.text,
                         "Quokka Survey \u2014 Quentin Quill \u2014 KWO Quarterly No S1 (2011), page 3")
        # Each word's matched beginning, as the text shows it: case and accents as typed.
        for query, marks in (("quo", {"Quo"}), ("mars exp", {"Mars", "Exp"}),
                             ("ete", {"\u00c9t\u00e9"}), ("muller", {"M\u00fcller"}),
                             ("jos dup", {"Jos", "Dup"}), ("2012 sto", {"2012", "Sto"})):
            with self.subTest(query=query):
                self.search(query)
                items = self.driver.find_elements(By.CSS_SELECTOR, "#kwo-results li")
                self.assertTrue(items)
                for item in items:
                    found = {m.text for m in item.find_elements(By.TAG_NAME, "mark")}
                    self.assertTrue(found, item.text)
                    self.assertLessEqual(found, marks, item.text)
        # The year is the article's own, also where most of its issue's give another.
        for query, year in (("2012 sto", "(2012)"), ("sky 00", "(2013)")):
            self.search(query)
            items = self.driver.find_elements(By.CSS_SELECTOR, "#kwo-results li")
            self.assertTrue(items)
            for item in items:
                self.assertIn(year, item.text)

    def test_an_issue_page_describes_its_articles_for_reference_managers(self):
        made = [a for a in articles() if a[5] == "12"]
        self.open("http", "i/12.html")
        rows = self.driver.find_elements(By.CSS_SELECTOR, "tbody tr")
        spans = self.driver.find_elements(By.CSS_SELECTOR, "span.Z3988")
        self.assertEqual(len(spans), len(made))
        self.assertEqual(len(rows), len(made))
        described = [urllib.parse.parse_qs(span.get_attribute("title"), strict_parsing=True)
                     for span in spans]
        self.assertEqual([fields["rft.atitle"][0] for fields in described],
                         [row.find_element(By.TAG_NAME, "td").text for row in rows])
        for fields in described:
            self.assertEqual(fields["ctx_ver"], ["Z39.88-2004"])
            self.assertEqual(fields["rft_val_fmt"], ["info:ofi/fmt:kev:mtx:journal"])
            self.assertEqual(fields["rft.genre"], ["article"])
            self.assertEqual(fields["rft.jtitle"], ["Star & Planet"])
            self.assertEqual(fields["rft.issue"], ["12"])
        cafe = next(f for f in described if f["rft.atitle"] == ["Caf\u00e9 <Society> & \"friends\""])
        self.assertEqual((cafe["rft.aulast"], cafe["rft.aufirst"], cafe["rft.spage"],
                          cafe["rft.date"]), (["O'Neill"], ["Ren\u00e9"], ["7"], ["2013"]))
        self.assertEqual({tuple(f.get("rft.aucorp", [])) for f in described
                          if "rft.aulast" not in f}, {("Earth Observatory",)})
        blocks = self.driver.find_elements(By.CSS_SELECTOR, "script[type='application/ld+json']")
        self.assertEqual(len(blocks), 1)
        issue = json.loads(blocks[0].get_attribute("textContent"))
        self.assertEqual((issue["@context"], issue["@type"], issue["issueNumber"]),
                         ("https://schema.org", "PublicationIssue", "12"))
        self.assertEqual(issue["isPartOf"], {"@type": "Periodical", "name": "Star & Planet"})
        self.assertEqual(len(issue["hasPart"]), len(made))
        article = next(p for p in issue["hasPart"] if p["name"].startswith("Caf"))
        self.assertEqual(article["author"]["familyName"], "O'Neill")
        self.assertEqual(article["pageStart"], "7")
        self.assertEqual(sorted(p["name"] for p in issue["hasPart"]), sorted(a[0] for a in made))
        link = self.driver.find_element(By.LINK_TEXT, "Download references (RIS)")
        self.assertTrue(link.get_attribute("href").endswith("/i/12.ris"))

    def test_a_word_of_very_many_articles_is_answered_without_its_articles(self):
        for base in ("file", "ranges"):
            for query in ("nebu", "nebula", "nebel"):
                with self.subTest(base=base, query=query):
                    self.open(base)
                    self.assertEqual(self.search(query), f"{NEBULAE} matches")
                    self.assertEqual(self.shown_titles(), self.find(query)[:20])
                    loaded = self.driver.execute_script(
                        "return performance.getEntriesByType('resource').map(e => e.name)")
                    self.assertFalse([name for name in loaded if "/w/" in name], loaded)
        more = self.driver.find_element(By.ID, "kwo-more")
        more.click()
        WebDriverWait(self.driver, 10).until(lambda d: len(self.shown_titles()) == 40)
        self.assertEqual(self.shown_titles(), self.find("nebel")[:40])

    def test_an_issue_that_is_no_number_is_found_and_leads_to_its_page(self):
        for base in self.bases:
            with self.subTest(base=base):
                self.open(base)
                self.assertEqual(self.search("quokka"), "1 match")
                item = self.driver.find_element(By.CSS_SELECTOR, "#kwo-results li")
                self.assertIn("KWO Quarterly No S1", item.text)
                item.find_element(By.TAG_NAME, "a").click()
                WebDriverWait(self.driver, 10).until(lambda d: "/i/x5331.html" in d.current_url)
                self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text,
                                 "KWO Quarterly No S1")
                row = self.driver.find_element(By.CSS_SELECTOR, ":target")
                self.assertEqual(row.find_element(By.TAG_NAME, "td").text, "Quokka Survey")

    def test_the_keyboard_and_a_screen_reader_find_their_way(self):
        self.open("http")
        label = self.driver.find_element(By.CSS_SELECTOR, "label[for=kwo-q]")
        self.assertTrue(label.is_displayed())
        self.assertEqual(label.text, "Search the index")
        count = self.driver.find_element(By.ID, "kwo-count")
        self.assertEqual(count.get_attribute("aria-live"), "polite")
        self.assertEqual(count.get_attribute("role"), "status")
        visited = []
        for _ in range(5):  # from the top of the page past the links of the navigation
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            visited.append(self.driver.switch_to.active_element.get_attribute("id") or
                           self.driver.switch_to.active_element.text)
            if visited[-1] == "kwo-q":
                break
        self.assertEqual(visited, ["Home", "Issues", "Authors", "Titles", "kwo-q"])
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "kwo-q")
        self.search("orbit")
        # Past the search's narrowing, which opens with Enter, to the first result.
        self.driver.switch_to.active_element.send_keys(Keys.TAB)
        narrowing = self.driver.switch_to.active_element
        self.assertEqual((narrowing.tag_name, narrowing.text), ("summary", "Narrow and order"))
        narrowing.send_keys(Keys.TAB)
        link = self.driver.switch_to.active_element
        self.assertEqual(link.tag_name, "a")
        link.send_keys(Keys.ENTER)
        WebDriverWait(self.driver, 10).until(lambda d: "/i/" in d.current_url)

    def test_pages_link_home_and_texts_show_as_typed(self):
        self.open("file", "issues.html")
        self.driver.find_element(By.LINK_TEXT, "KWO Quarterly No 12").click()
        cells = [c.text for c in self.driver.find_elements(By.CSS_SELECTOR, "tbody td")]
        self.assertIn("Caf\u00e9 <Society> & \"friends\"", cells)
        self.assertIn("Ren\u00e9 O'Neill", cells)
        self.driver.find_element(By.LINK_TEXT, "Home").click()
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text, "Star & Planet")

    def wait_for_the_list(self):
        WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
            "return window.kwoBrowsing === 0"))

    def show_all(self):
        """Presses "Show more" until the whole list is drawn."""
        while True:
            more = self.driver.find_element(By.ID, "kwo-browse-more")
            if not more.is_displayed():
                return
            more.click()
            self.wait_for_the_list()

    def test_titles_by_letter_in_filing_order(self):
        made = articles()
        for base, letter, wanted in (
                ("file", "E", [r for r in made if r[0][0] in "E\u00c9"]),
                ("ranges", "S", [r for r in made if r[0][0] == "S"])):
            with self.subTest(letter=letter):
                self.open(base, "titles.html")
                self.driver.find_element(By.LINK_TEXT, letter).click()
                self.wait_for_the_list()
                self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text,
                                 f"Titles: {letter}")
                rows = self.driver.find_elements(By.CSS_SELECTOR, "#kwo-browse tbody tr")
                self.assertEqual(len(rows), min(100, len(wanted)))
                self.show_all()
                rows = [[td.text for td in row.find_elements(By.TAG_NAME, "td")]
                        for row in self.driver.find_elements(By.CSS_SELECTOR, "#kwo-browse tbody tr")]
                expected = [[r[0], f"{r[1]} {r[2]}".strip(), r[5], r[4], r[3]]
                            for r in in_filing_order(wanted)]
                self.assertEqual(rows, expected)

        # A beginning of the long list: drawn from its first title, the list given the focus.
        self.driver.find_element(By.LINK_TEXT, "Su").click()
        self.wait_for_the_list()
        first = self.driver.find_element(By.CSS_SELECTOR, "#kwo-browse tbody td a")
        self.assertTrue(first.text.startswith("Su"), first.text)
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "kwo-browse")
        first.click()
        WebDriverWait(self.driver, 10).until(lambda d: "/i/" in d.current_url)
        row = self.driver.find_element(By.CSS_SELECTOR, ":target")
        self.assertTrue(row.find_element(By.TAG_NAME, "td").text.startswith("Su"))

    def test_authors_by_letter_with_every_article_newest_issue_first(self):
        made = articles()

        def of(forename, surname):
            mine = [(n, r) for n, r in enumerate(made) if (r[1], r[2]) == (forename, surname)]
            # Newest issue first, then in the order of the issue's page (file order on a tie).
            mine.sort(key=lambda m: (-int(m[1][5]), int(m[1][3]), m[0]))
            return [r[0] for _, r in mine]

        for base, letter, authors in (
                ("file", "A", [("Bj\u00f6rn", "\u00c5str\u00f6m")]),
                ("http", "E", [("", "Earth Observatory")]),
                ("http", "S", [("Kim", "Sky"), ("John", "Smith")])):
            with self.subTest(letter=letter):
                self.open(base, "authors.html")
                self.driver.find_element(By.LINK_TEXT, letter).click()
                self.wait_for_the_list()
                view = self.driver.find_element(By.ID, "kwo-browse")
                # A window holds a hundred articles; an author with more goes on in the next.
                written = sum(len(of(*a)) for a in authors)
                self.assertEqual(len(view.find_elements(By.TAG_NAME, "li")), min(100, written))
                self.show_all()
                names = [h.text for h in view.find_elements(By.TAG_NAME, "h2")]
                self.assertEqual(names, [f"{s}, {f}" if f else s for f, s in authors])
                for number, (forename, surname) in enumerate(authors):
                    items = view.find_elements(
                        By.XPATH, f"(./ul)[{number + 1}]/li/a")
                    self.assertEqual([a.text for a in items], of(forename, surname))
        link = self.driver.find_element(By.CSS_SELECTOR, "#kwo-browse li a")
        title = link.text
        link.click()
        WebDriverWait(self.driver, 10).until(lambda d: "/i/" in d.current_url)
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ":target td").text, title)

    def test_an_issue_page_leads_to_the_issues_beside_it_and_to_its_authors(self):
        self.open("file", "i/5.html")
        head = {link.get_attribute("rel"): link.get_attribute("href") for link in
                self.driver.find_elements(By.CSS_SELECTOR, "link[rel=prev], link[rel=next]")}
        self.assertTrue(head["prev"].endswith("/i/4.html"), head)
        self.assertTrue(head["next"].endswith("/i/6.html"), head)
        walk = self.driver.find_element(By.CSS_SELECTOR, "nav.issue-walk")
        self.assertEqual(walk.text, "\u2190 No 4 All issues No 6 \u2192")
        walk.find_element(By.CSS_SELECTOR, "a[rel=prev]").click()
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text, "KWO Quarterly No 4")
        self.driver.find_element(By.CSS_SELECTOR, "nav.issue-walk a[rel=next]").click()
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text, "KWO Quarterly No 5")
        # The newest issue has none after it; the list is one link away.
        self.open("file", "i/13.html")
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "a[rel=next]"), [])
        self.driver.find_element(By.LINK_TEXT, "All issues").click()
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text, "Issues")
        # Each author's name leads to the author's entry, drawn first on its letter's page.
        for base in ("file", "ranges"):
            with self.subTest(base=base):
                self.open(base, "i/5.html")
                author = self.driver.find_element(By.CSS_SELECTOR, "#kwo-articles td a")
                name = author.text
                author.click()
                WebDriverWait(self.driver, 10).until(lambda d: "/authors/" in d.current_url)
                self.wait_for_the_list()
                heading = self.driver.find_element(By.CSS_SELECTOR, "#kwo-browse h2").text
                # "Surname, Forename" of the name "Forename Surname".
                self.assertEqual(sorted(heading.replace(",", "").split()), sorted(name.split()))

    def test_screenshots(self):
        if SCREENSHOTS is None:
            self.skipTest("no --screenshots folder")
        for name, width, height in (("desktop", 1280, 800), ("phone", 390, 844)):
            driver = browser(width, height)
            try:
                driver.get(self.bases["http"] + "index.html")
                driver.save_screenshot(str(Path(SCREENSHOTS) / f"web-home-{name}.png"))
                driver.get(self.bases["http"] + "i/12.html")
                driver.save_screenshot(str(Path(SCREENSHOTS) / f"web-issue-{name}.png"))
                driver.get(self.bases["http"] + "index.html")
                driver.find_element(By.ID, "kwo-q").send_keys("mars")
                WebDriverWait(driver, 10).until(
                    lambda d: d.find_elements(By.CSS_SELECTOR, "#kwo-results li"))
                driver.save_screenshot(str(Path(SCREENSHOTS) / f"web-search-{name}.png"))
                driver.get(self.bases["http"] + "index.html?q=ice&from=2011&to=2012&order=newest")
                WebDriverWait(driver, 10).until(
                    lambda d: d.find_elements(By.CSS_SELECTOR, "#kwo-results li"))
                driver.save_screenshot(str(Path(SCREENSHOTS) / f"web-narrowed-{name}.png"))
                for kind in ("titles", "authors"):
                    driver.get(self.bases["http"] + f"{kind}/s.html")
                    WebDriverWait(driver, 10).until(
                        lambda d: d.execute_script("return window.kwoBrowsing === 0"))
                    driver.save_screenshot(str(Path(SCREENSHOTS) / f"web-{kind}-{name}.png"))
            finally:
                driver.quit()


DETAILED_SHEET = (
    "title\tforename\tsurname\tpage\tyear\tissue\tauthors\tlast page\tsubjects\tdoi\turl\n"
    "Dvo\u0159\u00e1k and the Glaciers\t\t\t20\t2024\t8\tDvo\u0159\u00e1k, Anton\u00edn; Lee, "
    "Ann; European Space Agency\t21\tGlaciers; Ice ages\t10.1000/r#1?\t\n"
    "Moss\tBo\tKim\t30\t2024\t8\t\t\tMosses\t\thttps://example.org/moss?a=1&b=2\n"
    "Rain\tCy\tOh\t40\t2024\t8\t\t\t\t\t\n")


class DetailedIssuePageTest(unittest.TestCase):
    """An issue page of articles with details tells reference managers the whole article, and
    the search finds an article by a co-author and a subject."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        folder = Path(cls.work.name)
        (folder / "sheet.tsv").write_text(DETAILED_SHEET, encoding="utf-8")
        for command in (["import", "sheet.tsv"], ["subject-see", "Ice sheets", "Glaciers"],
                        ["subject-see-also", "Glaciers", "Ice ages"]):
            subprocess.run([KWOINDEX, *command], cwd=folder, check=True, capture_output=True)
        subprocess.run([KWOINDEX, "publish", "web", "--title", "Star"], cwd=folder, check=True)
        cls.base = (folder / "web").as_uri() + "/"
        cls.driver = browser()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.work.cleanup()

    def test_the_first_author_leads_to_the_entry_of_the_records_author(self):
        self.driver.get(self.base + "i/8.html")
        cell = self.driver.find_elements(By.CSS_SELECTOR, "#kwo-articles tbody td")[1]
        self.assertEqual(cell.text, "Anton\u00edn Dvo\u0159\u00e1k, Ann Lee and European Space Agency")
        link = cell.find_element(By.TAG_NAME, "a")
        self.assertEqual(link.text, "Anton\u00edn Dvo\u0159\u00e1k")
        link.click()
        WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script("return window.kwoBrowsing === 0"))
        # The author pages name the record's author, whose bytes hold no "\u0159".
        heading = self.driver.find_element(By.CSS_SELECTOR, "#kwo-browse h2").text
        self.assertRegex(heading, "^Dvo.\u00e1k, Anton\u00edn$")

    def test_coins_and_json_ld_carry_the_whole_article(self):
        self.driver.get(self.base + "i/8.html")
        spans = self.driver.find_elements(By.CSS_SELECTOR, "span.Z3988")
        coins = {fields["rft.atitle"][0]: fields for fields in
                 (urllib.parse.parse_qs(span.get_attribute("title")) for span in spans)}
        self.assertEqual(sorted(coins), ["Dvo\u0159\u00e1k and the Glaciers", "Moss", "Rain"])
        whole = coins["Dvo\u0159\u00e1k and the Glaciers"]
        self.assertEqual((whole["rft.aulast"], whole["rft.aufirst"], whole["rft.au"],
                          whole["rft.aucorp"]),
                         (["Dvo\u0159\u00e1k"], ["Anton\u00edn"], ["Ann Lee"],
                          ["European Space Agency"]))
        self.assertEqual((whole["rft.spage"], whole["rft.epage"]), (["20"], ["21"]))
        self.assertEqual(whole["rft.subject"], ["Glaciers", "Ice ages"])
        self.assertEqual(whole["rft_id"], ["info:doi/10.1000/r#1?"])
        self.assertEqual(coins["Moss"]["rft_id"], ["https://example.org/moss?a=1&b=2"])
        self.assertNotIn("rft.epage", coins["Rain"])

        (block,) = self.driver.find_elements(By.CSS_SELECTOR,
                                             "script[type='application/ld+json']")
        parts = {p["name"]: p for p in json.loads(block.get_attribute("textContent"))["hasPart"]}
        article = parts["Dvo\u0159\u00e1k and the Glaciers"]
        self.assertEqual([a["name"] for a in article["author"]],
                         ["Anton\u00edn Dvo\u0159\u00e1k", "Ann Lee", "European Space Agency"])
        self.assertEqual(article["author"][2]["@type"], "Organization")
        self.assertEqual((article["pageStart"], article["pageEnd"]), ("20", "21"))
        self.assertEqual(article["keywords"], ["Glaciers", "Ice ages"])
        self.assertEqual(article["about"], [{"@type": "Thing", "name": "Glaciers"},
                                            {"@type": "Thing", "name": "Ice ages"}])
        self.assertEqual(article["identifier"]["value"], "10.1000/r#1?")
        self.assertEqual(parts["Moss"]["url"], "https://example.org/moss?a=1&b=2")
        self.assertEqual(parts["Rain"]["author"]["familyName"], "Oh")
        # The title's link leads to the DOI's own address.
        link = self.driver.find_element(By.LINK_TEXT, "Dvo\u0159\u00e1k and the Glaciers")
        self.assertEqual(link.get_attribute("href"), "https://doi.org/10.1000/r%231%3F")

    def wait_for_the_list(self):
        WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script("return window.kwoBrowsing === 0"))

    def test_subject_pages_list_each_terms_articles_and_references(self):
        self.driver.get(self.base + "index.html")
        self.driver.find_element(By.LINK_TEXT, "Browse the subjects").click()
        self.assertEqual([a.text for a in self.driver.find_elements(By.CSS_SELECTOR,
                                                                     "ul.letters a")],
                         ["G", "I", "M"])
        self.driver.find_element(By.LINK_TEXT, "G").click()
        self.wait_for_the_list()
        browse = self.driver.find_element(By.ID, "kwo-browse")
        self.assertEqual([h.text for h in browse.find_elements(By.TAG_NAME, "h2")], ["Glaciers"])
        self.assertEqual([li.text for li in browse.find_elements(By.TAG_NAME, "li")],
                         ["Dvo\u0159\u00e1k and the Glaciers \u2014 No 8 (2024), page 20\u201321"])
        self.assertIn("See also Ice ages", browse.text)
        browse.find_element(By.LINK_TEXT, "Ice ages").click()
        WebDriverWait(self.driver, 10).until(lambda d: d.current_url.endswith("/i.html#p0"))
        self.wait_for_the_list()
        browse = self.driver.find_element(By.ID, "kwo-browse")
        self.assertEqual([h.text for h in browse.find_elements(By.TAG_NAME, "h2")],
                         ["Ice ages", "Ice sheets"])
        self.assertIn("Ice sheets\nSee Glaciers", browse.text)
        # An issue page links each subject to its list.
        self.driver.get(self.base + "i/8.html")
        link = self.driver.find_element(By.LINK_TEXT, "Mosses")
        self.assertTrue(link.get_attribute("href").endswith("/subjects/m.html#p0"))

    def test_the_search_finds_co_authors_and_subjects(self):
        for query, title in (("lee", "Dvo\u0159\u00e1k and the Glaciers"),
                             ("ice ages", "Dvo\u0159\u00e1k and the Glaciers"),
                             ("dvorak", "Dvo\u0159\u00e1k and the Glaciers"),
                             ("mosses", "Moss")):
            self.driver.get(self.base + "index.html")
            box = self.driver.find_element(By.ID, "kwo-q")
            box.send_keys(query)
            WebDriverWait(self.driver, 10).until(
                lambda d: d.find_elements(By.CSS_SELECTOR, "#kwo-results li"))
            results = self.driver.find_elements(By.CSS_SELECTOR, "#kwo-results li")
            self.assertEqual(len(results), 1, query)
            self.assertIn(title, results[0].text)


if __name__ == "__main__":
    KWOINDEX = sys.argv[1]
    rest = sys.argv[2:]
    if rest[:1] == ["--screenshots"]:
        SCREENSHOTS = rest[1]
        rest = rest[2:]
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
