#pragma once

#include <QString>

#include "printing/IndexTypesetter.h"

namespace kwo::printing {

// Sets a page size and the margins of the printed index on a PDF writer or a printer.
void SetUpPages(QPagedPaintDevice& device, const QPageSize& paper);

// Writes the printed index as a PDF into the file open at `fd` for reading and writing, on the
// locale's paper, with `heading` as the document's title and the program as its creator, and
// its outline where the file can be read back. Returns the number of pages, or 0 when
// `progress` stopped it; throws std::runtime_error when the file cannot be written.
int WriteIndexPdfInto(int fd, const ArticleTables& tables, const PrintedIndex& index,
                      const QString& heading, const PrintProgress& progress);

// Writes the printed index as a PDF file at `path`, on the locale's paper, with `heading` as the
// document's title and the program as its creator, whole or not at all, through the catalogue's
// safe replace: the file is written beside and takes the place of what was there once complete.
// Returns the number of pages; throws std::runtime_error with the reason when the file cannot be
// written.
int WriteIndexPdf(const ArticleTables& tables, const PrintedIndex& index, const QString& heading,
                  const QString& path, const PrintProgress& progress);

}  // namespace kwo::printing
