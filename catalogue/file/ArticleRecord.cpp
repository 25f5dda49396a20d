/*
 * Sets each field of a record to its full length in blanks: a blanked title has the length byte 58
 * and 58 spaces, not length 0.
 */
#include "catalogue/file/ArticleRecord.h"

#include <cstring>

namespace kwo {
namespace {

template <std::size_t N>
void FillWithBlanks(ShortText<N>& field) {
    field.length = static_cast<std::uint8_t>(N);
    std::memset(field.chars, ' ', N);
}

}  // namespace

void BlankRecord(ArticleRecord& record) {
    FillWithBlanks(record.title);
    FillWithBlanks(record.forename);
    FillWithBlanks(record.surname);
    FillWithBlanks(record.page);
    FillWithBlanks(record.year);
    FillWithBlanks(record.issue);
}

}  // namespace kwo
