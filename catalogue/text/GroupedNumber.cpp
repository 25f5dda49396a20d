/*
 * Groups decimal digits by inserting commas from the right.
 */
#include "catalogue/text/GroupedNumber.h"

namespace kwo {

std::string GroupedNumber(std::size_t count) {
    std::string digits = std::to_string(count);
    // Stopping at three digits keeps 123456 from becoming ,123,456.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

}  // namespace kwo
