#pragma once

#include <string>
#include <string_view>

#include "catalogue/file/ArticleRecord.h"
#include "catalogue/file/ArticleTables.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/file/Prompts.h"

namespace kwo {

// Reads the whole catalogue file into the article tables, after writing the starter file when
// none exists. The file is the catalogue's File(), named where the catalogue was found. The new
// tables replace the old ones only once the whole file has been read, so a load that fails leaves
// the catalogue in memory as the previous load left it.
void LoadCatalogue(Catalogue& catalogue, Prompts& prompts);

// Reads every record of the catalogue's file into new tables and puts them in place; no
// starter file is made. A load that fails leaves the tables as they were.
void ReadCatalogue(Catalogue& catalogue);

// The digits of the text in order, "00" or "0" put in front of one or two digits.
std::string DigitKey(std::string_view text);

// Does entry n of the tables show that record (filler bytes aside)?
bool EntryShowsRecord(const ArticleTables& tables, std::size_t n, const ArticleRecord& record);

}  // namespace kwo
