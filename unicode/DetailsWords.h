#pragma once

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/search/WordIndex.h"

namespace kwo {

// The words the details add to each entry for find, folded as a query is: the whole title,
// every author's names, the subjects and the abstract. Nothing where there are no details.
WordIndex::MoreWords WordsOfDetails(const CatalogueDetails* details);

}  // namespace kwo
