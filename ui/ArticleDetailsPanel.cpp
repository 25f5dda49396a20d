#include "ui/ArticleDetailsPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/editing/ArticleDetailsEdit.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "ui/Fonts.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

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
    return author.organisation || author.given.empty()
               ? Shown(author.family)
               : Shown(author.family) + QStringLiteral(", ") + Shown(author.given);
}

DetailsAuthor AuthorOfLine(const QString& line) {
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0) {
        return {"", Typed(line), true};
    }
    return {Typed(line.mid(comma + 1)), Typed(line.left(comma)), false};
}

}  // namespace

ArticleDetailsPanel::ArticleDetailsPanel(QWidget* parent, Catalogue& catalogue,
                                         EditHistory& history, CommandRunner run, Saved saved)
    : BevelPanel(parent, {.outer = Bevel::Raised, .bevelWidth = 3, .singleBorder = true}),
      catalogue_(catalogue),
      history_(history),
      run_(std::move(run)),
      saved_(std::move(saved)) {
    setObjectName(QStringLiteral("articledetailspanel"));
    setGeometry(150, 30, 520, 620);

    heading = CentredLabel(this, {14, 12, 492, 16}, QStringLiteral("Article Details"));
    heading->setFont(PixelFont(13, true));
    articleLabel = new QLabel(this);
    articleLabel->setGeometry(16, 34, 488, 18);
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
    doiEdit = new QLineEdit(this);
    labelled(QStringLiteral("&DOI:"), 296, doiEdit, 26);
    urlEdit = new QLineEdit(this);
    labelled(QStringLiteral("&Web address:"), 330, urlEdit, 26);
    abstractEdit = new QPlainTextEdit(this);
    abstractEdit->setTabChangesFocus(true);
    labelled(QStringLiteral("A&bstract:"), 364, abstractEdit, 190);
    saveButton = new QPushButton(QStringLiteral("Sa&ve"), this);
    saveButton->setGeometry(314, 570, 90, 30);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setGeometry(414, 570, 90, 30);

    connect(saveButton, &QPushButton::clicked, this, [this] { run_([this] { SaveClick(); }); });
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
    subjectsEdit->setAccessibleDescription(QStringLiteral("Separated by semicolons"));
    doiEdit->setAccessibleName(QStringLiteral("DOI"));
    urlEdit->setAccessibleName(QStringLiteral("Web address"));
    abstractEdit->setAccessibleName(QStringLiteral("Abstract"));
    hide();
    // Each control is found by the name of its member (the tests, the screenshot tour).
    NameControls({{heading, "heading"},
                  {articleLabel, "articleLabel"},
                  {wholeTitleEdit, "wholeTitleEdit"},
                  {authorsEdit, "authorsEdit"},
                  {lastPageEdit, "lastPageEdit"},
                  {subjectsEdit, "subjectsEdit"},
                  {doiEdit, "doiEdit"},
                  {urlEdit, "urlEdit"},
                  {abstractEdit, "abstractEdit"},
                  {saveButton, "saveButton"},
                  {closeButton, "closeButton"}});
}

void ArticleDetailsPanel::Open(std::int32_t record) {
    const ArticleTables& tables = catalogue_.Articles();
    if (record < 1 || record > tables.ArticleCount) {
        return;
    }
    record_ = record;
    const std::array<std::string, 5> row = RowText(tables, record, record);
    articleLabel->setText(ToDisplayText(row[1]) + QStringLiteral(" - ") + ToDisplayText(row[2]) +
                          QStringLiteral(", ") + ToDisplayText(row[4]) + QStringLiteral(", page ") +
                          ToDisplayText(row[3]));
    ArticleDetails shown = DetailsOfRecord(catalogue_, record).value_or(ArticleDetails{});
    // The record's own title and author stand where the details hold no more of them.
    if (shown.title.empty()) {
        shown.title = ToDisplayText(tables.Titles(static_cast<std::size_t>(record))).toStdString();
    }
    if (shown.authors.empty() && !tables.Surnames(static_cast<std::size_t>(record)).empty()) {
        const std::string forename =
            ToDisplayText(tables.Forenames(static_cast<std::size_t>(record))).toStdString();
        shown.authors.push_back(
            {forename,
             ToDisplayText(tables.Surnames(static_cast<std::size_t>(record))).toStdString(),
             forename.empty()});
    }
    Fill(shown);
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
    subjectsEdit->setText(subjects.join(QStringLiteral("; ")));
    doiEdit->setText(Shown(details.doi));
    urlEdit->setText(Shown(details.url));
    abstractEdit->setPlainText(Shown(details.abstract));
}

ArticleDetails ArticleDetailsPanel::Typed() const {
    ArticleDetails details;
    details.title = kwo::Typed(wholeTitleEdit->text());
    for (const QString& line : authorsEdit->toPlainText().split(QLatin1Char('\n'))) {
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
    details.abstract = abstractEdit->toPlainText().trimmed().toStdString();
    return details;
}

void ArticleDetailsPanel::SaveClick() {
    if (record_ == 0) {
        return;
    }
    ArticleDetails details = Typed();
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
    saved_();
}

}  // namespace kwo
