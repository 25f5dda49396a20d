"""Figures of the web catalogue of the catalogue in FOLDER (catalog.kwc and its TSV twin
catalog.tsv), each printed beside its limit: the time kwoindex publish takes, the size and
number of the files of its pages and search (and apart, of its references to download), and in
headless Chromium over a local web server that sends byte ranges: the bytes a reader's fresh
visit loads from opening the home page to the first answer of each query (a word typed a key
at a time), each keystroke's time from the key to its results on the page (performance.now()
in the page), the time an issue's page takes to open, and that of a page of titles or authors
by letter.

    web_bench.py KWOINDEX FOLDER [NAME]

NAME follows "ratio publish-size" in the line of the size's ratio to its limit.
"""
import contextlib
import csv
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


def free_port():
    with contextlib.closing(socket.socket()) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def browser():
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", "--window-size=1280,800"):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def words_to_type(tsv, count, column=0, every=997):
    """Words a reader would look for: words of the catalogue's titles (or of another column, the
    surnames), spread over it."""
    chosen = []
    with open(tsv, encoding="utf-8", errors="replace") as rows:
        for number, row in enumerate(csv.reader(rows, delimiter="\t", quoting=csv.QUOTE_NONE)):
            if number % every == 0 and len(row) > column and row[column].split():
                word = row[column].split()[-1].lower()
                if word.isalpha() and len(word) >= 4 and word not in chosen:
                    chosen.append(word)
            if len(chosen) == count:
                break
    return chosen


def type_word(driver, word):
    """Types the word a key at a time into a fresh search field and returns each keystroke's
    time to its results."""
    box = driver.find_element(By.ID, "kwo-q")
    box.clear()
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return window.kwoSearching === 0"))
    times = []
    for key in word:
        driver.execute_script("window.kwoLastSearchMs = undefined")
        box.send_keys(key)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script(
            "return window.kwoSearching === 0 && window.kwoLastSearchMs !== undefined"))
        times.append(driver.execute_script("return window.kwoLastSearchMs"))
    return times


def transferred(driver):
    return driver.execute_script(
        "return performance.getEntriesByType('navigation').concat("
        "performance.getEntriesByType('resource'))"
        ".reduce(function (sum, e) { return sum + e.transferSize; }, 0)")


def main():
    kwoindex, folder = sys.argv[1], Path(sys.argv[2])
    catalogue = folder / "catalog.kwc"
    with tempfile.TemporaryDirectory() as work:
        site = Path(work) / "web"
        started = time.monotonic()
        subprocess.run([kwoindex, "publish", str(site), str(catalogue)], check=True)
        seconds = time.monotonic() - started
        files = [f for f in site.rglob("*") if f.is_file()]
        # The references to download (each issue's .ris, the whole index's .ris, .bib and
        # .json) apart from the pages and the search that readers load.
        downloads = [f for f in files if f.suffix in (".ris", ".bib", ".json")]
        pages = [f for f in files if f not in set(downloads)]
        total = sum(f.stat().st_size for f in pages)
        ratio = total / catalogue.stat().st_size
        print(f"ours    kwoindex publish: {seconds:.1f} s (limit 20 s)")
        print(f"ours    pages and search: {total / 1e6:.1f} MB, {ratio:.3f} x the catalogue "
              f"(limit 1.5 x), in {len(pages)} files (limit 10,000)")
        print(f"ratio publish-size{sys.argv[3] if len(sys.argv) > 3 else ''}: {ratio / 1.5:.3f}")
        print(f"ours    references to download: "
              f"{sum(f.stat().st_size for f in downloads) / 1e6:.1f} MB in {len(downloads)} files "
              f"(no limit)")
        port = free_port()
        # A server that sends the byte ranges asked for, as production web servers do.
        server = subprocess.Popen(
            ["/usr/bin/python3", str(Path(__file__).resolve().parent.parent / "tests" /
                                     "support" / "web_server.py"), "ranges", str(port), str(site)])
        driver = None
        try:
            time.sleep(0.5)
            base = f"http://127.0.0.1:{port}/"
            driver = browser()
            # Title words, and surnames, most of them rare.
            words = (words_to_type(folder / "catalog.tsv", 12) +
                     words_to_type(folder / "catalog.tsv", 6, column=2, every=50021))
            driver.get(base + "index.html")
            WebDriverWait(driver, 30).until(
                lambda d: d.execute_script("return window.kwoSearching === 0"))
            times = []
            answers = []
            for word in words:
                # A reader's fresh visit: nothing loaded yet, nothing in the browser's cache.
                driver.execute_cdp_cmd("Network.clearBrowserCache", {})
                driver.get(base + "index.html")
                WebDriverWait(driver, 30).until(
                    lambda d: d.execute_script("return window.kwoSearching === 0"))
                times += type_word(driver, word)
                answers.append((word, transferred(driver)))
            for word, loaded in answers:
                print(f"ours    opening index.html and typing \"{word}\" a key at a time, to its "
                      f"first answer: {loaded / 1000:.0f} KB loaded (limit 300 KB)")
            print(f"ours    first answers: largest {max(b for _, b in answers) / 1000:.0f} KB, "
                  f"median {statistics.median(b for _, b in answers) / 1000:.0f} KB "
                  f"(limit 300 KB)")
            times.sort()
            print(f"ours    keystroke to results on the page: median {statistics.median(times):.1f} ms "
                  f"(limit 50 ms), p90 {times[int(len(times) * 0.9)]:.1f} ms, {len(times)} "
                  f"keystrokes of {len(words)} words")
            opened = []
            for issue in range(1, 1000, 97):
                driver.get(f"{base}i/{issue}.html")
                opened.append(driver.execute_script(
                    "var n = performance.getEntriesByType('navigation')[0];"
                    "return n.loadEventEnd - n.startTime"))
            print(f"ours    an issue's page opened: median {statistics.median(opened):.0f} ms "
                  f"(limit 200 ms), largest {max(opened):.0f} ms")
            for kind in ("titles", "authors"):
                drawn = []
                letters = sorted(page.name for page in (site / kind).glob("*.html"))
                for letter in letters[::max(1, len(letters) // 4)][:4]:
                    driver.get(f"{base}{kind}/{letter}")
                    WebDriverWait(driver, 60).until(
                        lambda d: d.execute_script("return window.kwoBrowsing === 0"))
                    drawn.append((driver.execute_script("return performance.now()"),
                                  transferred(driver)))
                print(f"ours    a page of {kind} by letter, its first hundred drawn: median "
                      f"{statistics.median(t for t, _ in drawn):.0f} ms, "
                      f"{statistics.median(b for _, b in drawn) / 1000:.0f} KB (no limit)")
        finally:
            if driver is not None:
                driver.quit()
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
