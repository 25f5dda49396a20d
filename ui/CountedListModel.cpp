/*
 * Serves a panel's list to a Qt table view without copying names or counts: a row holds an index
 * into the panel's list, and data() calls back for the rest. RowsShown chooses the rows, Show
 * installs them with their callbacks, and SelectedEntries turns a selection back into indices. The
 * callbacks must stay valid for as long as their rows are shown.
 */
#include "ui/CountedListModel.h"

#include <algorithm>

namespace kwo {

CountedListModel::CountedListModel(QObject* parent, QString nameHeading)
    : QAbstractTableModel(parent), nameHeading_(std::move(nameHeading)) {}

void CountedListModel::Show(std::vector<Row> rows, NameOf nameOf, CountOf countOf) {
    // The reset makes attached views drop their old indexes and selection, so rows and callbacks
    // are exchanged together. Empty callbacks are fine with no rows, as nothing then calls them.
    beginResetModel();
    rows_ = std::move(rows);
    nameOf_ = std::move(nameOf);
    countOf_ = std::move(countOf);
    endResetModel();
}

std::vector<std::size_t> CountedListModel::SelectedEntries(
    const QItemSelectionModel& selection) const {
    std::vector<std::size_t> selected;
    for (const QModelIndex& row : selection.selectedRows()) {
        selected.push_back(EntryAt(row.row()));
    }
    std::sort(selected.begin(), selected.end(), [this](std::size_t a, std::size_t b) {
        // Negating the count puts larger counts first, and equal counts fall back to the lower
        // index. Entries 4, 7 and 2 with 3, 12 and 3 articles come out as 7, 2, 4. Repeats of an
        // entry end up side by side, which unique() relies on.
        return std::pair(-countOf_(a), a) < std::pair(-countOf_(b), b);
    });
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    return selected;
}

int CountedListModel::rowCount(const QModelIndex& parent) const {
    // A table has no children, so a valid parent gets 0 rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CountedListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant CountedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)) {
        return {};
    }
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole) {
        // Counts and group numbers are aligned right, while names keep the view's default.
        return index.column() == Name ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    switch (index.column()) {
        case Name:
            return nameOf_(row.entry);
        case Count:
            return countOf_(row.entry);
        case Group:
            return row.group;
        default:
            return {};
    }
}

QVariant CountedListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case Name:
            return nameHeading_;
        case Count:
            return QStringLiteral("Articles");
        case Group:
            return QStringLiteral("Group");
        default:
            return {};
    }
}

std::vector<CountedListModel::Row> RowsShown(std::size_t entries,
                                             const std::vector<std::vector<std::size_t>>& groups,
                                             bool onlyVariants,
                                             const std::function<bool(std::size_t)>& passes) {
    std::vector<CountedListModel::Row> rows;
    if (onlyVariants) {
        // A group is shown whole when any name of it passes the filter.
        for (std::size_t g = 0; g < groups.size(); ++g) {
            // An empty group never passes, and an entry in no group is left out altogether.
            if (std::any_of(groups[g].begin(), groups[g].end(), passes)) {
                for (const std::size_t entry : groups[g]) {
                    // The number comes from the group's place among all groups, so it does not
                    // change as the filter narrows: if only the first and third pass, they are
                    // still 1 and 3.
                    rows.push_back({entry, static_cast<int>(g + 1)});
                }
            }
        }
        return rows;
    }
    for (std::size_t entry = 0; entry < entries; ++entry) {
        if (passes(entry)) {
            rows.push_back({entry, 0});
        }
    }
    return rows;
}

}  // namespace kwo
