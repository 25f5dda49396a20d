#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/details/CatalogueDetails.h"

namespace kwo {

// A term of the vocabulary with the number of articles given it, in UTF-8.
using SubjectCount = std::pair<std::string, std::int64_t>;

// Every term given to articles, with their number, filed as the printed index files terms
// (TermFilingKey), equal keys by the terms' bytes.
std::vector<SubjectCount> FiledSubjects(const CatalogueDetails& details);

}  // namespace kwo
