#pragma once

#include <cstddef>
#include <string>

namespace kwo {

// A count with its thousands parted by commas, as a reader writes it: "1,003". What the window
// and the command line say of the pages a publish wrote, and of how far a long command is.
std::string GroupedNumber(std::size_t count);

}  // namespace kwo
