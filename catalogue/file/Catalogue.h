#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/file/ArticleRecord.h"
#include "catalogue/file/ArticleTables.h"
#include "catalogue/file/CatalogueFile.h"
#include "catalogue/machine/TableAllocator.h"

namespace kwo {

// Sort modes of the article list.
enum class SortMode { ByTitle = 1, BySurname, ByAuthorName, ByIssueAndPage };

// The program-wide state of the catalogue: where its file is and the tables loaded from it. The
// program owns one; tests make their own. The tables change only by a load, which moves their
// version on. The list's order of them is a ListOrder (order/), kept beside it.
class Catalogue {
  public:
    Catalogue() = default;
    explicit Catalogue(CatalogueFile file) : file_(std::move(file)) {}

    // The file, its file layer and whether this copy may write it.
    const CatalogueFile& File() const { return file_; }
    // Where the catalogue was found, once: the window names its working folder's at its start.
    void SetFile(CatalogueFile file) { file_ = std::move(file); }

    const ArticleTables& Articles() const { return articles_; }
    // Counts every load of the tables, so that what is made from them (the list's order, a word
    // index) can tell that it is of an older load.
    std::uint64_t TablesVersion() const { return tablesVersion_; }

    // A load: the tables read.
    void TakeTables(ArticleTables tables);

  private:
    CatalogueFile file_;
    ArticleTables articles_;
    std::uint64_t tablesVersion_ = 0;
};

}  // namespace kwo
