#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalogue/file/ArticleRecord.h"
#include "catalogue/file/ShortText.h"
#include "catalogue/machine/TableAllocator.h"

namespace kwo {

// Removes the bytes 0 to 32 (control characters and the blank) from both ends. Inline: every
// sort by title or name reads a million of them.
inline std::string_view Trimmed(std::string_view text) {
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The loaded catalogue, indexed by record number 1 to ArticleCount (record n lies at file
// position n - 1). The records are held as the file holds them, 124 bytes each, and every
// table entry is read from its record when asked for: a million articles then cost no more
// memory than their file, and a load is one read. Entry 0 stays empty; every load sizes the
// tables to ArticleCount + SpareEntries entries, and entries above ArticleCount are empty.
struct ArticleTables {
    std::int32_t ArticleCount = 0;
    TableOf<ArticleRecord> Records;

    std::string_view Titles(std::size_t n) const { return Trimmed(Records[n].title.view()); }
    std::string_view Forenames(std::size_t n) const { return Trimmed(Records[n].forename.view()); }
    std::string_view Surnames(std::size_t n) const { return Trimmed(Records[n].surname.view()); }
    std::string_view Pages(std::size_t n) const { return Records[n].page.view(); }    // as stored
    std::string_view Years(std::size_t n) const { return Records[n].year.view(); }    // as stored
    std::string_view Issues(std::size_t n) const { return Records[n].issue.view(); }  // as stored
    // Forename, blank, surname; the surname alone without forename.
    ShortText<ShownNameWidth> AuthorNames(std::size_t n) const;
    // The issue's digits, then the page's, each padded to three.
    ShortText<6> IssuePageKeys(std::size_t n) const;
    // A number that compares as IssuePageKeys(n) does, equal keys equal.
    std::uint32_t IssuePageRank(std::size_t n) const;

    // Sizes the tables to ArticleCount + SpareEntries entries. Entry 0 and the entries above
    // ArticleCount are empty; entries 1 to ArticleCount are left for the load to fill.
    void SizeFor(std::int32_t articleCount);
};

// Puts DigitKey of the text into key from `used` on, as far as capacity allows, and returns
// how far the key is filled.
std::size_t AppendDigitKey(std::string_view text, char* key, std::size_t used,
                           std::size_t capacity);

}  // namespace kwo
