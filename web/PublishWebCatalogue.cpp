#include "web/PublishWebCatalogue.h"

#include "web/PublishFolder.h"
#include "web/SearchScript.h"
#include "web/WebPages.h"

namespace kwo::web {

bool PublishWebCatalogue(const ArticleTables& tables, const std::filesystem::path& target,
                         const std::string& magazine, const QueryFolds& folds,
                         const PublishProgress& progress) {
    PublishFolder folder(target);
    std::size_t withoutIssue = 0;
    const std::vector<IssueContents> issues = IssuesOf(tables, withoutIssue);
    if (!WritePages(tables, issues, magazine, folder.Building(), progress)) {
        return false;
    }
    WriteSearchIndex(tables, issues, folds, folder.Building() / "search");
    WriteSearchScript(folder.Building() / "search" / "search.js");
    folder.Commit();
    return true;
}

}  // namespace kwo::web
