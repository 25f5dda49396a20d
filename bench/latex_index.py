"""The printed index of a catalogue's TSV twin set by LaTeX: the anchor of print-index.

  latex_index.py CATALOG.TSV INDEX.TEX

Writes a document that pdflatex sets as kwoindex print-index sets its index: a heading over
two columns; the authors, each inverted with their articles (title, issue label, page)
indented under the name; then the titles, each with its author, issue label and page; letter
headings in both, and each section beginning a page. The TSV is in the catalogue's code page."""

import sys
import unicodedata

SPECIAL = {"\\": r"\textbackslash{}", "{": r"\{", "}": r"\}", "$": r"\$", "&": r"\&",
           "#": r"\#", "_": r"\_", "%": r"\%", "~": r"\textasciitilde{}",
           "^": r"\textasciicircum{}"}


def tex(text):
    """The text as LaTeX sets it with the base fonts: accents as LaTeX's own, the rest plain."""
    out = []
    for c in text:
        if c in SPECIAL:
            out.append(SPECIAL[c])
        elif ord(c) < 128:
            out.append(c)
        else:
            decomposed = unicodedata.normalize("NFD", c)
            base, marks = decomposed[0], decomposed[1:]
            accents = {"\u0301": "'", "\u0300": "`", "\u0308": '"', "\u0302": "^",
                       "\u0303": "~", "\u030c": "v", "\u0327": "c", "\u030a": "r"}
            if ord(base) < 128 and all(m in accents for m in marks) and marks:
                word = base
                for mark in marks:
                    word = "\\" + accents[mark] + "{" + word + "}"
                out.append(word)
            else:
                out.append({"ß": r"\ss{}", "æ": r"\ae{}", "Æ": r"\AE{}", "ø": r"\o{}",
                            "Ø": r"\O{}", "œ": r"\oe{}", "Œ": r"\OE{}"}.get(c, "?"))
    return "".join(out)


def filing(text):
    folded = unicodedata.normalize("NFD", text.casefold())
    folded = "".join(c for c in folded if not unicodedata.combining(c))
    for article in ("the ", "a ", "an "):
        if folded.startswith(article):
            return folded[len(article):]
    return folded


def letter(key):
    return key[:1].upper() if key[:1].isalpha() else "#"


def main():
    source, target = sys.argv[1], sys.argv[2]
    articles = []
    with open(source, encoding="cp1252", errors="replace") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 6:
                articles.append(fields[:6])
    years = [int(a[4]) for a in articles if a[4].isdigit()]
    authors = {}
    for title, forename, surname, page, year, issue in articles:
        name = f"{surname}, {forename}" if forename and surname else surname or forename
        authors.setdefault(name, []).append((title, issue, year, page))
    # The pages of print-index: A4 with margins of 16 and 14 mm, 8.5 pt text, a gutter of
    # 18 pt, letters of 11 pt and sections of 14 pt.
    out = [r"\documentclass[twocolumn]{article}",
           r"\usepackage[utf8]{inputenc}",
           r"\setlength{\paperwidth}{210mm}\setlength{\paperheight}{297mm}",
           r"\setlength{\pdfpagewidth}{210mm}\setlength{\pdfpageheight}{297mm}",
           r"\setlength{\textwidth}{178mm}\setlength{\hoffset}{-25.4mm}"
           r"\setlength{\oddsidemargin}{16mm}",
           r"\setlength{\textheight}{254mm}\setlength{\voffset}{-25.4mm}"
           r"\setlength{\topmargin}{14mm}\setlength{\headheight}{0pt}"
           r"\setlength{\headsep}{0pt}",
           r"\setlength{\columnsep}{18pt}\setlength{\parindent}{0pt}",
           r"\renewcommand{\normalsize}{\fontsize{8.5}{10}\selectfont}",
           r"\makeatletter\renewcommand{\subsection}{\@startsection{subsection}{2}{0pt}"
           r"{6pt}{2pt}{\fontsize{11}{13}\selectfont\bfseries}}",
           r"\renewcommand{\section}{\@startsection{section}{1}{0pt}{0pt}{4pt}"
           r"{\fontsize{14}{17}\selectfont\bfseries}}\makeatother",
           r"\newcommand{\entry}[1]{\par\hangindent=2em\hangafter=1 #1}",
           r"\newcommand{\article}[1]{\par\hangindent=4em\hangafter=1\hspace*{1em}#1}",
           r"\begin{document}\normalsize",
           rf"\twocolumn[\centering\Large KWO Quarterly: Index {min(years)}--{max(years)}"
           r"\par\bigskip]",
           r"\section*{Authors}"]
    heading = None
    for name in sorted(authors, key=filing):
        if letter(filing(name)) != heading:
            heading = letter(filing(name))
            out.append(rf"\subsection*{{{heading}}}")
        out.append(rf"\entry{{{tex(name)}}}")
        for title, issue, year, page in authors[name]:
            out.append(rf"\article{{{tex(title)}, KWOQ{tex(issue)}, {tex(year)}, p.~{tex(page)}}}")
        out.append(r"\vspace{2pt}")
    out.append(r"\clearpage\section*{Titles}")
    heading = None
    for title, forename, surname, page, year, issue in sorted(articles,
                                                              key=lambda a: filing(a[0])):
        if letter(filing(title)) != heading:
            heading = letter(filing(title))
            out.append(rf"\subsection*{{{heading}}}")
        name = f"{forename} {surname}".strip()
        out.append(rf"\entry{{{tex(title)}, {tex(name)}, KWOQ{tex(issue)}, {tex(year)}, "
                   rf"p.~{tex(page)}}}")
    out.append(r"\end{document}")
    with open(target, "w", encoding="ascii", errors="replace") as written:
        written.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
