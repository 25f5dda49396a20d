/*
 * Reduces each record to two text keys and looks them up in tables filled once, by the
 * constructor; records added to the file later are not seen. The longer key begins with the
 * shorter, so LikelyOne also finds whatever Holds finds, and only Holds tells the two cases apart.
 */
#include "catalogue/editing/ImportDuplicates.h"

#include <algorithm>
#include <vector>

#include "catalogue/text/Folding.h"

namespace kwo {
namespace {

// The folded words of a text, each ended by a blank.
std::string FoldedText(std::string_view text) {
    std::string folded;
    ForEachFoldedWord(text, [&folded](std::string_view word) {
        folded += word;
        folded += ' ';
    });
    return folded;
}

// A number as a number: "007" and "7" are one page.
std::string_view WithoutLeadingZeros(std::string_view digits) {
    // The last digit stays, so "000" becomes "0" and not an empty text.
    while (digits.size() > 1 && digits.front() == '0') {
        digits.remove_prefix(1);
    }
    return digits;
}

std::string LikelyKey(const ArticleRecord& record) {
    std::string key = FoldedText(record.title.view());
    key += '\t';
    key += WithoutLeadingZeros(record.issue.view());
    return key;
}

std::string SameKey(const ArticleRecord& record) {
    std::string key = LikelyKey(record);
    key += '\t';
    key += FoldedText(record.forename.view());
    // No TAB parts the names: "Ann Lee" with no surname matches "Ann" and "Lee".
    key += FoldedText(record.surname.view());
    key += '\t';
    key += WithoutLeadingZeros(record.page.view());
    return key;
}

}  // namespace

ArticlesAlready::ArticlesAlready(const RecordFile& file, std::int64_t count) {
    ForEachRecord(file, count, [this](const ArticleRecord& record, std::int64_t position) {
        same_.insert(SameKey(record));
        // Where several records share a key, the first one met keeps its position.
        likely_.try_emplace(LikelyKey(record), position);
    });
}

bool ArticlesAlready::Holds(const ArticleRecord& record) const {
    return same_.contains(SameKey(record));
}

std::int64_t ArticlesAlready::LikelyOne(const ArticleRecord& record) const {
    const auto found = likely_.find(LikelyKey(record));
    return found != likely_.end() ? found->second : -1;
}

}  // namespace kwo
