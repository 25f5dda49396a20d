#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "catalogue/file/FileIo.h"
#include "catalogue/file/RecordFile.h"

namespace kwo {

// Writes a new version of the file at `target`: `write` fills a new file in the same folder,
// which is flushed to the disk and then renamed over the target in one step. The target is
// therefore at every moment either its old or its new self, whole. Where the file system
// allows, the new file has no name until it is whole, so a process killed while writing it
// leaves nothing behind. On any failure before the rename the target is left as it was and the
// new file removed; the rename is the commit point, and nothing after it can fail the command.
// A target that is a symbolic link stays one: the file it points to is replaced. The new file
// takes the permission bits, owner and group of the file it replaces where the system lets it.
// A character device or a named pipe is written in place instead (it is never replaced), and
// any other target that is neither a file nor missing is refused.
void ReplaceFile(FileIo& io, const std::string& target,
                 const std::function<void(RecordFile&)>& write);

// The mode a file made now gets, as the replace gives a file that was not there: all may read
// and write it but for the process's umask.
mode_t NewFileMode();

// The name of the new file while it is written beside `fileName`: hidden, with six letters of
// its own in place of the trailing XXXXXX, and never longer than a file name may be.
std::string TemporaryPatternFor(const std::string& fileName);

// Removes the new files of ReplaceFile that a process ended before renaming them left beside
// `path`. Only safe while no other process can be replacing that file.
void RemoveLeftTemporaries(const std::string& path);

}  // namespace kwo
