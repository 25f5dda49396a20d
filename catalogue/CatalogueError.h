#pragma once

#include <stdexcept>
#include <string>

namespace kwo {

// A failed file operation or number conversion. It carries the message the user sees; the
// interface shows it once, where the command was dispatched, and the command ends there.
class CatalogueError : public std::runtime_error {
  public:
    explicit CatalogueError(const std::string& message) : std::runtime_error(message) {}
};

// The user's message for an operating-system error number.
std::string MessageForErrno(int error);

// Throws a CatalogueError for the error number.
[[noreturn]] void ThrowForErrno(int error);

}  // namespace kwo
