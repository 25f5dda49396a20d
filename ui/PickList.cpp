#include "ui/PickList.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "catalogue/Catalogue.h"
#include "catalogue/TitlePicker.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

namespace kwo {

void TitleListModel::Refill() {
    beginResetModel();
    shownVersion_ = catalogue_.OrderVersion;
    count_ = catalogue_.Articles.ArticleCount;
    endResetModel();
}

std::int32_t TitleListModel::RecordAt(int item) const {
    if (!ShowsCurrentOrder() || item < 0 || item >= count_ ||
        static_cast<std::size_t>(item) + 1 >= catalogue_.Order.size()) {
        return 0;
    }
    return catalogue_.Order[static_cast<std::size_t>(item) + 1];
}

std::string_view TitleListModel::TitleAt(int item) const {
    const std::int32_t record = RecordAt(item);
    return record > 0 ? catalogue_.Articles.Titles(static_cast<std::size_t>(record))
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

TPickList::TPickList(QWidget* parent, const Catalogue& catalogue, Pick pick)
    : BevelPanel(parent, {.outer = Bevel::Raised, .bevelWidth = 3, .singleBorder = true}),
      catalogue_(catalogue),
      pick_(std::move(pick)) {
    setObjectName(QStringLiteral("picklist"));
    setGeometry(261, 100, 287, 393);

    Label7 = new QLabel(QStringLiteral("Article Titles"), this);
    Label7->setGeometry(16, 12, 255, 19);
    Label7->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Panel1 = new BevelPanel(this, {.outer = Bevel::Lowered, .inner = Bevel::Raised});
    Panel1->setGeometry(10, 42, 261, 57);
    Label8 = new QLabel(QStringLiteral("Enter the first letter/word of the title"), Panel1);
    Label8->setGeometry(8, 6, 247, 18);
    Compare = new QLineEdit(Panel1);
    Compare->setGeometry(8, 26, 241, 24);

    titles_ = new TitleListModel(catalogue_, this);
    listbox1 = new QListView(this);
    listbox1->setGeometry(10, 110, 261, 191);
    listbox1->setModel(titles_);
    listbox1->setUniformItemSizes(true);
    listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    listbox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listbox1->viewport()->installEventFilter(this);

    Label9 = new QLabel(QStringLiteral("Double-click to select a title"), this);
    Label9->setGeometry(10, 308, 259, 25);
    Label9->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QuitPick = new QPushButton(QStringLiteral("Quit"), this);
    QuitPick->setGeometry(114, 346, 51, 25);

    setTabOrder(listbox1, QuitPick);
    setTabOrder(QuitPick, Compare);

    // The program's own change of the text runs the jump too, but only a real change.
    connect(Compare, &QLineEdit::textChanged, this, &TPickList::CompareChange);
    // The user moving the selection, by keyboard or mouse, is a click.
    connect(listbox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        RememberSelection();
        if (!programSelecting_) {
            listbox1Click();
        }
    });
    // A click on the item that already was selected changes no selection; it still counts as a
    // click.
    connect(listbox1, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() == selectedAtPress_) {
            listbox1Click();
        }
    });
    connect(listbox1, &QListView::doubleClicked, this, [this] { listbox1DblClick(); });
    connect(QuitPick, &QPushButton::clicked, this, &TPickList::QuitPickClick);
    HoldKeyboard(QuitPick);
    setAccessibleName(QStringLiteral("Pick an article"));
    Compare->setAccessibleName(QStringLiteral("First letters of the title"));
    listbox1->setAccessibleName(QStringLiteral("Article Titles"));
    listbox1->installEventFilter(this);
    hide();
}

bool TPickList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listbox1->viewport() && event->type() == QEvent::MouseButtonPress) {
        selectedAtPress_ = SelectedIndex();
    }
    // Enter on the highlighted title chooses it, as a double-click does.
    if (watched == listbox1 && IsEnterKey(event)) {
        listbox1DblClick();
        return true;
    }
    return BevelPanel::eventFilter(watched, event);
}

void TPickList::Open() {
    move(261, 100);
    show();
    FillTitlePicker();
}

void TPickList::FillTitlePicker() {
    titles_->Refill();
    if (titles_->rowCount() > 0) {
        SelectByProgram(0);
    }
    RememberSelection();
}

void TPickList::RememberSelection() {
    const int item = SelectedIndex();
    highlightedRecord_ = titles_->RecordAt(item);
    highlightedTitle_ = titles_->TitleAt(item);
}

void TPickList::FollowOrder() {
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
        SelectByProgram(std::max(found, 0));
    }
    RememberSelection();
}

int TPickList::SelectedIndex() const {
    const QModelIndexList selected = listbox1->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void TPickList::SelectByProgram(int index) {
    programSelecting_ = true;
    const QModelIndex item = titles_->index(index);
    listbox1->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    listbox1->scrollTo(item);
    programSelecting_ = false;
}

void TPickList::CompareChange() {
    const std::int64_t target = PrefixJumpTarget(
        titles_->rowCount(),
        [this](std::int64_t item) { return titles_->TitleAt(static_cast<int>(item)); },
        ToCatalogueBytes(Compare->text()));
    if (target >= 0) {
        SelectByProgram(static_cast<int>(target));
    }
}

void TPickList::listbox1Click() {
    const std::int32_t record = titles_->RecordAt(SelectedIndex());
    if (record > 0) {
        Compare->setText(
            ToDisplayText(catalogue_.Articles.Titles(static_cast<std::size_t>(record))));
    }
}

void TPickList::listbox1DblClick() {
    // An empty list names no article, and a list older than the order names none for sure.
    const std::int32_t record = titles_->RecordAt(SelectedIndex());
    if (record > 0) {
        pick_(record);
    }
}

void TPickList::QuitPickClick() {
    hide();
}

}  // namespace kwo
