#pragma once

#include <QAbstractListModel>
#include <functional>

#include "catalogue/ShortText.h"
#include "catalogue/TableAllocator.h"
#include "ui/BevelPanel.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace kwo {

struct Catalogue;

// The titles of the pick list, as they stood when the list was filled.
class TitleListModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    void SetTitles(TableOf<ShortText<58>> titles);
    const TableOf<ShortText<58>>& Titles() const { return titles_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    TableOf<ShortText<58>> titles_;
};

// The title pick list: every title in the order of the list, a box to jump to a title by its
// first letters, and a double-click to choose one for change or deletion.
class TPickList : public BevelPanel {
  public:
    // Called with the display position (from 1) of the title double-clicked.
    using Pick = std::function<void(std::int32_t position)>;

    TPickList(QWidget* parent, const Catalogue& catalogue, Pick pick);

    // Shows the panel at its place and fills it from the current order.
    void Open();
    void FillTitlePicker();
    // The selected item, or -1.
    int SelectedIndex() const;

    QLabel* Label7;
    BevelPanel* Panel1;
    QLabel* Label8;
    QLineEdit* Compare;
    QListView* listbox1;
    QLabel* Label9;
    QPushButton* QuitPick;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CompareChange();
    void listbox1Click();
    void listbox1DblClick();
    void QuitPickClick();
    // A selection the program makes, which runs no click handling.
    void SelectByProgram(int index);

    const Catalogue& catalogue_;
    Pick pick_;
    TitleListModel* titles_;
    bool programSelecting_ = false;
    int selectedAtPress_ = -1;
};

}  // namespace kwo
