#pragma once

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

namespace kwo {

// A list of names, each with its number of articles and, among the likely variants, the number
// of its group: the lists of the Authors and the Subjects panels. A row is a place in the
// panel's own list, whose name and count the model reads as it shows them.
class CountedListModel : public QAbstractTableModel {
  public:
    enum Column { Name, Count, Group };

    struct Row {
        std::size_t entry;
        int group;  // from 1; 0 outside the variants
    };
    using NameOf = std::function<QString(std::size_t entry)>;
    using CountOf = std::function<qlonglong(std::size_t entry)>;

    CountedListModel(QObject* parent, QString nameHeading);

    // Shows these rows; none shows nothing while the panel's list changes.
    void Show(std::vector<Row> rows, NameOf nameOf, CountOf countOf);
    std::size_t EntryAt(int row) const { return rows_[static_cast<std::size_t>(row)].entry; }
    // The entries of the rows selected, each once, those with the most articles first.
    std::vector<std::size_t> SelectedEntries(const QItemSelectionModel& selection) const;

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QString nameHeading_;
    std::vector<Row> rows_;
    NameOf nameOf_;
    CountOf countOf_;
};

// The rows of a list of `entries` that pass the filter: every one, in order; or with
// `onlyVariants`, the groups of likely variants that any name of passes, whole, numbered.
std::vector<CountedListModel::Row> RowsShown(std::size_t entries,
                                             const std::vector<std::vector<std::size_t>>& groups,
                                             bool onlyVariants,
                                             const std::function<bool(std::size_t)>& passes);

}  // namespace kwo
