#include "web/PublishWebCatalogue.h"

#include "web/PublishFolder.h"
#include "web/SearchScript.h"
#include "web/WebPages.h"

namespace kwo::web {

bool PublishWebCatalogue(const ArticleTables& tables, const std::filesystem::path& target,
                         const std::string& magazine, const QueryFolds& folds,
                         const PublishProgress& progress) {
    PublishFolder folder(target);
    const std::vector<IssueContents> issues = IssuesOf(tables);
    std::size_t articles = 0;
    for (const IssueContents& issue : issues) {
        articles += issue.records.size();
    }
    // Every issue's page is a step, and so is each step of the search's index.
    const std::size_t total = issues.size() + SearchIndexSteps(articles);
    std::size_t done = 0;
    const auto pageWritten = [&](std::size_t, std::size_t) { return progress(++done, total); };
    if (!WritePages(tables, issues, magazine, folder.Building(), pageWritten)) {
        return false;
    }
    if (!WriteSearchIndex(tables, issues, folds, folder.Building() / "search",
                          [&] { return progress(++done, total); })) {
        return false;
    }
    WriteSearchScript(folder.Building() / "search" / "search.js");
    folder.Commit();
    return true;
}

}  // namespace kwo::web
