"""What kwoindex says of its progress: on a terminal (standard error a pseudo-terminal), a line
redrawn in place while a long command runs, wiped at its end; piped, nothing.

    progress_test.py KWOINDEX
"""
import os
import pty
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from catalogue_file import CatalogueFolderTest, write_catalogue  # noqa: E402

KWOINDEX = None


class ProgressTest(CatalogueFolderTest):
    # Enough articles that the publish and the printed index run for more than a moment.
    ARTICLES = [(f"Survey of the Glacier {n}", "Anne", f"M\u00fcller {n % 500}", str(n % 90 + 1),
                 str(2000 + n % 20), str(n % 80 + 1)) for n in range(30000)]

    def write_articles(self, articles):
        """A catalogue of the articles, with no details file beside it."""
        write_catalogue(self.path / "catalog.kwc", articles)
        (self.path / "catalog.kwd").unlink(missing_ok=True)

    def run_at_terminal(self, *arguments):
        """Runs kwoindex with standard error a terminal; its standard output and what the
        terminal received."""
        controller, terminal = pty.openpty()
        environment = dict(os.environ, LC_ALL="C.UTF-8")
        environment.pop("DISPLAY", None)
        process = subprocess.Popen([KWOINDEX, *arguments], cwd=self.path, env=environment,
                                   stdout=subprocess.PIPE, stderr=terminal)
        os.close(terminal)
        received = b""
        while True:
            try:
                chunk = os.read(controller, 65536)
            except OSError:  # the terminal's last writer has gone
                break
            if not chunk:
                break
            received += chunk
        out = process.stdout.read().decode()
        self.assertEqual(process.wait(), 0, received)
        os.close(controller)
        return out, received.decode()

    def test_a_long_command_shows_how_far_it_is_on_a_terminal_only(self):
        # Lines of TAB text to import, of articles the catalogue does not hold yet.
        (self.path / "more.tsv").write_text("".join(
            f"Notes on Moraine {n}\tBo\tKim {n % 300}\t{n % 90 + 1}\t2021\t{n % 40 + 1}\n"
            for n in range(60000)), encoding="utf-8")
        for arguments, doing, said in (
                (["publish", "web"], "writing the web catalogue", "and the search in web/"),
                (["print-index", "-o", "index.pdf"], "setting the index", "written to index.pdf"),
                (["citations", "--csl-json", "-o", "refs.json"], "writing the references", ""),
                (["import", "more.tsv"], "(reading more.tsv|looking for the articles already "
                 "in the catalogue|adding 60,000 articles to the catalogue)", "entries added"),
                (["rename-author", "Anne", "M\u00fcller 7", "Anne", "M\u00fcller-Lee"],
                 "renaming Anne M\u00fcller 7 in the catalogue and its details",
                 "articles changed")):
            with self.subTest(command=arguments[0]):
                # References are written fast: they are of more articles.
                self.write_articles(self.ARTICLES * (20 if arguments[0] == "citations" else 1))
                out, terminal = self.run_at_terminal(*arguments)
                self.assertIn(said, out)
                lines = [line for line in terminal.split("\r") if line]
                drawn = [line for line in lines if line != "\x1b[K"]  # not wiped
                if arguments[0] != "rename-author":  # a rename may be done in a moment
                    self.assertTrue(drawn, "no progress shown")
                for line in drawn:
                    self.assertRegex(line, rf"^{doing}(: [0-9,]+ of [0-9,]+ \w+, \d+ %)?\x1b\[K$")
                if lines:
                    self.assertEqual(lines[-1], "\x1b[K", "the line is wiped at the end")
                # Piped, nothing but what the command says.
                self.write_articles(self.ARTICLES)
                environment = dict(os.environ, LC_ALL="C.UTF-8")
                environment.pop("DISPLAY", None)
                again = ["--force"] if arguments[0] == "citations" else []
                piped = subprocess.run([KWOINDEX, *arguments, *again], cwd=self.path,
                                       env=environment, capture_output=True, text=True,
                                       check=True)
                self.assertEqual(piped.stderr, "")


if __name__ == "__main__":
    KWOINDEX = sys.argv.pop(1)
    unittest.main()
