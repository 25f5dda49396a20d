/*
 * Shows the changes made to the catalogue and takes a chosen one back. ReadChanges fills changes_
 * and the upper list in the same order, so a row's index is also the index of its change, and
 * Selected relies on that. Choosing a row makes ShowArticles read that change's edits into the
 * lower list. A revert changes the catalogue, calls the owner's reload and then reads the history
 * again.
 */
#include "ui/HistoryPanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "catalogue/editing/RevertChange.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/text/Windows1252.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

namespace kwo {
namespace {

// The most articles shown of one change: an import's hundred thousand are counted instead.
constexpr std::size_t MostShown = 500;

// Which side of an edit is shown depends on its kind: an insertion has its text in `after`, a
// deletion in `before`, and an overwrite shows both.
QString Described(const HistoryEdit& edit) {
    switch (edit.kind) {
        case HistoryEdit::Kind::Insert:
            return QStringLiteral("Added: ") + EntryText(edit.after);
        case HistoryEdit::Kind::Delete:
            return QStringLiteral("Deleted: ") + EntryText(edit.before);
        case HistoryEdit::Kind::Overwrite:
            return QStringLiteral("Changed: ") + EntryText(edit.before) +
                   QStringLiteral("  \u2192  ") + EntryText(edit.after);
        case HistoryEdit::Kind::Details:
            return QStringLiteral("Details changed: ") + EntryText(edit.before);
        case HistoryEdit::Kind::References:
            return QStringLiteral("The subjects' see and see-also references changed");
        case HistoryEdit::Kind::Aside:
            // One kind covers two events: with detailsAfter present the details were set aside,
            // without it those set aside were dropped.
            return (edit.detailsAfter ? QStringLiteral("Details set aside: ")
                                      : QStringLiteral("Details set aside dropped: ")) +
                   EntryText(edit.before);
    }
    return {};
}

}  // namespace

// The catalogue and the dialogs are held by reference and must outlive the panel.
HistoryPanel::HistoryPanel(QWidget* parent, Catalogue& catalogue, Dialogs& dialogs,
                           CommandRunner run, Reload reload)
    : BevelPanel(parent, {.outer = Bevel::Raised, .bevelWidth = 3, .singleBorder = true}),
      catalogue_(catalogue),
      dialogs_(dialogs),
      run_(std::move(run)),
      reload_(std::move(reload)) {
    setObjectName(QStringLiteral("historypanel"));
    setGeometry(60, 50, 660, 420);
    heading = CentredLabel(this, {14, 12, 632, 16}, QStringLiteral("History of Changes"));
    heading->setFont(PixelFont(13, true));
    changesList = new QTreeWidget(this);
    changesList->setGeometry(16, 36, 628, 200);
    changesList->setRootIsDecorated(false);
    changesList->setUniformRowHeights(true);
    changesList->setHeaderLabels(
        {QStringLiteral("When"), QStringLiteral("Who"), QStringLiteral("What")});
    changesList->header()->resizeSection(0, 150);
    changesList->header()->resizeSection(1, 90);
    articlesLabel = new QLabel(QStringLiteral("Articles of the change:"), this);
    articlesLabel->setGeometry(16, 242, 628, 18);
    articlesList = new QListWidget(this);
    articlesList->setGeometry(16, 262, 628, 104);
    revertButton = new QPushButton(QStringLiteral("&Revert..."), this);
    revertButton->setGeometry(16, 376, 100, 30);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setGeometry(554, 376, 90, 30);
    // This also fires when ReadChanges sets the current row, not only when the user picks one.
    connect(changesList, &QTreeWidget::currentItemChanged, this, [this] { ShowArticles(); });
    connect(revertButton, &QPushButton::clicked, this, [this] { run_([this] { RevertClick(); }); });
    connect(closeButton, &QPushButton::clicked, this, [this] { hide(); });
    HoldKeyboard(closeButton);

    setAccessibleName(QStringLiteral("History of changes"));
    changesList->setAccessibleName(QStringLiteral("Changes, newest first: when, who and what"));
    articlesList->setAccessibleName(QStringLiteral("The articles of the chosen change"));
    revertButton->setAccessibleDescription(
        QStringLiteral("Takes the chosen change back, as a change of its own"));
    hide();
    NameControls({{heading, "heading"},
                  {changesList, "changesList"},
                  {articlesLabel, "articlesLabel"},
                  {articlesList, "articlesList"},
                  {revertButton, "revertButton"},
                  {closeButton, "closeButton"}});
}

void HistoryPanel::Open() {
    // The changes are read before anything is shown, so an empty history gives a message instead
    // of an empty panel. The hide there matters when the panel was already open.
    ReadChanges();
    if (changes_.empty()) {
        dialogs_.InformationMessage("The history holds no change yet.");
        hide();
        return;
    }
    show();
    raise();
    changesList->setFocus(Qt::OtherFocusReason);
}

void HistoryPanel::ReadChanges() {
    changes_ = ChangesOf(catalogue_);
    changesList->clear();
    for (const HistoryEntry& change : changes_) {
        // Sixteen characters reach as far as the minutes of a time written yyyy-mm-ddThh:mm,
        // dropping seconds and what follows; the T then becomes a space.
        const QString when =
            QString::fromStdString(HistoryTime(change.at, change.utcOffset).substr(0, 16))
                .replace(QLatin1Char('T'), QLatin1Char(' '));
        auto* row = new QTreeWidgetItem(changesList, {when, QString::fromStdString(change.who),
                                                      QString::fromStdString(change.what)});
        row->setToolTip(2, QString::fromStdString(change.program));
    }
    if (!changes_.empty()) {
        changesList->setCurrentItem(changesList->topLevelItem(0));
    }
    // With no changes there is no row to make current and so no signal; this call then empties the
    // lower list and disables Revert.
    ShowArticles();
}

// Null when no row is current. The pointer leads into changes_ and is good only until ReadChanges
// replaces that vector.
const HistoryEntry* HistoryPanel::Selected() const {
    const int row = changesList->indexOfTopLevelItem(changesList->currentItem());
    return row >= 0 && static_cast<std::size_t>(row) < changes_.size()
               ? &changes_[static_cast<std::size_t>(row)]
               : nullptr;
}

void HistoryPanel::ShowArticles() {
    articlesList->clear();
    const HistoryEntry* selected = Selected();
    revertButton->setEnabled(selected != nullptr);
    if (selected == nullptr) {
        return;
    }
    // The edits are read for the chosen change alone, at most MostShown of them, while editCount
    // still gives the full number.
    const std::optional<HistoryEntry> shown = ChangeOf(catalogue_, selected->id, MostShown);
    if (!shown) {
        return;
    }
    for (const HistoryEdit& edit : shown->edits) {
        articlesList->addItem(Described(edit));
    }
    // A change of 1200 edits, with 500 of them read, ends with "... and 700 more".
    if (shown->editCount > shown->edits.size()) {
        articlesList->addItem(
            QStringLiteral("... and %1 more").arg(shown->editCount - shown->edits.size()));
    }
}

void HistoryPanel::RevertClick() {
    const HistoryEntry* selected = Selected();
    // Nothing is changed unless the user agrees. The question is built as UTF-8 and converted for
    // the dialog, whereas the list takes the same text through QString.
    if (selected == nullptr ||
        !dialogs_.WarningQuestion(CatalogueFromUtf8(
            "Revert change " + std::to_string(selected->id) + "?\n" + selected->what))) {
        return;
    }
    // The order matters: `selected` points into changes_, so its id is used before ReadChanges
    // replaces the vector, and the reload must come after the catalogue has changed. If
    // RevertChange throws, neither the reload nor the new reading takes place.
    RevertChange(catalogue_, selected->id);
    reload_();
    ReadChanges();
}

}  // namespace kwo
