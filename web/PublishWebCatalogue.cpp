#include "web/PublishWebCatalogue.h"

#include "web/BrowsePages.h"
#include "web/PageScripts.h"
#include "web/PublishFolder.h"
#include "web/PublishedArticles.h"
#include "web/PublishedIssues.h"
#include "web/ReferenceFiles.h"
#include "web/WebPages.h"

namespace kwo::web {

bool PublishWebCatalogue(const ArticleTables& tables, const std::filesystem::path& target,
                         const Site& site, const QueryFolds& folds, const PublishProgress& progress,
                         const CatalogueDetails* details,
                         const WordIndex::MoreWords& detailsWords) {
    const CatalogueDetails::BatchedReads batched(details);
    PublishFolder folder(target);
    const std::vector<PublishedIssue> issues = IssuesOf(tables);
    const PublishedArticles articles = NumberArticles(tables, issues);
    const PublishedSubjects subjects = SubjectsOf(articles, details);
    // Every issue's page is a step, the browse pages one, the references one, and so is each
    // step of the search's index.
    const std::size_t total = issues.size() + 2 + SearchIndexSteps(articles.records.size());
    std::size_t done = 0;
    const auto pageWritten = [&](std::size_t, std::size_t) { return progress(++done, total); };
    // The browse pages first: the issues' pages link to the authors' entries.
    const AuthorAddresses authors = WriteBrowsePages(tables, articles, site, folder.Building());
    WriteSubjectPages(subjects, site, folder.Building());
    if (!progress(++done, total)) {
        return false;
    }
    if (!WritePages(tables, issues, site, folder.Building(), pageWritten, authors, details,
                    subjects)) {
        return false;
    }
    WriteCiteScript(folder.Building() / "cite.js");
    WriteReferenceFiles(tables, issues, site.magazine, details, folder.Building());
    if (!progress(++done, total)) {
        return false;
    }
    if (!WriteSearchIndex(tables, articles, folds, details, detailsWords,
                          folder.Building() / "search", [&] { return progress(++done, total); })) {
        return false;
    }
    WriteSearchScript(folder.Building() / "search" / "search.js");
    WriteSiteMap(site, folder.Building());
    folder.Commit();
    return true;
}

}  // namespace kwo::web
