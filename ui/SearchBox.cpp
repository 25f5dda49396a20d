/*
 * Asks for a phrase in a panel over the article list and narrows the list to the articles that
 * match it in one field. A search command opens the box through Open, which sets the texts and
 * remembers the field; OK then searches that field, shows the matches and hides the box. OK and
 * Cancel go through run_, the runner handed to the constructor, and not straight to their
 * handlers.
 */
#include "ui/SearchBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "catalogue/file/Catalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/order/ListOrder.h"
#include "catalogue/search/SearchArticles.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

namespace kwo {
namespace {

// The hint for searches that bring none of their own, which are those by title and by author.
constexpr const char* WordHint = "Enter Word or Phrase for Search";

}  // namespace

SearchBox::SearchBox(QWidget* parent, Catalogue& catalogue, ListOrder& order, ArticleListView& list,
                     Dialogs& dialogs, CommandRunner run)
    : BevelPanel(parent, {.outer = Bevel::Raised, .bevelWidth = 3, .singleBorder = true}),
      catalogue_(catalogue),
      order_(order),
      list_(list),
      dialogs_(dialogs),
      run_(std::move(run)) {
    setObjectName(QStringLiteral("ibox"));
    setGeometry(518, 16, 257, 291);

    imageLabel = new QLabel(this);
    imageLabel->setGeometry(60, 42, 138, 106);
    imageLabel->setPixmap(QPixmap(QStringLiteral(":/images/picture.png")));
    headingLabel = CentredLabel(this, {14, 12, 225, 16});
    hintLabel = CentredLabel(this, {8, 182, 231, 19});

    phraseEdit = new QLineEdit(this);
    phraseEdit->setGeometry(20, 206, 213, 26);
    phraseEdit->setFont(PixelFont(16));

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(60, 246, 61, 25);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setGeometry(132, 246, 61, 25);
    setTabOrder(phraseEdit, okButton);
    setTabOrder(okButton, cancelButton);

    connect(okButton, &QPushButton::clicked, this, [this] { run_([this] { OkClick(); }); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { run_([this] { CancelClick(); }); });
    HoldKeyboard(cancelButton);
    setAccessibleName(QStringLiteral("Keyword search"));
    phraseEdit->setAccessibleName(QStringLiteral("Search phrase"));
    imageLabel->setAccessibleName(QStringLiteral("Picture"));
    // Enter in the phrase box is OK, once.
    connect(phraseEdit, &QLineEdit::returnPressed, this, [this] { run_([this] { OkClick(); }); });
    // Built hidden; a search command shows it.
    hide();
    // Each control is found by the name of its member (the tests, the screenshot tour).
    NameControls({{imageLabel, "imageLabel"},
                  {headingLabel, "headingLabel"},
                  {hintLabel, "hintLabel"},
                  {phraseEdit, "phraseEdit"},
                  {okButton, "okButton"},
                  {cancelButton, "cancelButton"}});
}

// Resets whatever the last search left: the place, the hint and the phrase. Opening the box while
// it is already up therefore starts a new search.
void SearchBox::OpenSearchBox() {
    move(250, 120);
    show();
    hintLabel->setText(QString::fromLatin1(WordHint));
    phraseEdit->setFocus(Qt::OtherFocusReason);
    phraseEdit->clear();
}

// OpenSearchBox must come first, since it puts the general hint back: called after the hint is
// set, it would overwrite "Enter full year - eg 2006". A null hint keeps the general one.
void SearchBox::Open(SearchField field, const char* heading, const char* hint) {
    OpenSearchBox();
    headingLabel->setText(QString::fromLatin1(heading));
    phraseEdit->setAccessibleName(QString::fromLatin1(heading));
    if (hint != nullptr) {
        hintLabel->setText(QString::fromLatin1(hint));
    }
    field_ = field;
}

void SearchBox::SearchTitles() {
    Open(SearchField::Title, "KWO Article Title Search", nullptr);
}
void SearchBox::SearchAuthors() {
    Open(SearchField::Author, "Author Search", nullptr);
}
void SearchBox::SearchYears() {
    Open(SearchField::Year, "Year Search", "Enter full year - eg 2006");
}
void SearchBox::SearchIssues() {
    Open(SearchField::Issue, "Issue Search", "Enter Issue Number only - eg 8");
}

void SearchBox::OkClick() {
    const std::string phrase = ToCatalogueBytes(phraseEdit->text());
    // An empty phrase searches nothing: the box stays open and the list stays as it is.
    if (phrase.empty()) {
        return;
    }
    const std::vector<std::int32_t> matches =
        SearchArticles(catalogue_, order_.Seen(), field_, phrase);
    ShowMatches(list_, catalogue_.Articles().ArticleCount, matches);
    if (matches.empty()) {
        // Told over the empty list, then the whole list comes back by title.
        dialogs_.PlainMessage("No matches found");
        // The order falls back to title whatever it was before, but keeps its direction: a list
        // sorted descending comes back descending.
        ShowArticleList(catalogue_, order_, list_, SortMode::ByTitle, order_.SortedDescending());
    }
    // Reached with or without matches, so another try after "No matches found" needs the box
    // opened again.
    hide();
}

void SearchBox::CancelClick() {
    hide();
}

// Enter on a focused button presses that button; in the phrase box it is OK (above).
void SearchBox::keyPressEvent(QKeyEvent* event) {
    // Key_Return is the main key and Key_Enter the one on the keypad. When the focus is not on a
    // button the event goes on to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
            return;
        }
    }
    BevelPanel::keyPressEvent(event);
}

}  // namespace kwo
