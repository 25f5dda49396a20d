#include "ui/FindPanel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/order/ListOrder.h"
#include "catalogue/search/FindArticles.h"
#include "ui/Fonts.h"
#include "ui/Widgets.h"
#include "unicode/DetailsWords.h"
#include "unicode/QueryFolding.h"

namespace kwo {
namespace {

// The busy cursor for as long as the object lives, a failure included.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

FindPanel::FindPanel(QWidget* parent, const Catalogue& catalogue, const ListOrder& order,
                     ArticleListView& list, CommandRunner run)
    : BevelPanel(parent, {.outer = Bevel::Raised, .bevelWidth = 3, .singleBorder = true}),
      catalogue_(catalogue),
      order_(order),
      list_(list),
      run_(std::move(run)) {
    setObjectName(QStringLiteral("findpanel"));
    setGeometry(250, 120, 257, 171);

    heading = CentredLabel(this, {14, 12, 225, 16}, QStringLiteral("Find Everywhere"));
    hint = CentredLabel(this, {8, 38, 231, 19},
                        QStringLiteral("Words of title, author, page, year or issue"));
    words = new QLineEdit(this);
    words->setGeometry(20, 62, 213, 26);
    words->setFont(PixelFont(16));
    matchCount = CentredLabel(this, {8, 96, 231, 19});
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setGeometry(98, 126, 61, 25);
    setTabOrder(words, closeButton);

    // Each keystroke shows the matches at once.
    connect(words, &QLineEdit::textChanged, this, [this] { run_([this] { ShowMatches(); }); });
    connect(words, &QLineEdit::returnPressed, this, [this] { hide(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { hide(); });
    HoldKeyboard(closeButton);
    setAccessibleName(QStringLiteral("Find everywhere"));
    words->setAccessibleName(QStringLiteral("Words to find everywhere"));
    words->setAccessibleDescription(hint->text());
    matchCount->setAccessibleName(QStringLiteral("Matches"));
    hide();
    // Each control is found by the name of its member (the tests, the screenshot tour).
    NameControls({{heading, "heading"},
                  {hint, "hint"},
                  {words, "words"},
                  {matchCount, "matchCount"},
                  {closeButton, "closeButton"}});
}

void FindPanel::Open() {
    move(250, 120);
    show();
    raise();
    words->blockSignals(true);  // opening changes nothing in the list
    words->clear();
    words->blockSignals(false);
    matchCount->clear();
    words->setFocus(Qt::OtherFocusReason);
    // Made now, while the user starts to type, so that each keystroke finds at once.
    run_([this] { CurrentIndex(); });
}

// The index is made once a load and state of the details (about a second for a million
// articles).
const WordIndex& FindPanel::CurrentIndex() {
    // A details edit changes no load: the details file's state tells it.
    const std::string detailsState =
        catalogue_.File().IsNamed() ? DetailsStateOf(catalogue_.File().Path()) : std::string();
    if (!index_ || indexedTables_ != catalogue_.TablesVersion() ||
        indexedDetails_ != detailsState) {
        const BusyCursor busy;
        index_.reset();
        // Whole titles, every author, subjects and abstracts are found too.
        const std::unique_ptr<CatalogueDetails> details =
            catalogue_.File().IsNamed()
                ? CatalogueDetails::Of(catalogue_.File().Path(), catalogue_.Articles())
                : nullptr;
        const CatalogueDetails::BatchedReads batched(details.get());
        index_.emplace(catalogue_.Articles(), WordsOfDetails(details.get()));
        indexedTables_ = catalogue_.TablesVersion();
        indexedDetails_ = detailsState;
    }
    return *index_;
}

void FindPanel::ShowMatches() {
    const std::vector<std::string> folded = FoldedQueryWords(words->text().toStdString());
    const std::int32_t found =
        FindArticles(catalogue_, order_.Seen(), CurrentIndex(), positions_, list_, folded);
    if (found == 0) {
        matchCount->setText(QStringLiteral("No matches found"));
    } else {
        matchCount->setText(found == 1 ? QStringLiteral("1 match")
                                       : QStringLiteral("%1 matches").arg(found));
    }
}

}  // namespace kwo
