#pragma once

#include <QAbstractListModel>
#include <functional>

#include <string>

#include "catalogue/file/Catalogue.h"
#include "catalogue/order/ListOrder.h"
#include "ui/BevelPanel.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace kwo {

// The titles of the pick list: a view of the catalogue's order, item i the title of the record
// at display position i + 1. It holds no copy of the titles; it knows which order it shows, so
// that an item is never taken for the record at its place in a newer order.
class TitleListModel : public QAbstractListModel {
  public:
    TitleListModel(const Catalogue& catalogue, const ListOrder& order, QObject* parent)
        : QAbstractListModel(parent), catalogue_(catalogue), order_(order) {}

    // Shows the order as it is now.
    void Refill();
    // Whether the order is still the one shown.
    bool ShowsCurrentOrder() const { return shownVersion_ == order_.Version(); }
    // The record shown at item i, or 0 when there is none or the order has changed since.
    std::int32_t RecordAt(int item) const;
    std::string_view TitleAt(int item) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    const Catalogue& catalogue_;
    const ListOrder& order_;
    std::uint64_t shownVersion_ = 0;
    int count_ = 0;
};

// The title pick list: every title in the order of the list, a box to jump to a title by its
// first letters, and a double-click to choose one for change or deletion.
class PickList : public BevelPanel {
  public:
    // Called with the record (from 1) whose title was double-clicked.
    using Pick = std::function<void(std::int32_t record)>;

    PickList(QWidget* parent, const Catalogue& catalogue, const ListOrder& order, Pick pick);

    // Shows the panel at its place and fills it from the current order.
    void Open();
    // Puts the focus in the box where the beginning of a title is typed.
    void FocusPrefix();
    void FillTitlePicker();
    // After a command: when the list's order has changed, shows the new order with the same
    // title highlighted (the first of its name when the catalogue was reloaded).
    void FollowOrder();
    // The selected item, or -1.
    int SelectedIndex() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The controls, found by these names (NameControls).
    QLabel* titlesHeading;
    BevelPanel* innerPanel;
    QLabel* prefixHint;
    QLineEdit* prefixEdit;
    QListView* titleList;
    QLabel* pickHint;
    QPushButton* quitButton;
    void PrefixChanged();
    void TitleClicked();
    void TitleDoubleClicked();
    void QuitClick();
    // A selection the program makes, which runs no click handling.
    void SelectByProgram(int index);
    void RememberSelection();

    const Catalogue& catalogue_;
    const ListOrder& order_;
    Pick pick_;
    TitleListModel* titles_;
    bool programSelecting_ = false;
    int selectedAtPress_ = -1;
    std::int32_t highlightedRecord_ = 0;
    std::string highlightedTitle_;
};

}  // namespace kwo
