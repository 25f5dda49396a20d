#include "ui/SearchBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "catalogue/Catalogue.h"
#include "catalogue/SearchArticles.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

namespace kwo {
namespace {

constexpr const char* WordHint = "Enter Word or Phrase for Search";

}  // namespace

TSearchBox::TSearchBox(QWidget* parent, Catalogue& catalogue, ArticleListView& list,
                       Dialogs& dialogs, CommandRunner run)
    : BevelPanel(parent, {.outer = Bevel::Raised, .bevelWidth = 3, .singleBorder = true}),
      catalogue_(catalogue),
      list_(list),
      dialogs_(dialogs),
      run_(std::move(run)) {
    setObjectName(QStringLiteral("ibox"));
    setGeometry(518, 16, 257, 291);

    Image2 = new QLabel(this);
    Image2->setGeometry(60, 42, 138, 106);
    Image2->setPixmap(QPixmap(QStringLiteral(":/images/picture.png")));
    ibx0 = CentredLabel(this, {14, 12, 225, 16});
    ibx1 = CentredLabel(this, {8, 182, 231, 19});

    istring = new QLineEdit(this);
    istring->setGeometry(20, 206, 213, 26);
    istring->setFont(PixelFont(16));

    iok = new QPushButton(QStringLiteral("OK"), this);
    iok->setGeometry(60, 246, 61, 25);
    iok->setDefault(true);
    icancel = new QPushButton(QStringLiteral("Cancel"), this);
    icancel->setGeometry(132, 246, 61, 25);
    setTabOrder(istring, iok);
    setTabOrder(iok, icancel);

    connect(iok, &QPushButton::clicked, this, [this] { run_([this] { iokClick(); }); });
    connect(icancel, &QPushButton::clicked, this, [this] { run_([this] { icancelClick(); }); });
    HoldKeyboard(icancel);
    setAccessibleName(QStringLiteral("Keyword search"));
    istring->setAccessibleName(QStringLiteral("Search phrase"));
    Image2->setAccessibleName(QStringLiteral("Picture"));
    // Enter in the phrase box is OK, once.
    connect(istring, &QLineEdit::returnPressed, this, [this] { run_([this] { iokClick(); }); });
    hide();
}

void TSearchBox::OpenSearchBox() {
    move(250, 120);
    show();
    ibx1->setText(QString::fromLatin1(WordHint));
    istring->setFocus(Qt::OtherFocusReason);
    istring->clear();
}

void TSearchBox::Open(int field, const char* heading, const char* hint) {
    OpenSearchBox();
    ibx0->setText(QString::fromLatin1(heading));
    istring->setAccessibleName(QString::fromLatin1(heading));
    if (hint != nullptr) {
        ibx1->setText(QString::fromLatin1(hint));
    }
    catalogue_.SearchField = field;
}

void TSearchBox::m_find001Click() {
    Open(InTitle, "KWO Article Title Search", nullptr);
}
void TSearchBox::m_find002Click() {
    Open(InAuthor, "Author Search", nullptr);
}
void TSearchBox::m_find003Click() {
    Open(InYear, "Year Search", "Enter full year - eg 2006");
}
void TSearchBox::m_find004Click() {
    Open(InIssue, "Issue Search", "Enter Issue Number only - eg 8");
}

void TSearchBox::iokClick() {
    catalogue_.SearchText = ToCatalogueBytes(istring->text());
    if (catalogue_.SearchText.empty()) {
        return;
    }
    SearchArticles(catalogue_, list_, dialogs_, catalogue_.SearchField);
    hide();
}

void TSearchBox::icancelClick() {
    hide();
}

// Enter on a focused button presses that button; in the phrase box it is OK (above).
void TSearchBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
            return;
        }
    }
    BevelPanel::keyPressEvent(event);
}

}  // namespace kwo
