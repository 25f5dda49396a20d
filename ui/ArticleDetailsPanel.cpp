/*
 * Edits the details of one article in a form: Open loads them into the boxes, Typed reads the
 * boxes back, and SaveClick stores the result through SaveDetails. Beside this runs the vocabulary
 * of subjects, read by ReadVocabulary and shared by the completer, the suggestions and the
 * question about new terms. The vectors vocabulary_ and vocabularyWords_ run in step, index by
 * index, and the completer's model holds the same terms for display. Signals of the title and
 * subject boxes keep suggested_ current, so code that sets those texts also sets off
 * ShowSuggestions. The vocabulary therefore has to be ready before the boxes are filled.
 */
#include "ui/ArticleDetailsPanel.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QStringListModel>
#include <algorithm>
#include <unordered_set>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/editing/ArticleDetailsEdit.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/output/SubjectList.h"
#include "catalogue/text/Windows1252.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"
#include "unicode/QueryFolding.h"

namespace kwo {
namespace {

QString Shown(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

std::string Typed(const QString& text) {
    return text.trimmed().toStdString();
}

// "Family, Given" for a person, the name alone for an organisation.
QString AuthorLine(const DetailsAuthor& author) {
    // A person without given names gets no comma either, so the line never ends in a bare ", ".
    return author.organisation || author.given.empty()
               ? Shown(author.family)
               : Shown(author.family) + QStringLiteral(", ") + Shown(author.given);
}

DetailsAuthor AuthorOfLine(const QString& line) {
    // The first comma divides the line, and later ones stay with the given names: "Smith, John,
    // Jr." gives the family "Smith" and the given names "John, Jr.". A line with no comma is an
    // organisation, its whole text going into the family field. The given names come first in the
    // braces, the reverse of the line's order.
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0) {
        return {"", Typed(line), true};
    }
    return {Typed(line.mid(comma + 1)), Typed(line.left(comma)), false};
}

}  // namespace

// The catalogue, the history and the dialogs are held by reference and must outlive the panel.
// Both run and saved are called without a test for being empty, and an empty std::function throws
// when called, so the caller has to supply both.
ArticleDetailsPanel::ArticleDetailsPanel(QWidget* parent, Catalogue& catalogue,
                                         EditHistory& history, Dialogs& dialogs, CommandRunner run,
                                         Saved saved)
    : BevelPanel(parent, {.outer = Bevel::Raised, .bevelWidth = 3, .singleBorder = true}),
      catalogue_(catalogue),
      history_(history),
      dialogs_(dialogs),
      completer_(new QCompleter(this)),
      run_(std::move(run)),
      saved_(std::move(saved)) {
    setObjectName(QStringLiteral("articledetailspanel"));
    setGeometry(150, 30, 520, 620);

    heading = CentredLabel(this, {14, 12, 492, 16}, QStringLiteral("Article Details"));
    heading->setFont(PixelFont(13, true));
    articleLabel = new QLabel(this);
    articleLabel->setGeometry(16, 34, 488, 18);
    // Puts a caption to the left of a box and makes the box its buddy, so that the caption's Alt
    // key moves the focus there. The caption sits 3 pixels lower to line up with the text inside
    // the box.
    const auto labelled = [this](const QString& caption, int y, QWidget* box, int height) {
        auto* label = new QLabel(caption, this);
        label->setGeometry(16, y + 3, 96, 20);
        label->setBuddy(box);
        box->setGeometry(114, y, 390, height);
    };
    wholeTitleEdit = new QLineEdit(this);
    wholeTitleEdit->setMaxLength(static_cast<int>(LongestWholeTitle));
    labelled(QStringLiteral("Whole &title:"), 60, wholeTitleEdit, 26);
    authorsEdit = new QPlainTextEdit(this);
    // Tab would otherwise be typed into the text, and the keyboard could not move on to the next
    // box with it.
    authorsEdit->setTabChangesFocus(true);
    labelled(QStringLiteral("&Authors:"), 94, authorsEdit, 96);
    auto* authorsHint = new QLabel(QStringLiteral("One a line: Family, Given; an organisation "
                                                  "without a comma. The first is the entry's."),
                                   this);
    authorsHint->setGeometry(114, 192, 390, 30);
    authorsHint->setFont(PixelFont(11));
    authorsHint->setWordWrap(true);
    lastPageEdit = new QLineEdit(this);
    lastPageEdit->setMaxLength(9);
    labelled(QStringLiteral("&Last page:"), 228, lastPageEdit, 26);
    lastPageEdit->setFixedWidth(80);
    subjectsEdit = new QLineEdit(this);
    labelled(QStringLiteral("&Subjects:"), 262, subjectsEdit, 26);
    suggestedLabel = new QLabel(this);
    suggestedLabel->setGeometry(114, 291, 290, 24);
    suggestedLabel->setFont(PixelFont(11));
    suggestedLabel->setWordWrap(true);
    addSuggestedButton = new QPushButton(QStringLiteral("Add Su&ggested"), this);
    addSuggestedButton->setGeometry(408, 291, 96, 24);
    addSuggestedButton->setEnabled(false);
    doiEdit = new QLineEdit(this);
    labelled(QStringLiteral("&DOI:"), 322, doiEdit, 26);
    urlEdit = new QLineEdit(this);
    labelled(QStringLiteral("&Web address:"), 356, urlEdit, 26);
    abstractEdit = new QPlainTextEdit(this);
    abstractEdit->setTabChangesFocus(true);
    labelled(QStringLiteral("A&bstract:"), 390, abstractEdit, 166);
    // The completer is attached by setWidget and not by the line edit's own setCompleter, which
    // would match and replace the whole text. Here only the subject after the last ";" is
    // completed, so CompleteSubject sets the prefix and TakeCompletion puts the chosen term in.
    completer_->setWidget(subjectsEdit);
    // ReadVocabulary and SaveClick cast the completer's model to QStringListModel without a check,
    // so a model of another type here means changing them too.
    completer_->setModel(new QStringListModel(completer_));
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setFilterMode(Qt::MatchContains);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    saveButton = new QPushButton(QStringLiteral("Sa&ve"), this);
    saveButton->setGeometry(314, 570, 90, 30);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setGeometry(414, 570, 90, 30);

    // Saving goes through run_, which is handed the work as a function; the other buttons act
    // directly.
    connect(saveButton, &QPushButton::clicked, this, [this] { run_([this] { SaveClick(); }); });
    connect(addSuggestedButton, &QPushButton::clicked, this, [this] { AddSuggestedClick(); });
    // textEdited comes only from the user's typing, so text set by Fill or TakeCompletion does not
    // open the popup. textChanged comes from both, which keeps the suggestions in step with text
    // set by code as well.
    connect(subjectsEdit, &QLineEdit::textEdited, this, [this] { CompleteSubject(); });
    connect(subjectsEdit, &QLineEdit::textChanged, this, [this] { ShowSuggestions(); });
    connect(wholeTitleEdit, &QLineEdit::textChanged, this, [this] { ShowSuggestions(); });
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& term) { TakeCompletion(term); });
    connect(closeButton, &QPushButton::clicked, this, [this] { hide(); });
    HoldKeyboard(closeButton);

    // A screen reader names each box after its label, and says what a list of them holds.
    setAccessibleName(QStringLiteral("Article details"));
    articleLabel->setAccessibleName(QStringLiteral("The article"));
    wholeTitleEdit->setAccessibleName(QStringLiteral("Whole title"));
    authorsEdit->setAccessibleName(QStringLiteral("Authors"));
    authorsEdit->setAccessibleDescription(
        QStringLiteral("One a line, family name, comma, given names; an organisation without a "
                       "comma. The first is the entry's author."));
    lastPageEdit->setAccessibleName(QStringLiteral("Last page"));
    subjectsEdit->setAccessibleName(QStringLiteral("Subjects"));
    subjectsEdit->setAccessibleDescription(
        QStringLiteral("Separated by semicolons; the subjects of the catalogue are offered as you "
                       "type"));
    suggestedLabel->setAccessibleName(QStringLiteral("Subjects suggested by the title"));
    addSuggestedButton->setAccessibleDescription(
        QStringLiteral("Adds the subjects suggested by the title"));
    doiEdit->setAccessibleName(QStringLiteral("DOI"));
    urlEdit->setAccessibleName(QStringLiteral("Web address"));
    abstractEdit->setAccessibleName(QStringLiteral("Abstract"));
    // The panel stays hidden until Open shows it. The Close button also only hides it and saves
    // nothing.
    hide();
    // Each control is found by the name of its member (the tests, the screenshot tour).
    NameControls({{heading, "heading"},
                  {articleLabel, "articleLabel"},
                  {wholeTitleEdit, "wholeTitleEdit"},
                  {authorsEdit, "authorsEdit"},
                  {lastPageEdit, "lastPageEdit"},
                  {subjectsEdit, "subjectsEdit"},
                  {suggestedLabel, "suggestedLabel"},
                  {addSuggestedButton, "addSuggestedButton"},
                  {doiEdit, "doiEdit"},
                  {urlEdit, "urlEdit"},
                  {abstractEdit, "abstractEdit"},
                  {saveButton, "saveButton"},
                  {closeButton, "closeButton"}});
}

void ArticleDetailsPanel::Open(std::int32_t record) {
    const ArticleTables& tables = catalogue_.Articles();
    // Records count from 1, and 0 in record_ stands for none. A number out of range leaves the
    // panel as it was, shown or hidden, with its former record.
    if (record < 1 || record > tables.ArticleCount) {
        return;
    }
    record_ = record;
    const std::array<std::string, 5> row = RowText(tables, record, record);
    articleLabel->setText(ToDisplayText(row[1]) + QStringLiteral(" - ") + ToDisplayText(row[2]) +
                          QStringLiteral(", ") + ToDisplayText(row[4]) + QStringLiteral(", page ") +
                          ToDisplayText(row[3]));
    // An article without details starts from an empty set, which the steps below fill from the
    // record. These values only reach the boxes; nothing is stored before a save.
    ArticleDetails shown = DetailsOfRecord(catalogue_, record).value_or(ArticleDetails{});
    // The record's own title and author stand where the details hold no more of them.
    if (shown.title.empty()) {
        shown.title = ToDisplayText(tables.Titles(static_cast<std::size_t>(record))).toStdString();
    }
    // A record without a surname gives no author at all, and the box stays empty. One with a
    // surname but no forename is taken for an organisation, so that its line has no comma and
    // reads back the same way.
    if (shown.authors.empty() && !tables.Surnames(static_cast<std::size_t>(record)).empty()) {
        const std::string forename =
            ToDisplayText(tables.Forenames(static_cast<std::size_t>(record))).toStdString();
        shown.authors.push_back(
            {forename,
             ToDisplayText(tables.Surnames(static_cast<std::size_t>(record))).toStdString(),
             forename.empty()});
    }
    // Comes before Fill, whose changes to the title and the subjects call ShowSuggestions, which
    // looks through the vocabulary.
    ReadVocabulary();
    Fill(shown);
    // Each opening puts the panel back in its first place and above its sibling widgets, wherever
    // it was before.
    move(150, 30);
    show();
    raise();
    wholeTitleEdit->setFocus(Qt::OtherFocusReason);
}

void ArticleDetailsPanel::Fill(const ArticleDetails& details) {
    wholeTitleEdit->setText(Shown(details.title));
    QStringList lines;
    for (const DetailsAuthor& author : details.authors) {
        lines << AuthorLine(author);
    }
    authorsEdit->setPlainText(lines.join(QLatin1Char('\n')));
    lastPageEdit->setText(Shown(details.lastPage));
    QStringList subjects;
    for (const std::string& subject : details.subjects) {
        subjects << Shown(subject);
    }
    // The separator matches the split in Typed: "Maps; Dams" comes apart as "Maps" and " Dams",
    // and trimming removes the space. A ";" inside a subject would divide it in two.
    subjectsEdit->setText(subjects.join(QStringLiteral("; ")));
    doiEdit->setText(Shown(details.doi));
    urlEdit->setText(Shown(details.url));
    abstractEdit->setPlainText(Shown(details.abstract));
}

ArticleDetails ArticleDetailsPanel::Typed() const {
    ArticleDetails details;
    // The member function hides the free function of the same name, hence the kwo:: before each
    // call.
    details.title = kwo::Typed(wholeTitleEdit->text());
    for (const QString& line : authorsEdit->toPlainText().split(QLatin1Char('\n'))) {
        // Blank lines are skipped, so a line break at the end adds no nameless author. The
        // subjects below are treated alike, which allows the "; " that TakeCompletion leaves at
        // the end.
        if (!line.trimmed().isEmpty()) {
            details.authors.push_back(AuthorOfLine(line));
        }
    }
    details.lastPage = kwo::Typed(lastPageEdit->text());
    for (const QString& subject : subjectsEdit->text().split(QLatin1Char(';'))) {
        if (!subject.trimmed().isEmpty()) {
            details.subjects.push_back(kwo::Typed(subject));
        }
    }
    details.doi = kwo::Typed(doiEdit->text());
    details.url = kwo::Typed(urlEdit->text());
    // Only the ends are trimmed; line breaks within the abstract are kept.
    details.abstract = abstractEdit->toPlainText().trimmed().toStdString();
    return details;
}

std::string ArticleDetailsPanel::VocabularyState() const {
    // Joins the version of the loaded tables and the state of the details into one string, so that
    // a change to either makes it differ. A catalogue without a file name has no state and gives
    // an empty string.
    return catalogue_.File().IsNamed() ? std::to_string(catalogue_.TablesVersion()) + " " +
                                             DetailsStateOf(catalogue_.File().Path())
                                       : std::string();
}

void ArticleDetailsPanel::ReadVocabulary() {
    // An empty state never counts as current: it means either that nothing was read yet or that
    // the catalogue has no name. In the second case the lists are emptied again at each opening,
    // which costs little as there are no details to read.
    if (!vocabularyRead_.empty() && vocabularyRead_ == VocabularyState()) {
        return;
    }
    // Taken before the read, so that a change made while it runs shows as a difference the next
    // time. The lists are cleared even when no details are found, or the terms of an earlier
    // catalogue would still be offered.
    vocabularyRead_ = VocabularyState();
    vocabulary_.clear();
    vocabularyWords_.clear();
    leadingTerms_.clear();
    const std::unique_ptr<CatalogueDetails> details =
        catalogue_.File().IsNamed()
            ? CatalogueDetails::Of(catalogue_.File().Path(), catalogue_.Articles())
            : nullptr;
    QStringList terms;
    if (details) {
        for (SubjectCount& term : FiledSubjects(*details)) {
            terms << Shown(term.first);
            // The words are folded before the next line moves the term's text away. Both vectors
            // grow together, since ShowSuggestions uses one index for the two.
            vocabularyWords_.push_back(FoldedQueryWords(term.first));
            vocabulary_.push_back(std::move(term.first));
        }
        for (const auto& [term, used] : details->References().see) {
            leadingTerms_.push_back(term);
        }
    }
    static_cast<QStringListModel*>(completer_->model())->setStringList(terms);
}

// The subject being typed, after the last ";", offered from the vocabulary.
void ArticleDetailsPanel::CompleteSubject() {
    const QString text = subjectsEdit->text();
    // With no ";" lastIndexOf gives -1, and adding 1 makes mid start at 0, the whole text. In
    // "Maps; Sur" the separator is at 4, so the text from 5 on is trimmed to "Sur".
    const QString typing = text.mid(text.lastIndexOf(QLatin1Char(';')) + 1).trimmed();
    // An empty prefix would match every term, so after a ";" the popup is closed until something
    // is typed.
    if (typing.isEmpty()) {
        completer_->popup()->hide();
        return;
    }
    completer_->setCompletionPrefix(typing);
    if (completer_->completionCount() == 0) {
        completer_->popup()->hide();
        return;
    }
    completer_->complete();
}

void ArticleDetailsPanel::TakeCompletion(const QString& term) {
    const QString text = subjectsEdit->text();
    const qsizetype separator = text.lastIndexOf(QLatin1Char(';'));
    // Replaces what was typed after the last ";" and leaves the text ready for another subject:
    // "Maps; Sur" with "Surveying" chosen becomes "Maps; Surveying; ". Without a separator the
    // term replaces the whole text.
    subjectsEdit->setText(
        (separator < 0 ? QString() : text.left(separator + 1) + QLatin1Char(' ')) + term +
        QStringLiteral("; "));
}

// The terms of the vocabulary whose every word stands in the title, not given yet.
void ArticleDetailsPanel::ShowSuggestions() {
    suggested_.clear();
    // Title and terms are folded by the same function, so their words can be compared as they are.
    // The set is built once a call, as each word of the vocabulary may be looked up in it.
    const std::vector<std::string> words = FoldedQueryWords(kwo::Typed(wholeTitleEdit->text()));
    const std::unordered_set<std::string> inTitle(words.begin(), words.end());
    const std::vector<std::string> given = Typed().subjects;
    for (std::size_t n = 0; n < vocabulary_.size(); ++n) {
        const std::vector<std::string>& termWords = vocabularyWords_[n];
        // A term that folds to no words is left out first, because all_of is true for an empty
        // range and would offer it for every title. A term of two words needs both in the title,
        // in any order. Subjects already given are compared by their exact text.
        if (!termWords.empty() &&
            std::all_of(termWords.begin(), termWords.end(),
                        [&](const std::string& word) { return inTitle.contains(word); }) &&
            std::find(given.begin(), given.end(), vocabulary_[n]) == given.end()) {
            suggested_.push_back(vocabulary_[n]);
        }
    }
    QStringList shown;
    for (const std::string& term : suggested_) {
        shown << Shown(term);
    }
    suggestedLabel->setText(shown.isEmpty()
                                ? QString()
                                : QStringLiteral("Suggested: ") + shown.join(QStringLiteral("; ")));
    addSuggestedButton->setEnabled(!suggested_.empty());
}

void ArticleDetailsPanel::AddSuggestedClick() {
    QString text = subjectsEdit->text().trimmed();
    // The text is built apart and set once after the loop. Setting it calls ShowSuggestions, which
    // clears suggested_, the very list being walked here. "Maps" with "Rivers" and "Dams"
    // suggested becomes "Maps; Rivers; Dams"; a ";" already at the end is not doubled.
    for (const std::string& term : suggested_) {
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(';'))) {
            text += QLatin1Char(';');
        }
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + Shown(term);
    }
    subjectsEdit->setText(text);
    subjectsEdit->setFocus(Qt::OtherFocusReason);
}

bool ArticleDetailsPanel::NewTermsMeant(const std::vector<std::string>& subjects) {
    // Three things spare the question: a term of the vocabulary spelled exactly so, a leading term
    // in upper or lower case, or an earlier yes. Case counts for the vocabulary, so "maps" is
    // asked about where only "Maps" is filed.
    const auto known = [this](const std::string& term) {
        const auto same = [&term](const std::string& other) {
            return QString::fromStdString(other).compare(QString::fromStdString(term),
                                                         Qt::CaseInsensitive) == 0;
        };
        return std::find(vocabulary_.begin(), vocabulary_.end(), term) != vocabulary_.end() ||
               std::any_of(leadingTerms_.begin(), leadingTerms_.end(), same) ||
               newTermsMeant_.contains(term);
    };
    for (const std::string& term : subjects) {
        if (known(term)) {
            continue;
        }
        if (!dialogs_.ConfirmQuestion(CatalogueFromUtf8(
                "\"" + term + "\" is not a subject of any article yet. Add it to the subjects?"))) {
            // One no ends the whole check, and SaveClick then returns with nothing stored and the
            // boxes as typed. Terms agreed to before it stay in newTermsMeant_ and are not asked
            // about at the next try.
            subjectsEdit->setFocus(Qt::OtherFocusReason);
            return false;
        }
        newTermsMeant_.insert(term);
    }
    return true;
}

void ArticleDetailsPanel::SaveClick() {
    if (record_ == 0) {
        return;
    }
    ArticleDetails details = Typed();
    if (!NewTermsMeant(details.subjects)) {
        return;
    }
    const ArticleRecord& record = catalogue_.Articles().Records[static_cast<std::size_t>(record_)];
    // What the record holds whole, the details need not hold again.
    const std::optional<ArticleDetails> kept = DetailsAfterSave(
        details, details.title,
        details.authors.empty() ? std::string() : details.authors.front().given,
        details.authors.empty() ? std::string() : details.authors.front().family, record);
    if (kept) {
        details = *kept;
    }
    SaveDetails(catalogue_, history_, record_, details);
    // The terms it brought join the vocabulary without a read of it all.
    QStringList terms = static_cast<QStringListModel*>(completer_->model())->stringList();
    for (const std::string& term : details.subjects) {
        // Leading terms stay out of the vocabulary, which ShowSuggestions and the completer draw
        // on. A new term goes into both vectors and the model's list, to keep the three in step.
        if (std::find(vocabulary_.begin(), vocabulary_.end(), term) == vocabulary_.end() &&
            std::find(leadingTerms_.begin(), leadingTerms_.end(), term) == leadingTerms_.end()) {
            vocabulary_.push_back(term);
            vocabularyWords_.push_back(FoldedQueryWords(term));
            terms << Shown(term);
        }
    }
    static_cast<QStringListModel*>(completer_->model())->setStringList(terms);
    // Taken after SaveDetails, so that it covers the change just made; with the older state the
    // next opening would read the whole vocabulary again.
    vocabularyRead_ = VocabularyState();
    // Called by hand, because the vocabulary may have grown while neither box changed its text and
    // so sent no signal.
    ShowSuggestions();
    // Comes last, when the panel's own lists are up to date, and is not reached when the user
    // declines a new term.
    saved_();
}

}  // namespace kwo
