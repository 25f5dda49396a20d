#include "web/PublishWebCatalogue.h"

#include "web/PublishFolder.h"
#include "web/WebPages.h"

namespace kwo::web {

bool PublishWebCatalogue(const ArticleTables& tables, const std::filesystem::path& target,
                         const std::string& magazine, const PublishProgress& progress) {
    PublishFolder folder(target);
    if (!WritePages(tables, magazine, folder.Building(), progress)) {
        return false;
    }
    folder.Commit();
    return true;
}

}  // namespace kwo::web
