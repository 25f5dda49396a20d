#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "catalogue/FileIo.h"
#include "catalogue/RecordFile.h"

namespace kwo {

// Writes a new version of the file at `target`: `write` fills a new file of a unique name in
// the same folder, which is flushed to the disk and then renamed over the target in one step.
// The target is therefore at every moment either its old or its new self, whole. On any
// failure the target is left as it was and the new file removed.
void ReplaceFile(FileIo& io, const std::string& target,
                 const std::function<void(RecordFile&)>& write);

}  // namespace kwo
