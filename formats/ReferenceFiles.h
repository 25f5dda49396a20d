#pragma once

// The reference files offices have, read into articles: each reference's title, first author,
// page, year and issue for the record, the rest for its details.

#include <string_view>
#include <vector>

#include "catalogue/editing/ImportEntries.h"

namespace kwo {

enum class ImportFormat { Tsv, Ris, BibTex, EndNote, Mods, PubMedXml, PubMedText, CslJson };

// What the file's text is, told by its content: its first lines' marks, an XML root, a JSON
// array; TAB text where it is none of them.
ImportFormat RecognisedFormat(std::string_view text);

// The format's name, as a message says it ("RIS").
std::string_view FormatName(ImportFormat format);

// The references of a file of that format (not Tsv), in their order, texts in UTF-8. A file
// the reader cannot read throws CatalogueError with its reason.
std::vector<ImportCandidate> ReadReferences(std::string_view text, ImportFormat format);

}  // namespace kwo
