#pragma once

#include <cstddef>

#include "catalogue/ShortText.h"

namespace kwo {

// One record of the catalogue file: six short text fields back to back, 124 bytes, no padding.
struct ArticleRecord {
    ShortText<58> title;
    ShortText<25> forename;
    ShortText<25> surname;  // or the organisation's name
    ShortText<3> page;
    ShortText<4> year;
    ShortText<3> issue;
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
