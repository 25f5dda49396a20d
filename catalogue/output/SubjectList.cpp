/*
 * Sorts the subject terms by a filing key made once for each, with term and count paired to it so
 * that equal keys fall back on the term, and then drops the keys.
 */
#include "catalogue/output/SubjectList.h"

#include <algorithm>

#include "catalogue/output/Filing.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {

std::vector<SubjectCount> FiledSubjects(const CatalogueDetails& details) {
    std::vector<std::pair<std::string, SubjectCount>> keyed;
    for (SubjectCount& term : details.SubjectCounts()) {
        keyed.emplace_back(TermFilingKey(CatalogueFromUtf8(term.first)), std::move(term));
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<SubjectCount> filed;
    filed.reserve(keyed.size());
    for (auto& [key, term] : keyed) {
        filed.push_back(std::move(term));
    }
    return filed;
}

}  // namespace kwo
