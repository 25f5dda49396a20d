/*
 * Turns system error numbers into the user's messages and into thrown FileErrors.
 */
#include "catalogue/file/CatalogueError.h"

#include <cerrno>
#include <cstring>

namespace kwo {

std::string MessageForErrno(int error) {
    switch (error) {
        case ENOENT:
            return "File not found";
        case EACCES:
        case EPERM:
        case EROFS:
            return "File access denied";
        // A used-up quota reads as a full disk, even if the disk has room.
        case ENOSPC:
        case EDQUOT:
            return "Disk full";
        default:
            return std::strerror(error);
    }
}

void ThrowForErrno(int error) {
    throw FileError(error);
}

}  // namespace kwo
