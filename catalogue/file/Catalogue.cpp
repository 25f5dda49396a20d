/*
 * Puts freshly loaded tables in place and advances their version.
 */
#include "catalogue/file/Catalogue.h"

#include <utility>

namespace kwo {

void Catalogue::TakeTables(ArticleTables tables) {
    articles_ = std::move(tables);
    ++tablesVersion_;
}

}  // namespace kwo
