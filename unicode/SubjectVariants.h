#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "catalogue/output/SubjectList.h"

namespace kwo {

// Which subjects are likely one term: equal once folded as find folds them (case and accents
// aside, "Café" as "cafe"), or once a plural "s" or "es" ending the last word is set aside:
// "Glacier", "glaciers" and "GLACIERS" are one, and so are "Ice age" and "Ice ages". Found by
// looking each folded term up in a table of them, never by comparing every pair. Groups of two
// or more indices into `terms`, each with the most articles first, in the order of their first
// terms' places in `terms`.
std::vector<std::vector<std::size_t>> FindSubjectVariants(const std::vector<SubjectCount>& terms);

// The rule for one pair: what the grouping finds of it.
bool LikelyOneSubject(const std::string& a, const std::string& b);

}  // namespace kwo
