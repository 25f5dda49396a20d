#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/file/ArticleRecord.h"
#include "catalogue/file/RecordFile.h"

namespace kwo {

// The articles of a catalogue as an import compares with them: the same article is the same
// title, first author, issue and page, folded as find folds them (case, accents and punctuation
// aside, leading zeros of the numbers too); a likely one has the same title and issue under
// another spelling of the author or another page.
class ArticlesAlready {
  public:
    // Reads the file's records 0 to count - 1, a block at a time.
    ArticlesAlready(const RecordFile& file, std::int64_t count);

    bool Holds(const ArticleRecord& record) const;
    // The position (from 0) of an article of the same title and issue, or -1.
    std::int64_t LikelyOne(const ArticleRecord& record) const;

  private:
    std::unordered_set<std::string> same_;
    std::unordered_map<std::string, std::int64_t> likely_;
};

}  // namespace kwo
