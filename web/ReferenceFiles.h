#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/file/ArticleTables.h"
#include "web/PublishedIssues.h"

namespace kwo::web {

// The name of an issue's references beside its page ("i/8.ris"), from the catalogue's folder.
std::string IssueReferencesName(const PublishedIssue& issue);

// Each issue's references as RIS beside its page, and the whole index's as references.ris,
// references.bib and references.json (RIS, BibTeX, CSL-JSON) in `folder`: every article in the
// order of the issues' pages, with the keys `kwoindex citations` gives them; of the whole
// articles where `details` are given.
void WriteReferenceFiles(const ArticleTables& tables, const std::vector<PublishedIssue>& issues,
                         const std::string& magazine, const CatalogueDetails* details,
                         const std::filesystem::path& folder);

}  // namespace kwo::web
