#pragma once

#include <QPageSize>
#include <QString>
#include <cstddef>
#include <functional>

#include "catalogue/file/ArticleTables.h"
#include "catalogue/output/PrintedIndex.h"
#include "printing/PdfOutline.h"

class QPagedPaintDevice;

namespace kwo::printing {

// Tells how far the typesetting has gone (entries set of all); answering false stops it.
using PrintProgress = std::function<bool(std::size_t done, std::size_t total)>;

// The paper of the user's locale: Letter where the locale measures in inches (the United
// States), else A4.
QPageSize PaperForLocale();

// Typesets the printed index onto the device (a PDF writer, a printer, a print preview), page
// after page, in two columns: a heading over the first page; the section "Authors", each author
// inverted with their articles (title, issue label, page) indented under the name; the section
// "Titles", each title with its author, issue label and page; the section "Subjects", each term
// with its articles (as the titles print them) indented under it and its "See also" line, and
// "Ice sheets. See Glaciers" where a term leads to another; of those the index's sections
// choose, each beginning a page; letter headings in all, never
// left alone at the foot of a column, nor is an author's name; an entry that runs over a line is
// indented under its first; a running head that names the first and last entry of each page and
// the page's number at its foot. The texts are set in the program's fonts (Liberation Sans).
// Returns the number of pages, or 0 when `progress` stopped it. Where `outline` is given, it is
// filled with the sections and the letter headings, and where they stand.
int TypesetIndex(const ArticleTables& tables, const PrintedIndex& index, const QString& heading,
                 QPagedPaintDevice& device, const PrintProgress& progress,
                 std::vector<OutlineEntry>* outline = nullptr);

}  // namespace kwo::printing
