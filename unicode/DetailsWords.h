#pragma once

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/search/WordIndex.h"
#include "catalogue/search/WordScan.h"

namespace kwo {

// Whether the abstracts are searched: the web catalogue's search finds what its pages show.
enum class Abstracts { Searched, Left };

// The words the details add to each entry for find, folded as a query is: the whole title,
// every author's names, the subjects and the abstract. Nothing where there are no details.
WordIndex::MoreWords WordsOfDetails(const CatalogueDetails* details,
                                    Abstracts abstracts = Abstracts::Searched);

// The same words for a scan, with which entries have details at all.
MoreWordsOf DetailsWordsToScan(const CatalogueDetails* details);

}  // namespace kwo
