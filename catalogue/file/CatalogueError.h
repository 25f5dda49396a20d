#pragma once

#include <stdexcept>
#include <string>

namespace kwo {

// A failed file operation or number conversion. It carries the message the user sees, in
// catalogue bytes like every text of the core; the interface shows it once, where the command
// was dispatched, and the command ends there.
class CatalogueError : public std::runtime_error {
  public:
    explicit CatalogueError(const std::string& message) : std::runtime_error(message) {}
};

// The record a command was to overwrite or remove no longer holds the article the user picked:
// another program changed the file, or the list is older than the file. Nothing was written.
class CatalogueChanged : public CatalogueError {
  public:
    CatalogueChanged()
        : CatalogueError("The catalogue has changed on disk; the list has been reloaded.") {}
    explicit CatalogueChanged(const std::string& message) : CatalogueError(message) {}
};

// The user's message for an operating-system error number.
std::string MessageForErrno(int error);

// A file operation the operating system refused: the message is its error's, and the error
// number stays with it. A caller that knows which file it was may name it.
class FileError : public CatalogueError {
  public:
    explicit FileError(int error) : CatalogueError(MessageForErrno(error)), error_(error) {}
    int ErrorNumber() const { return error_; }

  private:
    int error_;
};

// Throws a FileError for the error number.
[[noreturn]] void ThrowForErrno(int error);

}  // namespace kwo
