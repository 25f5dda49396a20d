#pragma once

#include <QPageLayout>
#include <QString>
#include <optional>
#include <string>

#include "catalogue/file/Catalogue.h"
#include "printing/IndexTypesetter.h"

namespace kwo::printing {

// Sets a page size and the margins of the printed index on a PDF writer or a printer.
void SetUpPages(QPagedPaintDevice& device, const QPageSize& paper);

// What a PDF of the printed index says of itself and the pages it is set on.
struct IndexPdfSettings {
    QString heading;                   // the index's heading and the document's title
    QString creator;                   // the program that wrote it
    std::optional<QPageLayout> pages;  // the locale's paper with the index's margins unless set
};

// Writes the printed index as a PDF, with its outline, into the file open at `fd` (a pipe too).
// Every write is checked. Returns the number of pages,
// or 0 when `progress` stopped it; throws FileError with the reason when a write failed
// ("Disk full").
int WriteIndexPdfInto(int fd, const ArticleTables& tables, const PrintedIndex& index,
                      const IndexPdfSettings& settings, const PrintProgress& progress);

// Writes the printed index of `catalogue` as a PDF file at `path` as every output of the
// catalogue is written: never over the catalogue itself or one a writer holds, beside the file
// there and put in its place once whole, so that a failure or a stop leaves it as it was.
// Returns the number of pages, or 0 when `progress` stopped it; throws CatalogueError (FileError
// for the system's refusals) with the reason in catalogue bytes.
int WriteIndexPdfFile(const Catalogue& catalogue, const PrintedIndex& index,
                      const IndexPdfSettings& settings, const std::string& path,
                      const PrintProgress& progress);

}  // namespace kwo::printing
