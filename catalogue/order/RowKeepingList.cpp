/*
 * Stores the records it is handed by row number.
 */
#include "catalogue/order/RowKeepingList.h"

#include <algorithm>

namespace kwo {

void RowKeepingList::SetRowCount(std::int32_t rowCount) {
    rows.resize(static_cast<std::size_t>(rowCount), 0);
}

// The rows must exist already from SetRowCount: the copy does not grow the vector.
void RowKeepingList::SetRows(std::int32_t firstRow, std::span<const std::int32_t> records) {
    std::copy(records.begin(), records.end(), rows.begin() + firstRow);
}

}  // namespace kwo
