#include "web/PublishWebCatalogue.h"

#include "web/BrowsePages.h"
#include "web/PageScripts.h"
#include "web/PublishFolder.h"
#include "web/PublishedArticles.h"
#include "web/PublishedIssues.h"
#include "web/ReferenceFiles.h"
#include "web/WebPages.h"

namespace kwo::web {

namespace {

// The pages of the catalogue being built: its HTML files, in every folder.
std::size_t PagesIn(const std::filesystem::path& folder) {
    std::size_t pages = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        pages += entry.is_regular_file() && entry.path().extension() == ".html" ? 1 : 0;
    }
    return pages;
}

}  // namespace

std::optional<std::size_t> PublishWebCatalogue(const ArticleTables& tables,
                                               const std::filesystem::path& target,
                                               const Site& site, const QueryFolds& folds,
                                               const PublishProgress& progress,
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
    const AuthorEntries authors = WriteBrowsePages(tables, articles, site, folder.Building());
    WriteSubjectPages(subjects, site, folder.Building());
    if (!progress(++done, total)) {
        return std::nullopt;
    }
    if (!WritePages(tables, issues, site, folder.Building(), pageWritten, authors, details,
                    subjects)) {
        return std::nullopt;
    }
    WriteCiteScript(folder.Building() / "cite.js");
    WriteReferenceFiles(tables, issues, site.magazine, details, folder.Building());
    if (!progress(++done, total)) {
        return std::nullopt;
    }
    if (!WriteSearchIndex(tables, articles, folds, details, detailsWords,
                          folder.Building() / "search", [&] { return progress(++done, total); })) {
        return std::nullopt;
    }
    WriteSearchScript(folder.Building() / "search" / "search.js");
    WriteSiteMap(site, folder.Building());
    const std::size_t pages = PagesIn(folder.Building());
    folder.Commit();
    return pages;
}

}  // namespace kwo::web
