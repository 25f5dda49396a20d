#pragma once

#include <string>
#include <string_view>

#include "catalogue/file/Catalogue.h"
#include "catalogue/file/Prompts.h"

namespace kwo {

// Is `target` the catalogue file itself, by whatever path or link it is named?
bool IsCatalogueFile(const Catalogue& catalogue, const std::string& target);

// Copies every whole record of the catalogue file to `target`, byte for byte, creating or
// replacing it. The copy is written beside the target and renamed over it once it is whole
// and on the disk, so a failure leaves an existing target as it was. The catalogue is opened
// first: when it cannot be, no target is touched.
void CopyCatalogue(Catalogue& catalogue, const std::string& target);

// What a backup would do to the target it is given.
enum class BackupTarget {
    New,             // nothing there yet
    Exists,          // a file that a backup replaces only when the user agrees
    IsTheCatalogue,  // refused: a backup goes to another file
};

// What the user is told when the target is the catalogue itself.
inline constexpr std::string_view BackupOntoTheCatalogue =
    "This is the catalogue itself: a backup must go to another file.";

// Looks at the target without touching it. A target that cannot be examined (a loop of links,
// a folder that cannot be entered, a name too long) fails with its message.
BackupTarget ExamineBackupTarget(const Catalogue& catalogue, const std::string& target);

// The backup to a target the user has chosen: the catalogue itself is refused with a message,
// an existing file is replaced only after a warning question is answered Yes, then the
// catalogue is copied. Returns whether the copy was made. A target that cannot be examined
// (a loop of links, a folder that cannot be entered, a name too long) fails with its message.
bool BackupCatalogue(Catalogue& catalogue, Prompts& prompts, const std::string& target);

}  // namespace kwo
