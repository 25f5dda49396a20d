/*
 * Lists the authors of a catalogue, filters them, and applies merge and keep-apart decisions to
 * the selected names. ReadAuthors rebuilds everything derived from the tables (names_, authors_,
 * variants_ and the folded text) and ends in ShowAuthors, which only chooses the rows to show, so
 * typing in the filter does not read the catalogue again. Rows, variant groups and selections
 * refer to authors by index into authors_, so an index is good only until the next ReadAuthors.
 * The two decisions therefore turn indices into names before they change anything, and read the
 * authors again afterwards.
 */
#include "ui/AuthorsPanel.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/editing/AuthorsApart.h"
#include "catalogue/editing/RenameAuthor.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/text/Folding.h"
#include "ui/CountedListModel.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"
#include "unicode/QueryFolding.h"

namespace kwo {

AuthorsPanel::AuthorsPanel(QWidget* parent, Catalogue& catalogue, EditHistory& history,
                           Dialogs& dialogs, CommandRunner run, Reload reload)
    : BevelPanel(parent, {.outer = Bevel::Raised, .bevelWidth = 3, .singleBorder = true}),
      catalogue_(catalogue),
      history_(history),
      dialogs_(dialogs),
      run_(std::move(run)),
      reload_(std::move(reload)),
      model_(new CountedListModel(this, QStringLiteral("Author"))) {
    setObjectName(QStringLiteral("authorspanel"));
    setGeometry(170, 60, 480, 480);

    heading = CentredLabel(this, {14, 12, 452, 16}, QStringLiteral("Authors"));
    heading->setFont(PixelFont(13, true));
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setGeometry(16, 40, 44, 22);
    filter = new QLineEdit(this);
    filter->setGeometry(62, 38, 250, 26);
    // Makes the label's Alt+F shortcut move the focus to the filter box.
    filterLabel->setBuddy(filter);
    onlyVariants = new QCheckBox(QStringLiteral("&Only likely variants"), this);
    onlyVariants->setGeometry(324, 40, 144, 22);
    authorList = CountedList(this, {16, 74, 448, 318}, model_);
    shownCount = new QLabel(this);
    shownCount->setGeometry(16, 398, 448, 18);
    mergeButton = new QPushButton(QStringLiteral("&Merge..."), this);
    mergeButton->setGeometry(16, 428, 100, 30);
    notTheSameButton = new QPushButton(QStringLiteral("&Not the Same Author"), this);
    notTheSameButton->setGeometry(126, 428, 160, 30);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setGeometry(384, 428, 80, 30);
    setTabOrder(filter, onlyVariants);
    setTabOrder(onlyVariants, authorList);
    setTabOrder(authorList, mergeButton);
    setTabOrder(mergeButton, notTheSameButton);
    setTabOrder(notTheSameButton, closeButton);

    // Work that reads or changes the author list goes through run_, the caller's wrapper around a
    // command, while plain focus moves and hiding do not.
    connect(filter, &QLineEdit::textChanged, this, [this] { run_([this] { ShowAuthors(); }); });
    connect(filter, &QLineEdit::returnPressed, this,
            [this] { authorList->setFocus(Qt::OtherFocusReason); });
    connect(onlyVariants, &QCheckBox::toggled, this, [this] { run_([this] { ShowAuthors(); }); });
    connect(mergeButton, &QPushButton::clicked, this, [this] { run_([this] { MergeClick(); }); });
    connect(notTheSameButton, &QPushButton::clicked, this,
            [this] { run_([this] { NotTheSameClick(); }); });
    connect(closeButton, &QPushButton::clicked, this, [this] { hide(); });
    HoldKeyboard(closeButton);

    setAccessibleName(QStringLiteral("Authors"));
    filter->setAccessibleName(QStringLiteral("Filter the authors"));
    filter->setAccessibleDescription(
        QStringLiteral("Words that begin words of the name, accents and case aside"));
    // Drops the shortcut mark, so that the accessible name is "Only likely variants" without the
    // ampersand.
    onlyVariants->setAccessibleName(onlyVariants->text().remove(QLatin1Char('&')));
    authorList->setAccessibleName(QStringLiteral("Authors and their articles"));
    shownCount->setAccessibleName(QStringLiteral("Authors shown"));
    mergeButton->setAccessibleDescription(
        QStringLiteral("Gives every article of the selected names the spelling you keep"));
    notTheSameButton->setAccessibleDescription(
        QStringLiteral("Keeps the selected names from being proposed as one author again"));
    // A child widget appears together with its parent unless it is hidden explicitly, so the panel
    // stays out of sight until Open.
    hide();
    // Each control is found by the name of its member (the tests, the screenshot tour).
    NameControls({{heading, "heading"},
                  {filter, "filter"},
                  {onlyVariants, "onlyVariants"},
                  {authorList, "authorList"},
                  {shownCount, "shownCount"},
                  {mergeButton, "mergeButton"},
                  {notTheSameButton, "notTheSameButton"},
                  {closeButton, "closeButton"}});
}

AuthorsPanel::~AuthorsPanel() = default;

// Reads the authors each time, whatever version was read last, since FollowTables skips a hidden
// panel and the list may be out of date.
void AuthorsPanel::Open() {
    move(170, 60);
    show();
    raise();
    run_([this] { ReadAuthors(); });
    filter->setFocus(Qt::OtherFocusReason);
}

void AuthorsPanel::FollowTables() {
    // Does nothing while the version recorded by ReadAuthors is still current: with version 7
    // read, a call at version 7 returns at once and a call at version 8 reads again.
    if (isVisible() && readTables_ != catalogue_.TablesVersion()) {
        ReadAuthors();
    }
}

void AuthorsPanel::ReadAuthors() {
    const ArticleTables& tables = catalogue_.Articles();
    readTables_ = catalogue_.TablesVersion();
    // The model's callbacks look into names_ and authors_ by index. Emptying the model first keeps
    // a repaint from calling them with old indices while both are replaced.
    model_->Show({}, {}, {});  // nothing shown reads the authors while they change
    {
        // The details are needed only while names_ is built and are released at the end of this
        // block.
        const std::unique_ptr<CatalogueDetails> details =
            CatalogueDetails::Of(catalogue_.File().Path(), tables);
        names_.emplace(tables, details.get());
    }
    authors_ = ListAuthors(*names_);
    // The variants hold indices into authors_, so they have to be found after the list is made.
    // The names marked as apart are read from the file that NotTheSameClick writes.
    variants_ = FindAuthorVariants(*names_, authors_,
                                   ReadAuthorsApart(AuthorsApartPathFor(catalogue_.File().Path())));
    // Each name's folded words, each behind a blank, so that a word of the filter is found where
    // a name's word begins.
    foldedNames_.clear();
    // Entry n is where the text of author n begins and entry n + 1 where it ends, so the list
    // starts with 0 and is one longer than authors_. If the first name folds to "jane" and "doe",
    // its text " jane doe" takes 9 characters and the offsets are 0 and 9; a second name folded to
    // "li" adds 12.
    foldedAt_.assign(1, 0);
    for (const AuthorEntry& author : authors_) {
        for (const std::string_view part :
             {names_->Forename(author.name), names_->Surname(author.name)}) {
            ForEachFoldedWord(part, [this](std::string_view word) {
                foldedNames_ += ' ';
                foldedNames_ += word;
            });
        }
        foldedAt_.push_back(static_cast<std::uint32_t>(foldedNames_.size()));
    }
    ShowAuthors();
}

void AuthorsPanel::ShowAuthors() {
    std::vector<std::string> words = FoldedQueryWords(filter->text().toStdString());
    for (std::string& word : words) {
        // The blank ties the word to the start of a name's word: " do" is found in " jane doe",
        // but " oe" is not.
        word.insert(word.begin(), ' ');
    }
    // Searches only this author's slice of the folded text, so a match cannot come from a
    // neighbouring name. Every filter word must be found, in whatever order, and an empty filter
    // has no words and passes every author.
    const auto passes = [&](std::size_t author) {
        const std::string_view name(foldedNames_.data() + foldedAt_[author],
                                    foldedAt_[author + 1] - foldedAt_[author]);
        return std::all_of(words.begin(), words.end(), [name](const std::string& word) {
            return name.find(word) != std::string_view::npos;
        });
    };
    std::vector<CountedListModel::Row> rows =
        RowsShown(authors_.size(), variants_.groups, onlyVariants->isChecked(), passes);
    // The count is taken here because the rows are moved into the model next.
    const std::size_t shown = rows.size();
    // These callbacks stay in the model after this call, so they capture only the panel and look
    // up authors_ each time. The local filter test is used up by RowsShown and need not last.
    model_->Show(
        std::move(rows),
        [this](std::size_t author) {
            return ToDisplayText(names_->Shown(authors_[author].name).view());
        },
        [this](std::size_t author) { return qlonglong{authors_[author].articles}; });
    // Without the variants each row has group 0, so the column would tell nothing.
    authorList->setColumnHidden(CountedListModel::Group, !onlyVariants->isChecked());
    shownCount->setText(onlyVariants->isChecked()
                            ? QStringLiteral("%1 names in groups of likely variants").arg(shown)
                            : QStringLiteral("%1 of %2 authors").arg(shown).arg(authors_.size()));
}

std::vector<std::size_t> AuthorsPanel::SelectedAuthors() const {
    return model_->SelectedEntries(*authorList->selectionModel());
}

void AuthorsPanel::MergeClick() {
    const std::vector<std::size_t> selected = SelectedAuthors();
    if (selected.size() < 2) {
        dialogs_.PlainMessage("Select two or more names of one author to merge them.");
        return;
    }
    std::vector<std::string> choices;
    // The choices are built in the order of the selection, so the position returned by the dialog
    // is also a position in selected.
    for (const std::size_t author : selected) {
        const AuthorEntry& entry = authors_[author];
        choices.push_back(std::string(names_->Shown(entry.name).view()) + " (" +
                          std::to_string(entry.articles) +
                          (entry.articles == 1 ? " article)" : " articles)"));
    }
    const std::optional<std::size_t> kept = dialogs_.ChooseOne(
        "Merge Authors",
        "Keep which spelling? Every article of the other names selected is given it.", choices);
    if (!kept) {
        return;
    }
    std::vector<AuthorName> others;
    for (std::size_t n = 0; n < selected.size(); ++n) {
        // kept is a position in the selection, not an author index: with 4, 9 and 2 selected and 1
        // chosen, author 9 is kept and authors 4 and 2 are renamed.
        if (n != *kept) {
            others.push_back(NameOf(*names_, authors_[selected[n]]));
        }
    }
    const AuthorName keep = NameOf(*names_, authors_[selected[*kept]]);
    // All the names go in one call with the history, so the merge is a single change. They were
    // collected beforehand because the rename alters the catalogue that the list was read from.
    RenameAuthors(catalogue_, history_, others, keep);
    reload_();
    // Reads again directly, since the indices in authors_ and the rows shown still describe the
    // names before the merge.
    ReadAuthors();
}

void AuthorsPanel::NotTheSameClick() {
    const std::vector<std::size_t> selected = SelectedAuthors();
    if (selected.size() < 2) {
        dialogs_.PlainMessage("Select two or more names that are not the same author.");
        return;
    }
    // The check for write access comes before names are gathered or anything is written.
    catalogue_.File().CheckMayWrite();
    std::vector<AuthorName> names;
    names.reserve(selected.size());
    for (const std::size_t author : selected) {
        names.push_back(NameOf(*names_, authors_[author]));
    }
    // Writes to the file kept for the catalogue's path and passes no edit history, unlike a merge.
    // No reload is requested either, so the authors are read again here to regroup the variants.
    MarkAuthorsApart(catalogue_.File().Io(), AuthorsApartPathFor(catalogue_.File().Path()), names);
    ReadAuthors();
}

}  // namespace kwo
