#pragma once

#include <string>
#include <string_view>

#include "catalogue/file/FileIo.h"

namespace kwo {

inline constexpr std::string_view CatalogueFileName = "catalog.kwc";

// Where the catalogue is and how this copy of the program may reach it: the file's path, the
// file layer every read and write of it goes through (the system's, or a test's that fails on
// purpose), and why this copy may only read it, if so. Made once where the catalogue is found:
// the window's start, a command's catalogue, a test's folder.
class CatalogueFile {
  public:
    // None yet: the window takes the catalogue of its working folder at its first load.
    CatalogueFile() = default;
    explicit CatalogueFile(std::string path, FileIo& io = SystemFileIo());
    // The catalogue file of a folder: the one place its path is formed from a folder.
    static CatalogueFile InFolder(const std::string& folder, FileIo& io = SystemFileIo());

    bool IsNamed() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    FileIo& Io() const { return *io_; }

    // From now on this copy only reads: every change is refused with `why`, in the user's
    // words (a window that could not take the catalogue's lock).
    void RefuseWrites(std::string why) { writesRefused_ = std::move(why); }
    const std::string& WritesRefused() const { return writesRefused_; }
    // The one place a change is refused for that: throws CatalogueError with the reason.
    void CheckMayWrite() const;

  private:
    std::string path_;
    FileIo* io_ = &SystemFileIo();
    std::string writesRefused_;
};

}  // namespace kwo
