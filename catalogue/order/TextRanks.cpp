/*
 * Ranks one text field of the records through RankKeys, handing it each key's text, its rank's
 * place and its record's bytes.
 */
#include "catalogue/order/TextRanks.h"

#include <span>

#include "catalogue/order/internal/KeyRanks.h"

namespace kwo {

std::vector<std::uint32_t> UpperCasedRanks(const ArticleTables& tables, TextField field) {
    std::vector<std::uint32_t> ranks(static_cast<std::size_t>(tables.ArticleCount) + 1, 0);
    // Keys count from 0 but records from 1: key 0 fills ranks[1].
    RankKeys(
        static_cast<std::size_t>(tables.ArticleCount),
        [&](std::size_t k, KeyRoom&) { return (tables.*field)(k + 1); },
        [&](std::size_t k) -> std::uint32_t& { return ranks[k + 1]; },
        [&](std::size_t k) {
            return std::span(reinterpret_cast<const char*>(&tables.Records[k + 1]), RecordSize);
        });
    return ranks;
}

}  // namespace kwo
