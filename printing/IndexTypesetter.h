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

// Paints one run of the index's pages: sets up a device of its own as the model is (a PDF of
// the run, say), calls `paint` with it, and finishes it; throws what went wrong. Called on a
// thread of its own, beside other runs.
using RunPainting = std::function<void(const std::function<void(QPagedPaintDevice&)>& paint)>;
// The painting of a run, by its number (from 0, in the order of the pages); called in that order
// on the thread that typesets.
using RunTarget = std::function<RunPainting(std::size_t run)>;

struct IndexRuns {
    int pages = 0;         // 0 when `progress` stopped it
    std::size_t runs = 0;  // the runs that, in their order, hold every page
};

// Typesets the index as TypesetIndex does onto the pages of `model` (nothing is painted on it),
// and paints them in runs of pages on the machine's cores at once, each run onto a device of its
// own that `target` gives. Throws what a run's painting threw.
IndexRuns TypesetIndexInRuns(const ArticleTables& tables, const PrintedIndex& index,
                             const QString& heading, const QPagedPaintDevice& model,
                             const RunTarget& target, const PrintProgress& progress,
                             std::vector<OutlineEntry>* outline);

}  // namespace kwo::printing
