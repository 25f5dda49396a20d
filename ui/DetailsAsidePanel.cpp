/*
 * Lets the user settle details left without an article: they are listed, then attached to the
 * article current in the main list or dropped after a question. Opening reads them from the
 * catalogue into a vector and fills the list widget in the same order, so a row number is also the
 * index of its details. Attaching and dropping act on the selected row and then read the catalogue
 * again, and the panel hides once nothing is left. Each reading replaces the vector, so a pointer
 * into it lasts only until the next one.
 */
#include "ui/DetailsAsidePanel.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "catalogue/file/Catalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/text/Windows1252.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

namespace kwo {
namespace {

// The entry the details were saved with, and what they hold first.
QString Described(const DetailsSetAside& aside) {
    QString text = EntryText(aside.record);
    // The title follows the entry in brackets only when there is one; otherwise the entry stands
    // alone, without an empty "()".
    if (!aside.details.title.empty()) {
        text +=
            QStringLiteral(" (") + QString::fromStdString(aside.details.title) + QLatin1Char(')');
    }
    return text;
}

}  // namespace

DetailsAsidePanel::DetailsAsidePanel(QWidget* parent, Catalogue& catalogue, Dialogs& dialogs,
                                     CommandRunner run, CurrentRecord current)
    : BevelPanel(parent, {.outer = Bevel::Raised, .bevelWidth = 3, .singleBorder = true}),
      catalogue_(catalogue),
      dialogs_(dialogs),
      run_(std::move(run)),
      current_(std::move(current)) {
    setObjectName(QStringLiteral("detailsasidepanel"));
    setGeometry(120, 80, 580, 360);
    heading = CentredLabel(this, {14, 12, 552, 16}, QStringLiteral("Details Set Aside"));
    heading->setFont(PixelFont(13, true));
    auto* explanation = new QLabel(
        QStringLiteral("Another program changed or removed the articles these details were saved "
                       "with. Attach them to the article chosen in the list, or drop them."),
        this);
    explanation->setGeometry(16, 36, 548, 34);
    explanation->setWordWrap(true);
    asideList = new QListWidget(this);
    asideList->setGeometry(16, 76, 548, 190);
    currentLabel = new QLabel(this);
    currentLabel->setGeometry(16, 272, 548, 18);
    attachButton = new QPushButton(QStringLiteral("&Attach to the Chosen Article"), this);
    attachButton->setGeometry(16, 312, 220, 30);
    dropButton = new QPushButton(QStringLiteral("&Drop..."), this);
    dropButton->setGeometry(246, 312, 90, 30);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setGeometry(474, 312, 90, 30);
    // Attach and Drop change the catalogue and go through the runner given to the constructor;
    // Close only hides the panel and calls hide() directly.
    connect(attachButton, &QPushButton::clicked, this, [this] { run_([this] { AttachClick(); }); });
    connect(dropButton, &QPushButton::clicked, this, [this] { run_([this] { DropClick(); }); });
    connect(closeButton, &QPushButton::clicked, this, [this] { hide(); });
    HoldKeyboard(closeButton);

    setAccessibleName(QStringLiteral("Details set aside"));
    asideList->setAccessibleName(
        QStringLiteral("Details set aside, by the entry they were saved with"));
    currentLabel->setAccessibleName(QStringLiteral("The article chosen in the list"));
    attachButton->setAccessibleDescription(
        QStringLiteral("Gives the selected details to the article chosen in the list"));
    dropButton->setAccessibleDescription(QStringLiteral("Removes the selected details for good"));
    hide();
    NameControls({{heading, "heading"},
                  {asideList, "asideList"},
                  {currentLabel, "currentLabel"},
                  {attachButton, "attachButton"},
                  {dropButton, "dropButton"},
                  {closeButton, "closeButton"}});
}

void DetailsAsidePanel::Open() {
    // Read first, so that the choice between panel and message rests on what the catalogue holds
    // now; a panel still open from before is hidden when nothing is left.
    ReadAside();
    if (aside_.empty()) {
        dialogs_.InformationMessage("No details are set aside: every article has its own.");
        hide();
        return;
    }
    show();
    raise();
    asideList->setFocus(Qt::OtherFocusReason);
}

void DetailsAsidePanel::ReadAside() {
    aside_ = DetailsSetAsideOf(catalogue_);
    asideList->clear();
    for (const DetailsSetAside& aside : aside_) {
        asideList->addItem(Described(aside));
    }
    // The first row is selected at each reading, so the buttons have something to act on at once;
    // after an attach or a drop the selection returns to the top.
    if (!aside_.empty()) {
        asideList->setCurrentRow(0);
    }
    const std::int32_t record = current_();
    currentLabel->setText(record > 0
                              ? QStringLiteral("Chosen in the list: ") +
                                    ToDisplayText(RowText(catalogue_.Articles(), record, record)[1])
                              : QStringLiteral("No article is chosen in the list."));
}

// Null when no row is current, as currentRow() is then -1, or when the row lies past the end of
// the vector.
const DetailsSetAside* DetailsAsidePanel::Selected() const {
    const int row = asideList->currentRow();
    return row >= 0 && static_cast<std::size_t>(row) < aside_.size()
               ? &aside_[static_cast<std::size_t>(row)]
               : nullptr;
}

void DetailsAsidePanel::AttachClick() {
    const DetailsSetAside* selected = Selected();
    // Asked for at the click and not remembered from the opening: the panel is not modal, so
    // another row may have been chosen meanwhile.
    const std::int32_t record = current_();
    if (selected == nullptr) {
        return;
    }
    if (record < 1) {
        dialogs_.PlainMessage("Choose the article in the list first.");
        return;
    }
    AttachDetails(catalogue_, selected->id, record);
    ReadAside();
    if (aside_.empty()) {
        hide();
    }
}

void DetailsAsidePanel::DropClick() {
    const DetailsSetAside* selected = Selected();
    // The test for null has to come first, as the question itself names the selected entry. A
    // refusal leaves the details set aside.
    if (selected == nullptr ||
        !dialogs_.WarningQuestion(CatalogueFromUtf8("Drop these details for good?\n" +
                                                    Described(*selected).toStdString()))) {
        return;
    }
    DropDetails(catalogue_, selected->id);
    ReadAside();
    if (aside_.empty()) {
        hide();
    }
}

}  // namespace kwo
