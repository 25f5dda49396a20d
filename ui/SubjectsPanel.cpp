/*
 * Lists the subjects of a catalogue with their article counts, shows the articles and references
 * of the current one, and merges or links subjects. ReadSubjects loads the terms and what is
 * derived from them, ShowSubjects filters them into rows, and ShowCurrentTerm fills the lower part
 * for the current row. Rows, selection and folded texts all refer to a term by its index in
 * terms_, so such an index is good only until the next ReadSubjects. Merge, See From and See Also
 * change the catalogue's data and then read everything again.
 */
#include "ui/SubjectsPanel.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "catalogue/details/DetailsStore.h"
#include "catalogue/editing/SubjectEdits.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/text/Windows1252.h"
#include "ui/CountedListModel.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"
#include "unicode/QueryFolding.h"
#include "unicode/SubjectVariants.h"

namespace kwo {

namespace {

// A term's folded words, each behind a blank, so that a word of the filter is found where a
// word of the term begins.
std::string FoldedForFilter(const std::string& term) {
    // A term folded to the words "solo" and "piano" becomes " solo piano": the filter word "pia",
    // looked for as " pia", is found, while "ano", looked for as " ano", is not.
    std::string folded;
    for (const std::string& word : FoldedQueryWords(term)) {
        folded += ' ';
        folded += word;
    }
    return folded;
}

}  // namespace

SubjectsPanel::SubjectsPanel(QWidget* parent, Catalogue& catalogue, EditHistory& history,
                             Dialogs& dialogs, CommandRunner run)
    : BevelPanel(parent, {.outer = Bevel::Raised, .bevelWidth = 3, .singleBorder = true}),
      catalogue_(catalogue),
      history_(history),
      dialogs_(dialogs),
      run_(std::move(run)),
      model_(new CountedListModel(this, QStringLiteral("Subject"))) {
    setObjectName(QStringLiteral("subjectspanel"));
    setGeometry(170, 60, 480, 480);

    heading = CentredLabel(this, {14, 12, 452, 16}, QStringLiteral("Subjects"));
    heading->setFont(PixelFont(13, true));
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setGeometry(16, 40, 44, 22);
    filter = new QLineEdit(this);
    filter->setGeometry(62, 38, 250, 26);
    // The buddy is what takes the focus when the label's Alt+F is pressed; a label cannot take it
    // itself.
    filterLabel->setBuddy(filter);
    onlyVariants = new QCheckBox(QStringLiteral("&Only likely variants"), this);
    onlyVariants->setGeometry(324, 40, 144, 22);
    subjectList = CountedList(this, {16, 74, 448, 200}, model_);
    shownCount = new QLabel(this);
    shownCount->setGeometry(16, 278, 448, 18);
    auto* articlesLabel = new QLabel(QStringLiteral("&Articles of the subject:"), this);
    articlesLabel->setGeometry(16, 300, 448, 18);
    articleList = new QListWidget(this);
    articleList->setGeometry(16, 320, 448, 70);
    articlesLabel->setBuddy(articleList);
    references = new QLabel(this);
    references->setGeometry(16, 394, 448, 30);
    references->setWordWrap(true);
    references->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mergeButton = new QPushButton(QStringLiteral("&Merge..."), this);
    mergeButton->setGeometry(16, 432, 100, 30);
    seeFromButton = new QPushButton(QStringLiteral("&See From..."), this);
    seeFromButton->setGeometry(126, 432, 110, 30);
    seeAlsoButton = new QPushButton(QStringLiteral("See &Also"), this);
    seeAlsoButton->setGeometry(246, 432, 100, 30);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setGeometry(384, 432, 80, 30);
    // Each call sets only one pair, so the chain has to run in order from the filter to Close.
    setTabOrder(filter, onlyVariants);
    setTabOrder(onlyVariants, subjectList);
    setTabOrder(subjectList, articleList);
    setTabOrder(articleList, mergeButton);
    setTabOrder(mergeButton, seeFromButton);
    setTabOrder(seeFromButton, seeAlsoButton);
    setTabOrder(seeAlsoButton, closeButton);

    connect(filter, &QLineEdit::textChanged, this, [this] { run_([this] { ShowSubjects(); }); });
    // Enter in the filter moves on to the list, so that a subject can be chosen without the mouse.
    connect(filter, &QLineEdit::returnPressed, this,
            [this] { subjectList->setFocus(Qt::OtherFocusReason); });
    connect(onlyVariants, &QCheckBox::toggled, this, [this] { run_([this] { ShowSubjects(); }); });
    // Tied to the selection model the view has at this moment. Giving the view another model would
    // replace it and leave this connection behind, so ShowSubjects refills model_ instead.
    connect(subjectList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { run_([this] { ShowCurrentTerm(); }); });
    connect(mergeButton, &QPushButton::clicked, this, [this] { run_([this] { MergeClick(); }); });
    connect(seeFromButton, &QPushButton::clicked, this,
            [this] { run_([this] { SeeFromClick(); }); });
    connect(seeAlsoButton, &QPushButton::clicked, this,
            [this] { run_([this] { SeeAlsoClick(); }); });
    connect(closeButton, &QPushButton::clicked, this, [this] { hide(); });
    HoldKeyboard(closeButton);

    setAccessibleName(QStringLiteral("Subjects"));
    filter->setAccessibleName(QStringLiteral("Filter the subjects"));
    filter->setAccessibleDescription(
        QStringLiteral("Words that begin words of the subject, accents and case aside"));
    // text() returns a copy, so removing the "&" here leaves the check box's own shortcut alone.
    onlyVariants->setAccessibleName(onlyVariants->text().remove(QLatin1Char('&')));
    subjectList->setAccessibleName(QStringLiteral("Subjects and their articles"));
    shownCount->setAccessibleName(QStringLiteral("Subjects shown"));
    articleList->setAccessibleName(QStringLiteral("Articles of the current subject"));
    references->setAccessibleName(QStringLiteral("References of the current subject"));
    mergeButton->setAccessibleDescription(
        QStringLiteral("Gives every article of the selected subjects the term you keep"));
    seeFromButton->setAccessibleDescription(
        QStringLiteral("Makes a term you type lead to the current subject"));
    seeAlsoButton->setAccessibleDescription(
        QStringLiteral("Makes each selected subject refer to the others"));
    hide();
    // Each control is found by the name of its member (the tests, the screenshot tour).
    NameControls({{heading, "heading"},
                  {filter, "filter"},
                  {onlyVariants, "onlyVariants"},
                  {subjectList, "subjectList"},
                  {shownCount, "shownCount"},
                  {articleList, "articleList"},
                  {references, "references"},
                  {mergeButton, "mergeButton"},
                  {seeFromButton, "seeFromButton"},
                  {seeAlsoButton, "seeAlsoButton"},
                  {closeButton, "closeButton"}});
}

SubjectsPanel::~SubjectsPanel() = default;

// Reads the subjects afresh each time, which is why a hidden panel need not follow changes. The
// filter text and the check box are not reset and still apply from the last time.
void SubjectsPanel::Open() {
    move(170, 60);
    show();
    raise();
    run_([this] { ReadSubjects(); });
    filter->setFocus(Qt::OtherFocusReason);
}

// Reads again only when the table version or the state of the details differs from what the last
// ReadSubjects noted, so calling it without a change keeps the current row and selection.
void SubjectsPanel::FollowTables() {
    if (isVisible() && (readTables_ != catalogue_.TablesVersion() ||
                        readDetails_ != DetailsStateOf(catalogue_.File().Path()))) {
        ReadSubjects();
    }
}

void SubjectsPanel::ReadSubjects() {
    // Both marks are taken before the data is read: a change that comes in between then still
    // differs from the mark, and the next FollowTables reads again instead of missing it.
    readTables_ = catalogue_.TablesVersion();
    readDetails_ = catalogue_.File().IsNamed() ? DetailsStateOf(catalogue_.File().Path()) : "";
    model_->Show({}, {}, {});  // nothing shown reads the terms while they change
    // A catalogue without a name has no path to find details by: details_ stays null, terms_ is
    // empty and the panel shows "0 of 0 subjects".
    details_ = catalogue_.File().IsNamed()
                   ? CatalogueDetails::Of(catalogue_.File().Path(), catalogue_.Articles())
                   : nullptr;
    terms_ = details_ ? FiledSubjects(*details_) : std::vector<SubjectCount>{};
    // Worked out from terms_ and so renewed with it, as are the folded texts below, where
    // foldedTerms_[n] belongs to terms_[n].
    variants_ = FindSubjectVariants(terms_);
    foldedTerms_.clear();
    for (const SubjectCount& term : terms_) {
        foldedTerms_.push_back(FoldedForFilter(term.first));
    }
    ShowSubjects();
}

// Rebuilds the rows from the terms already read, without going back to the catalogue, so it can
// run at each key typed in the filter.
void SubjectsPanel::ShowSubjects() {
    std::vector<std::string> words = FoldedQueryWords(filter->text().toStdString());
    for (std::string& word : words) {
        // The blank in front matches the one FoldedForFilter puts before each word and ties the
        // match to the start of a word.
        word.insert(word.begin(), ' ');
    }
    // Every filter word must be found, in any order: "pia so" passes " solo piano". With no words
    // all_of is true, so an empty filter passes every term.
    const auto passes = [&](std::size_t term) {
        return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
            return foldedTerms_[term].find(word) != std::string::npos;
        });
    };
    std::vector<CountedListModel::Row> rows =
        RowsShown(terms_.size(), variants_, onlyVariants->isChecked(), passes);
    // Counted before the move below, after which the size of rows can no longer be relied on.
    const std::size_t shown = rows.size();
    // The two functions look a term up in terms_ by index whenever they are called, so terms_ must
    // not change while rows are shown; ReadSubjects empties the model first for that reason.
    model_->Show(
        std::move(rows),
        [this](std::size_t term) { return QString::fromStdString(terms_[term].first); },
        [this](std::size_t term) { return qlonglong{terms_[term].second}; });
    subjectList->setColumnHidden(CountedListModel::Group, !onlyVariants->isChecked());
    shownCount->setText(onlyVariants->isChecked()
                            ? QStringLiteral("%1 subjects in groups of likely variants").arg(shown)
                            : QStringLiteral("%1 of %2 subjects").arg(shown).arg(terms_.size()));
    if (shown > 0) {
        subjectList->setCurrentIndex(model_->index(0, CountedListModel::Name));
    }
    // Called outright because currentRowChanged may not come: with no rows nothing is made
    // current, and the articles of the previous subject would stay on show.
    ShowCurrentTerm();
}

// Clears both parts before anything else, so that without a current row or details they are left
// blank.
void SubjectsPanel::ShowCurrentTerm() {
    articleList->clear();
    references->clear();
    const QModelIndex current = subjectList->currentIndex();
    if (!current.isValid() || !details_) {
        return;
    }
    // A row number is not a term number once the list is filtered: if the rows show terms 1 and 4,
    // row 1 stands for term 4.
    const std::string& term = terms_[model_->EntryAt(current.row())].first;
    const ArticleTables& tables = catalogue_.Articles();
    for (const std::int32_t record : details_->RecordsWithSubject(term)) {
        const WholeArticle article = WholeArticleOf(tables, record, details_.get());
        QString line = QString::fromStdString(article.title);
        // A line reads title, dash, authors, comma, issue; without authors the title is followed
        // directly by the comma and the issue.
        if (!article.authors.empty()) {
            line +=
                QStringLiteral(" \u2014 ") + QString::fromStdString(SpokenAuthors(article.authors));
        }
        line += QStringLiteral(", ") + ToDisplayText(IssueLabel(tables, record));
        articleList->addItem(line);
    }
    QStringList seeAlso;
    QStringList ledFrom;
    const SubjectReferences all = details_->References();
    // Only pairs that start at this term are listed, so for two subjects to show each other a pair
    // is needed each way, which is what SeeAlsoClick asks for.
    for (const auto& [from, to] : all.seeAlso) {
        if (from == term) {
            seeAlso << QString::fromStdString(to);
        }
    }
    // Read the other way round: the term is looked for as the target, and the terms that lead to
    // it are collected.
    for (const auto& [unused, used] : all.see) {
        if (used == term) {
            ledFrom << QString::fromStdString(unused);
        }
    }
    QString text;
    if (!seeAlso.isEmpty()) {
        text = QStringLiteral("See also: ") + seeAlso.join(QStringLiteral("; "));
    }
    // With both kinds present the text reads like "See also: Harp; Organ. Led to from:
    // Pianoforte"; the full stop is added only when the first part is there.
    if (!ledFrom.isEmpty()) {
        text += (text.isEmpty() ? QString() : QStringLiteral(". ")) +
                QStringLiteral("Led to from: ") + ledFrom.join(QStringLiteral("; "));
    }
    references->setText(text);
}

// Gives indices into terms_, not row numbers.
std::vector<std::size_t> SubjectsPanel::SelectedTerms() const {
    return model_->SelectedEntries(*subjectList->selectionModel());
}

void SubjectsPanel::MergeClick() {
    const std::vector<std::size_t> selected = SelectedTerms();
    if (selected.size() < 2) {
        dialogs_.PlainMessage("Select two or more subjects that are one to merge them.");
        return;
    }
    std::vector<std::string> choices;
    choices.reserve(selected.size());
    for (const std::size_t term : selected) {
        // Gives "Harp (1 article)" or "Organ (12 articles)", so that the user can see how much
        // each term is used. The choices keep the order of selected, on which the index returned
        // depends.
        choices.push_back(terms_[term].first + " (" + std::to_string(terms_[term].second) +
                          (terms_[term].second == 1 ? " article)" : " articles)"));
    }
    // ChooseOneText rather than ChooseOne, because the terms are UTF-8.
    const std::optional<std::size_t> kept = dialogs_.ChooseOneText(
        "Merge Subjects",
        "Keep which term? Every article of the other subjects selected is given it.", choices);
    if (!kept) {
        return;
    }
    // kept is a position in selected, not in terms_: with terms 4, 7 and 9 selected and kept 1,
    // term 7 stays and terms 4 and 9 are renamed to it.
    std::vector<std::string> others;
    for (std::size_t n = 0; n < selected.size(); ++n) {
        if (n != *kept) {
            others.push_back(terms_[selected[n]].first);
        }
    }
    // Handed the edit history along with the catalogue, unlike the reference edits below.
    RenameSubjects(catalogue_, history_, others, terms_[selected[*kept]].first);
    ReadSubjects();
}

// Works on the current row alone, however many subjects are selected, whereas Merge and See Also
// take the whole selection.
void SubjectsPanel::SeeFromClick() {
    const QModelIndex current = subjectList->currentIndex();
    if (!current.isValid()) {
        dialogs_.PlainMessage("Choose the subject a term is to lead to.");
        return;
    }
    const std::string used = terms_[model_->EntryAt(current.row())].first;
    // The question goes through ToDisplayText in the dialog, which expects the catalogue's
    // encoding, while the term in it is UTF-8; hence the conversion of the whole sentence first.
    const std::optional<std::string> typed =
        dialogs_.AskText("See From", CatalogueFromUtf8("Which term, given to no article, is to "
                                                       "lead to \"" +
                                                       used + "\"?"));
    // Cancel and an empty answer both end here with nothing added.
    if (!typed || typed->empty()) {
        return;
    }
    AddSee(catalogue_, *typed, used);
    ReadSubjects();
}

void SubjectsPanel::SeeAlsoClick() {
    const std::vector<std::size_t> selected = SelectedTerms();
    if (selected.size() < 2) {
        dialogs_.PlainMessage("Select two or more subjects that are to refer to one another.");
        return;
    }
    // Goes through every ordered pair of different terms, so each subject refers to all the
    // others: three selected subjects make six calls, two make two.
    for (const std::size_t a : selected) {
        for (const std::size_t b : selected) {
            if (a != b) {
                AddSeeAlso(catalogue_, terms_[a].first, terms_[b].first);
            }
        }
    }
    // Read once after both loops, because a new reading inside them would replace the terms that
    // the selected indices point to.
    ReadSubjects();
}

}  // namespace kwo
