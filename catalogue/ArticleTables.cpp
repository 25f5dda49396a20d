#include "catalogue/ArticleTables.h"

namespace kwo {

void ArticleTables::Resize(std::size_t entries) {
    Titles.assign(entries, {});
    Forenames.assign(entries, {});
    Surnames.assign(entries, {});
    AuthorNames.assign(entries, {});
    Pages.assign(entries, {});
    Years.assign(entries, {});
    Issues.assign(entries, {});
    IssuePageKeys.assign(entries, {});
}

}  // namespace kwo
