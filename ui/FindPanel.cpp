#include "ui/FindPanel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <memory>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/order/ListOrder.h"
#include "catalogue/search/FindArticles.h"
#include "catalogue/search/WordScan.h"
#include "ui/Fonts.h"
#include "ui/Widgets.h"
#include "unicode/DetailsWords.h"
#include "unicode/QueryFolding.h"

namespace kwo {
namespace {

// The busy cursor for as long as the object lives, a failure included.
struct BusyCursor {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. That is why the
    // object cannot be copied: a copy would restore a second time.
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

FindPanel::~FindPanel() {
    // The index being made reads the tables and the details file it was given, and no more.
    if (made_.valid()) {
        made_.wait();
    }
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
    // Made while the user starts to type, so that each keystroke finds at once; begun once the
    // panel is painted.
    MakeIndexSoon();
}

void FindPanel::MakeIndexSoon() {
    QTimer::singleShot(0, this, [this] { run_([this] { MakeIndexAside(); }); });
}

bool FindPanel::FindsByIndex() const {
    return index_ && indexed_ == Now();
}

FindPanel::Indexed FindPanel::Now() const {
    // A details edit changes no load: the details file's state tells it.
    return {.tables = catalogue_.TablesVersion(),
            .details = catalogue_.File().IsNamed() ? DetailsStateOf(catalogue_.File().Path())
                                                   : std::string()};
}

// The index takes about half a second for a million articles, and longer with details: it is
// made on a thread of its own.
void FindPanel::MakeIndexAside() {
    const Indexed now = Now();
    if ((index_ && indexed_ == now) || making_ || notMade_ == now) {
        return;
    }
    index_.reset();  // of an older load: its memory goes back before the new one is made
    making_ = now;
    const std::string path = catalogue_.File().IsNamed() ? catalogue_.File().Path() : "";
    // A copy of the tables (a few tens of milliseconds for a million): a change meanwhile
    // replaces the catalogue's own.
    auto tables = std::make_shared<const ArticleTables>(catalogue_.Articles());
    made_ = std::async(std::launch::async, [this, tables = std::move(tables), path] {
        // Told once it is made (or could not be): the events waiting meanwhile come first.
        const auto tell = qScopeGuard([this] {
            QMetaObject::invokeMethod(
                this, [this] { run_([this] { TakeMade(); }); }, Qt::QueuedConnection);
        });
        // Whole titles, every author, subjects and abstracts are found too.
        const std::unique_ptr<CatalogueDetails> details =
            path.empty() ? nullptr : CatalogueDetails::Of(path, *tables);
        const CatalogueDetails::BatchedReads batched(details.get());
        return std::make_shared<WordIndex>(*tables, WordsOfDetails(details.get()));
    });
}

void FindPanel::TakeMade() {
    if (!made_.valid() || !making_) {
        return;
    }
    const Indexed of = *making_;
    making_.reset();
    std::shared_ptr<WordIndex> index;
    try {
        index = made_.get();
    } catch (...) {
        // The scans go on answering, and say what is wrong with the details file.
        notMade_ = of;
        return;
    }
    if (of == Now()) {
        index_ = std::move(index);
        indexed_ = of;
        scanned_.reset();
    } else if (isVisible()) {
        MakeIndexAside();  // the catalogue changed while it was made
    }
}

const CatalogueDetails* FindPanel::DetailsToScan(const Indexed& now) {
    if (!scanned_ || !(scannedOf_ == now)) {
        scanned_.reset();
        scanned_ = catalogue_.File().IsNamed()
                       ? CatalogueDetails::Of(catalogue_.File().Path(), catalogue_.Articles())
                       : nullptr;
        scannedOf_ = now;
    }
    return scanned_.get();
}

void FindPanel::ShowMatches() {
    const std::vector<std::string> folded = FoldedQueryWords(words->text().toStdString());
    const Indexed now = Now();
    std::int32_t found = 0;
    if (!(index_ && indexed_ == now) && HoldsAnyDetails(DetailsToScan(now))) {
        // A scan would read every article's details at each keystroke: the index, which reads
        // them once, is waited for.
        const BusyCursor busy;
        for (int round = 0; round < 2 && !(index_ && indexed_ == now); ++round) {
            MakeIndexAside();  // unless one is being made
            TakeMade();
        }
    }
    if (index_ && indexed_ == now) {
        found = FindArticles(catalogue_, order_.Seen(), *index_, positions_, list_, folded);
    } else {
        // Until the index is there each keystroke folds every entry: a few tens of
        // milliseconds for a million articles.
        MakeIndexSoon();
        const CatalogueDetails* details = DetailsToScan(now);
        const CatalogueDetails::BatchedReads batched(details);
        found = ShowFoundArticles(
            catalogue_, order_.Seen(),
            ScanForWords(catalogue_.Articles(), folded, DetailsWordsToScan(details)), positions_,
            list_);
    }
    if (found == 0) {
        matchCount->setText(QStringLiteral("No matches found"));
    } else {
        matchCount->setText(found == 1 ? QStringLiteral("1 match")
                                       : QStringLiteral("%1 matches").arg(found));
    }
}

}  // namespace kwo
