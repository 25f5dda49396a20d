/*
 * Walks the index and hands it out one block at a time, in printing order. Next is a state
 * machine: section_ and started_ say where it stands, and the method for the section gives its
 * next block, or none, which moves it on to the next section. The place within a section is kept
 * in cursors between calls; article_ and namePut_ serve both the authors and the subjects, and
 * each leaves them at 0 and false when it runs out. Articles with details are printed from their
 * WholeArticle, the others from the tables.
 */
#include "printing/IndexBlocks.h"

#include "catalogue/order/ArticleOrder.h"
#include "catalogue/output/Filing.h"
#include "catalogue/text/Windows1252.h"

namespace kwo::printing {
namespace {

// Only for text in the catalogue's own bytes; names, terms and whole titles go through
// QString::fromStdString instead.
QString Text(std::string_view catalogueBytes) {
    return QString::fromStdString(ShownUtf8FromCatalogue(catalogueBytes));
}

// ", p. 3" or, for a range, ", pp. 3–5".
QString PagesOf(const std::string& first, const std::string& last) {
    // An empty last page means a single page. The no-break space keeps "p." from being parted from
    // its number at a word break.
    if (last.empty()) {
        return QStringLiteral(", p.\u00A0") + QString::fromStdString(first);
    }
    return QStringLiteral(", pp.\u00A0") + QString::fromStdString(first) +
           QStringLiteral("\u2013") + QString::fromStdString(last);
}

}  // namespace

// Counts in the same units as done_: the articles under the authors, the titles, and for the
// subjects their articles and the terms themselves. Names, letters and section headings add
// nothing, so two authors with 3 and 2 articles make 5, not 7.
std::size_t IndexBlocks::Total() const {
    const IndexSections& chosen = index_.sections;
    return (chosen.titles ? index_.titles.size() : 0) +
           (chosen.authors ? index_.authorArticles.size() : 0) +
           (chosen.subjects ? index_.subjectArticles.size() + index_.subjects.size() : 0);
}

std::optional<Block> IndexBlocks::Next(bool& newPage) {
    newPage = false;
    for (;;) {
        if (section_ == Section::Done) {
            return std::nullopt;
        }
        // A section's heading takes a call of its own; a section not chosen is stepped over here
        // without giving a block or asking for a page.
        if (!started_) {
            started_ = true;
            if (!Chosen(section_)) {
                NextSection();
                continue;
            }
            // The first section put asks for no new page, whichever it is. Clearing letter_ gives
            // a section its opening letter again even where the section before ended on the same
            // one.
            newPage = sectionsPut_++ > 0;
            letter_.clear();
            return Block{Block::Kind::Section, NameOf(section_), {}};
        }
        std::optional<Block> block = section_ == Section::Authors  ? NextOfAuthors()
                                     : section_ == Section::Titles ? NextOfTitles()
                                                                   : NextOfSubjects();
        if (block) {
            return block;
        }
        NextSection();
    }
}

bool IndexBlocks::Chosen(Section section) const {
    const IndexSections& chosen = index_.sections;
    switch (section) {
        case Section::Authors:
            return chosen.authors;
        case Section::Titles:
            return chosen.titles;
        case Section::Subjects:
            // Subjects without a single term get no heading and no page; authors and titles are
            // headed whenever they are chosen.
            return chosen.subjects && !index_.subjects.empty();
        case Section::Done:
            break;
    }
    return false;
}

QString IndexBlocks::NameOf(Section section) {
    return section == Section::Authors  ? QStringLiteral("Authors")
           : section == Section::Titles ? QStringLiteral("Titles")
                                        : QStringLiteral("Subjects");
}

void IndexBlocks::NextSection() {
    // Relies on the order of Section, with Done last. Next returns at Done, so this cannot step
    // past it.
    section_ = static_cast<Section>(static_cast<int>(section_) + 1);
    started_ = false;
}

// Gives a heading only when the letter changes, and remembers it. The caller can thus return the
// heading without moving its cursor: on the next call the same entry gets no heading and is given
// itself.
std::optional<Block> IndexBlocks::LetterFor(const std::string& key, const QString& entry) {
    const std::string letter = FilingLetter(key);
    if (letter == letter_) {
        return std::nullopt;
    }
    letter_ = letter;
    return Block{Block::Kind::Letter, QString::fromStdString(letter), entry};
}

// The article as it is printed: its whole title and every author where it has details.
std::optional<WholeArticle> IndexBlocks::WholeOf(std::int32_t record) const {
    if (index_.details == nullptr || !index_.details->Has(record)) {
        return std::nullopt;
    }
    return WholeArticleOf(tables_, record, index_.details);
}

// Title, issue label, page: what an article is known by under its author.
QString IndexBlocks::Article(std::int32_t record) const {
    const auto n = static_cast<std::size_t>(record);
    if (const std::optional<WholeArticle> whole = WholeOf(record)) {
        return QString::fromStdString(whole->title) + QStringLiteral(", ") +
               Text(IssueLabel(tables_, record)) + PagesOf(whole->firstPage, whole->lastPage);
    }
    return Text(tables_.Titles(n)) + QStringLiteral(", ") + Text(IssueLabel(tables_, record)) +
           QStringLiteral(", p.\u00A0") + Text(tables_.Pages(n));
}

std::optional<Block> IndexBlocks::NextOfAuthors() {
    while (author_ < index_.AuthorCount()) {
        const std::span<const std::int32_t> articles = index_.ArticlesOf(author_);
        const PrintedIndex::Name& author = index_.authorNames[author_];
        const QString name = QString::fromStdString(author.shown);
        // article_ is still 0 after the name is given, so namePut_ is what keeps the name from
        // coming again. For an author with two articles who opens the letter G, four calls give
        // the letter, the name and the two articles; the fifth goes on to the next author.
        if (article_ == 0 && !namePut_) {
            if (std::optional<Block> letter = LetterFor(author.key, name)) {
                return letter;
            }
            namePut_ = true;
            return Block{Block::Kind::Name, name, name};
        }
        if (article_ < articles.size()) {
            ++done_;
            return Block{Block::Kind::SubEntry, Article(articles[article_++]), name};
        }
        ++author_;
        article_ = 0;
        namePut_ = false;
    }
    return std::nullopt;
}

std::optional<Block> IndexBlocks::NextOfTitles() {
    if (title_ >= index_.titles.size()) {
        return std::nullopt;
    }
    const std::int32_t record = index_.titles[title_];
    const auto n = static_cast<std::size_t>(record);
    const std::optional<WholeArticle> whole = WholeOf(record);
    const QString title = whole ? QString::fromStdString(whole->title) : Text(tables_.Titles(n));
    // The letter comes from the same title that is printed. TitleFilingKey works on the
    // catalogue's bytes, so a whole title is turned back from UTF-8 first.
    const std::string key =
        whole ? TitleFilingKey(CatalogueFromUtf8(whole->title)) : TitleFilingKey(tables_.Titles(n));
    if (std::optional<Block> letter = LetterFor(key, title)) {
        return letter;
    }
    // The cursor moves only once the entry itself is given, not for its letter.
    ++title_;
    ++done_;
    return Block{Block::Kind::Entry, TitledArticle(record, whole), title};
}

// Title, authors, issue label, pages: an article as the titles and the subjects print it.
QString IndexBlocks::TitledArticle(std::int32_t record,
                                   const std::optional<WholeArticle>& whole) const {
    const auto n = static_cast<std::size_t>(record);
    if (whole) {
        // Every author, as a reader says them.
        QString text = QString::fromStdString(whole->title) + QStringLiteral(" \u2014 ") +
                       QString::fromStdString(SpokenAuthors(whole->authors));
        if (!whole->authors.empty()) {
            text += QStringLiteral(", ");
        }
        return text + Text(IssueLabel(tables_, record)) +
               PagesOf(whole->firstPage, whole->lastPage);
    }
    QString text = Text(tables_.Titles(n)) + QStringLiteral(" \u2014 ");
    // With no author at all the comma goes too, and the issue label follows the dash directly.
    if (!tables_.Surnames(n).empty() || !tables_.Forenames(n).empty()) {
        text += Text(tables_.AuthorNames(n).view()) + QStringLiteral(", ");
    }
    return text + Text(IssueLabel(tables_, record)) + QStringLiteral(", p.\u00A0") +
           Text(tables_.Pages(n));
}

// A term, its articles indented under it (title, authors, issue label, pages), then the
// terms near it; or a term that leads to another, on one line.
std::optional<Block> IndexBlocks::NextOfSubjects() {
    while (subject_ < index_.subjects.size()) {
        const PrintedIndex::Subject& subject = index_.subjects[subject_];
        const QString term = QString::fromStdString(subject.term);
        const std::span<const std::int32_t> articles = index_.ArticlesOfSubject(subject_);
        if (article_ == 0 && !namePut_) {
            if (std::optional<Block> letter = LetterFor(subject.key, term)) {
                return letter;
            }
            namePut_ = true;
            // A term that leads to another is finished in this one call: no articles or "See also"
            // line follow it, and it counts as one entry. The italics begin after the term and the
            // two characters ". ": for "Ice sheets", 10 characters long, they start at 12 and
            // cover the 3 of "See".
            if (!subject.see.empty()) {
                ++done_;
                ++subject_;
                namePut_ = false;
                return Block{Block::Kind::Entry,
                             term + QStringLiteral(". See ") + QString::fromStdString(subject.see),
                             term, static_cast<int>(term.size()) + 2, 3};
            }
            return Block{Block::Kind::Name, term, term};
        }
        if (article_ < articles.size()) {
            ++done_;
            const std::int32_t record = articles[article_++];
            return Block{Block::Kind::SubEntry, TitledArticle(record, WholeOf(record)), term};
        }
        // `subject` still refers to the term just finished, though subject_ has moved on. The term
        // counts once here, whether or not a "See also" line follows, so one with 3 articles adds
        // 4 in all. Without that line the loop goes straight on to the next term.
        ++subject_;
        article_ = 0;
        namePut_ = false;
        ++done_;
        if (!subject.seeAlso.empty()) {
            QString also = QStringLiteral("See also ");
            for (std::size_t k = 0; k < subject.seeAlso.size(); ++k) {
                also += (k == 0 ? QString() : QStringLiteral("; ")) +
                        QString::fromStdString(subject.seeAlso[k]);
            }
            // Nothing stands before "See also" on this line, so its 8 characters are italic from
            // 0.
            return Block{Block::Kind::SubEntry, also, term, 0, 8};
        }
    }
    return std::nullopt;
}

}  // namespace kwo::printing
