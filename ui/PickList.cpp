/*
 * Shows the list's order as a panel of titles and hands the chosen record to a callback. The
 * selection and the prefix box drive each other: a title the user selects goes into the box, a
 * change of the box jumps to a matching title, and programSelecting_ keeps that jump from counting
 * as another click. The model holds only a version and a count and reads titles from the catalogue
 * on demand, so once the order has moved on it names no record until a refill.
 */
#include "ui/PickList.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "catalogue/file/Catalogue.h"
#include "catalogue/order/TitlePicker.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

namespace kwo {

// Version and count change together between the reset calls, so a view never reads a half-changed
// model. The reset also empties the view's selection without a selectionChanged signal, so callers
// select again and call RememberSelection themselves.
void TitleListModel::Refill() {
    beginResetModel();
    shownVersion_ = order_.Version();
    count_ = catalogue_.Articles().ArticleCount;
    endResetModel();
}

// Records is read from slot 1: item 0 is slot 1, and with count_ 3 the last item, 2, is slot 3,
// which needs a size of at least 4. The size is tested as well because count_ comes from the
// catalogue, not from the order.
std::int32_t TitleListModel::RecordAt(int item) const {
    if (!ShowsCurrentOrder() || item < 0 || item >= count_ ||
        static_cast<std::size_t>(item) + 1 >= order_.Records().size()) {
        return 0;
    }
    return order_.Records()[static_cast<std::size_t>(item) + 1];
}

std::string_view TitleListModel::TitleAt(int item) const {
    const std::int32_t record = RecordAt(item);
    return record > 0 ? catalogue_.Articles().Titles(static_cast<std::size_t>(record))
                      : std::string_view();
}

int TitleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

QVariant TitleListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return ToDisplayText(TitleAt(index.row()));
    }
    if (role == Qt::SizeHintRole) {
        return QSize(0, 16);
    }
    return {};
}

PickList::PickList(QWidget* parent, const Catalogue& catalogue, const ListOrder& order, Pick pick)
    : BevelPanel(parent, {.outer = Bevel::Raised, .bevelWidth = 3, .singleBorder = true}),
      catalogue_(catalogue),
      order_(order),
      pick_(std::move(pick)) {
    setObjectName(QStringLiteral("picklist"));
    setGeometry(261, 100, 287, 393);

    titlesHeading = new QLabel(QStringLiteral("Article Titles"), this);
    titlesHeading->setGeometry(16, 12, 255, 19);
    titlesHeading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    innerPanel = new BevelPanel(this, {.outer = Bevel::Lowered, .inner = Bevel::Raised});
    innerPanel->setGeometry(10, 42, 261, 57);
    prefixHint = new QLabel(QStringLiteral("Enter the first letter/word of the title"), innerPanel);
    prefixHint->setGeometry(8, 6, 247, 18);
    prefixEdit = new QLineEdit(innerPanel);
    prefixEdit->setGeometry(8, 26, 241, 24);

    titles_ = new TitleListModel(catalogue_, order_, this);
    titleList = new QListView(this);
    titleList->setGeometry(10, 110, 261, 191);
    titleList->setModel(titles_);
    titleList->setUniformItemSizes(true);
    titleList->setSelectionMode(QAbstractItemView::SingleSelection);
    titleList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    titleList->viewport()->installEventFilter(this);

    pickHint = new QLabel(QStringLiteral("Double-click to select a title"), this);
    pickHint->setGeometry(10, 308, 259, 25);
    pickHint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    quitButton = new QPushButton(QStringLiteral("Quit"), this);
    quitButton->setGeometry(114, 346, 51, 25);

    setTabOrder(titleList, quitButton);
    setTabOrder(quitButton, prefixEdit);

    // The program's own change of the text runs the jump too, but only a real change.
    connect(prefixEdit, &QLineEdit::textChanged, this, &PickList::PrefixChanged);
    // The user moving the selection, by keyboard or mouse, is a click.
    connect(titleList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        RememberSelection();
        if (!programSelecting_) {
            TitleClicked();
        }
    });
    // A click on the item that already was selected changes no selection; it still counts as a
    // click.
    connect(titleList, &QListView::clicked, this, [this](const QModelIndex& index) {
        // With item 2 selected, a press on item 4 changes the selection and is handled there; the
        // click then compares 4 with the noted 2 and does nothing. A press on 4 while 4 is
        // selected is handled here.
        if (index.row() == selectedAtPress_) {
            TitleClicked();
        }
    });
    connect(titleList, &QListView::doubleClicked, this, [this] { TitleDoubleClicked(); });
    connect(quitButton, &QPushButton::clicked, this, &PickList::QuitClick);
    HoldKeyboard(quitButton);
    setAccessibleName(QStringLiteral("Pick an article"));
    prefixEdit->setAccessibleName(QStringLiteral("First letters of the title"));
    titleList->setAccessibleName(QStringLiteral("Article Titles"));
    titleList->installEventFilter(this);
    hide();
    // Each control is found by the name of its member (the tests, the screenshot tour).
    NameControls({{titlesHeading, "titlesHeading"},
                  {innerPanel, "innerPanel"},
                  {prefixHint, "prefixHint"},
                  {prefixEdit, "prefixEdit"},
                  {titleList, "titleList"},
                  {pickHint, "pickHint"},
                  {quitButton, "quitButton"}});
}

bool PickList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == titleList->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The filter runs before the list handles the press, so this is the selection the press
        // found, not the one it makes.
        selectedAtPress_ = SelectedIndex();
    }
    // Enter on the highlighted title chooses it, as a double-click does.
    if (watched == titleList && IsEnterKey(event)) {
        TitleDoubleClicked();
        return true;
    }
    return BevelPanel::eventFilter(watched, event);
}

void PickList::FocusPrefix() {
    prefixEdit->setFocus(Qt::OtherFocusReason);
}

void PickList::Open() {
    move(261, 100);
    show();
    // Filled at each opening, since FollowOrder passes over a hidden panel and its order may be
    // out of date. Text left in the prefix box stays as it was.
    FillTitlePicker();
}

void PickList::FillTitlePicker() {
    titles_->Refill();
    if (titles_->rowCount() > 0) {
        SelectByProgram(0);
    }
    RememberSelection();
}

void PickList::RememberSelection() {
    const int item = SelectedIndex();
    // Kept as copies because the model gives 0 and an empty title as soon as the order changes,
    // which is just when FollowOrder needs the old ones.
    highlightedRecord_ = titles_->RecordAt(item);
    highlightedTitle_ = titles_->TitleAt(item);
}

void PickList::FollowOrder() {
    if (!isVisible() || titles_->ShowsCurrentOrder()) {
        return;
    }
    const std::int32_t record = highlightedRecord_;
    const std::string title = highlightedTitle_;
    titles_->Refill();
    const int count = titles_->rowCount();
    int found = -1;
    // The same record after a sort; after a reload record numbers may have moved, and the
    // title is what the user recognises.
    for (int item = 0; item < count && found < 0; ++item) {
        if (titles_->RecordAt(item) == record && titles_->TitleAt(item) == title) {
            found = item;
        }
    }
    for (int item = 0; item < count && found < 0; ++item) {
        if (titles_->TitleAt(item) == title) {
            found = item;
        }
    }
    if (count > 0) {
        // When neither search succeeds, found is still -1, and max turns that into the first item.
        SelectByProgram(std::max(found, 0));
    }
    RememberSelection();
}

int PickList::SelectedIndex() const {
    const QModelIndexList selected = titleList->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void PickList::SelectByProgram(int index) {
    // setCurrentIndex emits selectionChanged before it returns, so the flag must be up around the
    // call. The handler then remembers the new title but skips TitleClicked, which would overwrite
    // what the user is typing.
    programSelecting_ = true;
    const QModelIndex item = titles_->index(index);
    titleList->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    titleList->scrollTo(item);
    programSelecting_ = false;
}

void PickList::PrefixChanged() {
    // The pick list opens on the title order; after another sort it shows that order.
    const bool byTitle = titles_->ShowsCurrentOrder() && order_.SortedBy() == SortMode::ByTitle;
    // A title order gives Ascending or Descending by its direction; another sort, or a list older
    // than the order, gives Any, since the titles cannot be taken as sorted there.
    const TitleOrder order = !byTitle                    ? TitleOrder::Any
                             : order_.SortedDescending() ? TitleOrder::Descending
                                                         : TitleOrder::Ascending;
    const std::int64_t target = PrefixJumpTarget(
        titles_->rowCount(),
        [this](std::int64_t item) { return titles_->TitleAt(static_cast<int>(item)); },
        ToCatalogueBytes(prefixEdit->text()), order);
    // A negative target means no jump, and the highlight stays where it is.
    if (target >= 0) {
        SelectByProgram(static_cast<int>(target));
    }
}

void PickList::TitleClicked() {
    const std::int32_t record = titles_->RecordAt(SelectedIndex());
    if (record > 0) {
        // textChanged is emitted only when the text differs, so this runs PrefixChanged at most
        // once; a jump made there does not come back here, because SelectByProgram suppresses the
        // click.
        prefixEdit->setText(
            ToDisplayText(catalogue_.Articles().Titles(static_cast<std::size_t>(record))));
    }
}

void PickList::TitleDoubleClicked() {
    // An empty list names no article, and a list older than the order names none for sure.
    const std::int32_t record = titles_->RecordAt(SelectedIndex());
    if (record > 0) {
        // The callback gets the record, not the item, so it need not know the list's order. The
        // panel stays open unless the callback hides it.
        pick_(record);
    }
}

void PickList::QuitClick() {
    hide();
}

}  // namespace kwo
