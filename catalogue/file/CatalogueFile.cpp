/*
 * Forms the catalogue's path from its folder and stops changes once a reason against them is set.
 */
#include "catalogue/file/CatalogueFile.h"

#include <utility>

#include "catalogue/file/CatalogueError.h"

namespace kwo {

CatalogueFile::CatalogueFile(std::string path, FileIo& io) : path_(std::move(path)), io_(&io) {}

CatalogueFile CatalogueFile::InFolder(const std::string& folder, FileIo& io) {
    std::string path = folder;
    path += '/';
    path += CatalogueFileName;
    return CatalogueFile(std::move(path), io);
}

void CatalogueFile::CheckMayWrite() const {
    // An empty reason means that writing is allowed.
    if (!writesRefused_.empty()) {
        throw CatalogueError(writesRefused_);
    }
}

}  // namespace kwo
