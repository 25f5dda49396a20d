#pragma once

#include <cstddef>

#include "catalogue/file/ShortText.h"

namespace kwo {

// The widths of the record's fields, in bytes of text behind each length byte.
inline constexpr std::size_t TitleWidth = 58;
inline constexpr std::size_t NameWidth = 25;  // the forename's and the surname's
inline constexpr std::size_t PageWidth = 3;
inline constexpr std::size_t YearWidth = 4;
inline constexpr std::size_t IssueWidth = 3;
// The most bytes of an author's name as the list shows it (forename, blank, surname), cut there.
inline constexpr std::size_t ShownNameWidth = 50;
// The entries every load adds behind the last article of the tables and of the order.
inline constexpr std::size_t SpareEntries = 30;

// One record of the catalogue file: six short text fields back to back, 124 bytes, no padding.
struct ArticleRecord {
    ShortText<TitleWidth> title;
    ShortText<NameWidth> forename;
    ShortText<NameWidth> surname;  // or the organisation's name
    ShortText<PageWidth> page;
    ShortText<YearWidth> year;
    ShortText<IssueWidth> issue;
};

inline constexpr std::size_t RecordSize = 124;
static_assert(sizeof(ArticleRecord) == RecordSize, "the record must match the file layout");
static_assert(offsetof(ArticleRecord, forename) == 59);
static_assert(offsetof(ArticleRecord, surname) == 85);
static_assert(offsetof(ArticleRecord, page) == 111);
static_assert(offsetof(ArticleRecord, year) == 115);
static_assert(offsetof(ArticleRecord, issue) == 120);

// Fills every field with blanks at its full capacity, so that the bytes after a text saved
// later are blanks.
void BlankRecord(ArticleRecord& record);

}  // namespace kwo
