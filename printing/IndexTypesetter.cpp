#include "printing/IndexTypesetter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/order/ArticleOrder.h"
#include "catalogue/output/Filing.h"
#include "catalogue/text/Windows1252.h"

namespace kwo::printing {
namespace {

// Sizes in points, turned into the device's units where they are used.
constexpr double BodyPoints = 8.5;
constexpr double LetterPoints = 11;
constexpr double SectionPoints = 14;
constexpr double HeadingPoints = 18;
constexpr double RunningHeadPoints = 7.5;
constexpr double GutterPoints = 18;
constexpr double HangPoints = 12;      // continuation lines, under the first
constexpr double SubEntryPoints = 9;   // an author's articles, under the name
constexpr double HeadRoomPoints = 20;  // the running head above the columns
constexpr double FootRoomPoints = 18;  // the page number below them

QString Text(std::string_view catalogueBytes) {
    return QString::fromStdString(ShownUtf8FromCatalogue(catalogueBytes));
}

QFont ProgramFont(double points, bool bold = false, bool italic = false) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// One thing set in a column: a heading, a name, an entry.
struct Block {
    enum class Kind { Section, Letter, Name, Entry, SubEntry };
    Kind kind;
    QString text;
    QString entry;  // the entry it belongs to, for the running heads
    // The characters set in italics, as an indexer sets "See" and "See also": where they begin
    // and how many.
    int italicFrom = 0;
    int italicLength = 0;
    bool keepWithNext() const { return kind != Kind::Entry && kind != Kind::SubEntry; }
};

// The texts of the index, a block at a time, in the order they are printed.
class IndexBlocks {
  public:
    IndexBlocks(const ArticleTables& tables, const PrintedIndex& index)
        : tables_(tables), index_(index) {}

    std::size_t Total() const {
        const IndexSections& chosen = index_.sections;
        return (chosen.titles ? index_.titles.size() : 0) +
               (chosen.authors ? index_.authorArticles.size() : 0) +
               (chosen.subjects ? index_.subjectArticles.size() + index_.subjects.size() : 0);
    }

    // The next block; none at the end. A new section begins on a new page.
    std::optional<Block> Next(bool& newPage) {
        newPage = false;
        for (;;) {
            if (section_ == Section::Done) {
                return std::nullopt;
            }
            if (!started_) {
                started_ = true;
                if (!Chosen(section_)) {
                    NextSection();
                    continue;
                }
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
    std::size_t EntriesDone() const { return done_; }

  private:
    enum class Section { Authors, Titles, Subjects, Done };

    bool Chosen(Section section) const {
        const IndexSections& chosen = index_.sections;
        switch (section) {
            case Section::Authors:
                return chosen.authors;
            case Section::Titles:
                return chosen.titles;
            case Section::Subjects:
                return chosen.subjects && !index_.subjects.empty();
            case Section::Done:
                break;
        }
        return false;
    }
    static QString NameOf(Section section) {
        return section == Section::Authors  ? QStringLiteral("Authors")
               : section == Section::Titles ? QStringLiteral("Titles")
                                            : QStringLiteral("Subjects");
    }
    void NextSection() {
        section_ = static_cast<Section>(static_cast<int>(section_) + 1);
        started_ = false;
    }

    std::optional<Block> LetterFor(const std::string& key, const QString& entry) {
        const std::string letter = FilingLetter(key);
        if (letter == letter_) {
            return std::nullopt;
        }
        letter_ = letter;
        return Block{Block::Kind::Letter, QString::fromStdString(letter), entry};
    }

    // The article as it is printed: its whole title and every author where it has details.
    std::optional<WholeArticle> WholeOf(std::int32_t record) const {
        if (index_.details == nullptr || !index_.details->Has(record)) {
            return std::nullopt;
        }
        return WholeArticleOf(tables_, record, index_.details);
    }

    // ", p. 3" or, for a range, ", pp. 3–5".
    static QString PagesOf(const std::string& first, const std::string& last) {
        if (last.empty()) {
            return QStringLiteral(", p.\u00A0") + QString::fromStdString(first);
        }
        return QStringLiteral(", pp.\u00A0") + QString::fromStdString(first) +
               QStringLiteral("\u2013") + QString::fromStdString(last);
    }

    // Title, issue label, page: what an article is known by under its author.
    QString Article(std::int32_t record) const {
        const auto n = static_cast<std::size_t>(record);
        if (const std::optional<WholeArticle> whole = WholeOf(record)) {
            return QString::fromStdString(whole->title) + QStringLiteral(", ") +
                   Text(IssueLabel(tables_, record)) + PagesOf(whole->firstPage, whole->lastPage);
        }
        return Text(tables_.Titles(n)) + QStringLiteral(", ") + Text(IssueLabel(tables_, record)) +
               QStringLiteral(", p.\u00A0") + Text(tables_.Pages(n));
    }

    std::optional<Block> NextOfAuthors() {
        while (author_ < index_.AuthorCount()) {
            const std::span<const std::int32_t> articles = index_.ArticlesOf(author_);
            const PrintedIndex::Name& author = index_.authorNames[author_];
            const QString name = QString::fromStdString(author.shown);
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

    std::optional<Block> NextOfTitles() {
        if (title_ >= index_.titles.size()) {
            return std::nullopt;
        }
        const std::int32_t record = index_.titles[title_];
        const auto n = static_cast<std::size_t>(record);
        const std::optional<WholeArticle> whole = WholeOf(record);
        const QString title =
            whole ? QString::fromStdString(whole->title) : Text(tables_.Titles(n));
        const std::string key = whole ? TitleFilingKey(CatalogueFromUtf8(whole->title))
                                      : TitleFilingKey(tables_.Titles(n));
        if (std::optional<Block> letter = LetterFor(key, title)) {
            return letter;
        }
        ++title_;
        ++done_;
        return Block{Block::Kind::Entry, TitledArticle(record, whole), title};
    }

    // Title, authors, issue label, pages: an article as the titles and the subjects print it.
    QString TitledArticle(std::int32_t record, const std::optional<WholeArticle>& whole) const {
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
        if (!tables_.Surnames(n).empty() || !tables_.Forenames(n).empty()) {
            text += Text(tables_.AuthorNames(n).view()) + QStringLiteral(", ");
        }
        return text + Text(IssueLabel(tables_, record)) + QStringLiteral(", p.\u00A0") +
               Text(tables_.Pages(n));
    }

    // A term, its articles indented under it (title, authors, issue label, pages), then the
    // terms near it; or a term that leads to another, on one line.
    std::optional<Block> NextOfSubjects() {
        while (subject_ < index_.subjects.size()) {
            const PrintedIndex::Subject& subject = index_.subjects[subject_];
            const QString term = QString::fromStdString(subject.term);
            const std::span<const std::int32_t> articles = index_.ArticlesOfSubject(subject_);
            if (article_ == 0 && !namePut_) {
                if (std::optional<Block> letter = LetterFor(subject.key, term)) {
                    return letter;
                }
                namePut_ = true;
                if (!subject.see.empty()) {
                    ++done_;
                    ++subject_;
                    namePut_ = false;
                    return Block{
                        Block::Kind::Entry,
                        term + QStringLiteral(". See ") + QString::fromStdString(subject.see), term,
                        static_cast<int>(term.size()) + 2, 3};
                }
                return Block{Block::Kind::Name, term, term};
            }
            if (article_ < articles.size()) {
                ++done_;
                const std::int32_t record = articles[article_++];
                return Block{Block::Kind::SubEntry, TitledArticle(record, WholeOf(record)), term};
            }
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
                return Block{Block::Kind::SubEntry, also, term, 0, 8};
            }
        }
        return std::nullopt;
    }

    const ArticleTables& tables_;
    const PrintedIndex& index_;
    Section section_ = Section::Authors;
    bool started_ = false;
    int sectionsPut_ = 0;
    std::size_t subject_ = 0;
    std::size_t author_ = 0;
    std::size_t article_ = 0;
    bool namePut_ = false;
    std::size_t title_ = 0;
    std::string letter_;
    std::size_t done_ = 0;
};

// A block laid out in lines for a column's width, ready to be drawn where it is placed.
struct SetBlock {
    std::unique_ptr<QTextLayout> layout;
    Block::Kind kind;
    QString entry;
    double height = 0;
    double firstLine = 0;  // the height of its first line
};

class Typesetter {
  public:
    Typesetter(QPagedPaintDevice& device, const QString& heading,
               std::vector<OutlineEntry>* outline)
        : device_(device), heading_(heading), outline_(outline) {
        unit_ = device.logicalDpiY() / 72.0;
        const QPageLayout layout = device.pageLayout();
        pageHeightPoints_ = layout.fullRect(QPageLayout::Point).height();
        paintTopPoints_ = layout.paintRect(QPageLayout::Point).top();
        width_ = device.width();
        height_ = device.height();
        columnWidth_ = (width_ - Points(GutterPoints)) / 2;
        fonts_ = {ProgramFont(SectionPoints, true), ProgramFont(LetterPoints, true),
                  ProgramFont(BodyPoints, true), ProgramFont(BodyPoints), ProgramFont(BodyPoints)};
    }

    double Points(double points) const { return points * unit_; }

    SetBlock Set(const Block& block) const {
        const auto kind = static_cast<std::size_t>(block.kind);
        SetBlock set{std::make_unique<QTextLayout>(block.text, fonts_[kind], &device_), block.kind,
                     block.entry};
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        set.layout->setTextOption(option);
        if (block.italicLength > 0) {
            QTextCharFormat italic;
            italic.setFontItalic(true);
            set.layout->setFormats({{block.italicFrom, block.italicLength, italic}});
        }
        const double indent = block.kind == Block::Kind::SubEntry ? Points(SubEntryPoints) : 0;
        const double before = block.kind == Block::Kind::Section  ? Points(10)
                              : block.kind == Block::Kind::Letter ? Points(6)
                              : block.kind == Block::Kind::Name   ? Points(2)
                                                                  : 0;
        double y = before;
        set.layout->beginLayout();
        for (bool first = true;; first = false) {
            QTextLine line = set.layout->createLine();
            if (!line.isValid()) {
                break;
            }
            const double hang = first ? 0 : Points(HangPoints);
            line.setLineWidth(columnWidth_ - indent - hang);
            line.setPosition(QPointF(indent + hang, y));
            y += line.height();
            if (first) {
                set.firstLine = y;
            }
        }
        set.layout->endLayout();
        set.height = y + (block.kind == Block::Kind::Letter ? Points(2) : 0);
        return set;
    }

    // Sets every block into columns and pages; false when `progress` stopped it.
    bool Run(IndexBlocks& blocks, const PrintProgress& progress) {
        if (!painter_.begin(&device_)) {
            return false;
        }
        StartPage(true);
        const std::size_t total = blocks.Total();
        std::vector<SetBlock> kept;  // headings waiting for the block they go with
        bool newPage = false;
        while (std::optional<Block> block = blocks.Next(newPage)) {
            if (newPage && !placed_.empty()) {
                FinishPage();
                StartPage(false);
            }
            SetBlock set = Set(*block);
            const bool keep = block->keepWithNext();
            kept.push_back(std::move(set));
            if (keep) {
                continue;
            }
            // The headings and the first line of what they head go into a column together.
            double together = 0;
            for (std::size_t n = 0; n + 1 < kept.size(); ++n) {
                together += kept[n].height;
            }
            const double whole = together + kept.back().height;
            if (y_ + whole > bottom_ && y_ > top_) {
                NextColumn();
            }
            for (SetBlock& piece : kept) {
                Place(std::move(piece));
            }
            kept.clear();
            if (blocks.EntriesDone() % 256 == 0 && !progress(blocks.EntriesDone(), total)) {
                painter_.end();
                return false;
            }
        }
        for (SetBlock& piece : kept) {
            Place(std::move(piece));
        }
        FinishPage();
        painter_.end();
        return progress(total, total);
    }

    int Pages() const { return pages_; }

  private:
    void StartPage(bool first) {
        ++pages_;
        top_ = Points(HeadRoomPoints);
        if (first) {
            // The heading over both columns of the first page.
            const QFont font = ProgramFont(HeadingPoints, true);
            painter_.setFont(font);
            const QFontMetricsF metrics(font, &device_);
            const QRectF place(0, top_, width_, metrics.height() * 2.5);
            painter_.drawText(place, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, heading_);
            const QRectF used =
                painter_.boundingRect(place, Qt::AlignHCenter | Qt::TextWordWrap, heading_);
            top_ += used.height() + Points(12);
        }
        bottom_ = height_ - Points(FootRoomPoints);
        column_ = 0;
        y_ = top_;
    }

    void NextColumn() {
        if (column_ == 0) {
            column_ = 1;
            y_ = top_;
            return;
        }
        FinishPage();
        StartPage(false);
    }

    void Place(SetBlock set) {
        if (y_ + set.height > bottom_ && y_ > top_) {
            NextColumn();
        }
        if (outline_ != nullptr &&
            (set.kind == Block::Kind::Section || set.kind == Block::Kind::Letter)) {
            outline_->push_back({set.layout->text(), set.kind == Block::Kind::Section ? 0 : 1,
                                 pages_ - 1, pageHeightPoints_ - paintTopPoints_ - y_ / unit_});
        }
        placed_.push_back({std::move(set), column_, y_});
        y_ += placed_.back().block.height;
    }

    void FinishPage() {
        // The first page's heading is drawn on it already; each later page begins here.
        if (painted_ > 0) {
            device_.newPage();
        }
        ++painted_;
        painter_.setPen(Qt::black);
        for (const Placed& placed : placed_) {
            const double x = placed.column == 0 ? 0 : columnWidth_ + Points(GutterPoints);
            placed.block.layout->draw(&painter_, QPointF(x, placed.y));
        }
        // The running head: the first and the last entry of the page.
        QString first;
        QString last;
        for (const Placed& placed : placed_) {
            if (!placed.block.entry.isEmpty()) {
                if (first.isEmpty()) {
                    first = placed.block.entry;
                }
                last = placed.block.entry;
            }
        }
        const QFont headFont = ProgramFont(RunningHeadPoints, false, true);
        painter_.setFont(headFont);
        const QFontMetricsF metrics(headFont, &device_);
        const QString head = first == last ? first : first + QStringLiteral(" \u2013 ") + last;
        painter_.drawText(QRectF(0, 0, width_, metrics.height()), Qt::AlignHCenter,
                          metrics.elidedText(head, Qt::ElideMiddle, width_));
        const double rule = metrics.height() + Points(3);
        painter_.drawLine(QPointF(0, rule), QPointF(width_, rule));
        painter_.setFont(ProgramFont(RunningHeadPoints));
        painter_.drawText(QRectF(0, height_ - metrics.height(), width_, metrics.height()),
                          Qt::AlignHCenter, QString::number(pages_));
        placed_.clear();
    }

    struct Placed {
        SetBlock block;
        int column;
        double y;
    };

    QPagedPaintDevice& device_;
    QString heading_;
    std::vector<OutlineEntry>* outline_;
    double pageHeightPoints_ = 0;
    double paintTopPoints_ = 0;
    QPainter painter_;
    std::vector<QFont> fonts_;
    std::vector<Placed> placed_;
    double unit_ = 1;
    double width_ = 0;
    double height_ = 0;
    double columnWidth_ = 0;
    double top_ = 0;
    double bottom_ = 0;
    double y_ = 0;
    int column_ = 0;
    int pages_ = 0;
    int painted_ = 0;
};

}  // namespace

QPageSize PaperForLocale() {
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
               ? QPageSize(QPageSize::Letter)
               : QPageSize(QPageSize::A4);
}

int TypesetIndex(const ArticleTables& tables, const PrintedIndex& index, const QString& heading,
                 QPagedPaintDevice& device, const PrintProgress& progress,
                 std::vector<OutlineEntry>* outline) {
    const CatalogueDetails::BatchedReads batched(index.details);
    IndexBlocks blocks(tables, index);
    Typesetter typesetter(device, heading, outline);
    return typesetter.Run(blocks, progress) ? typesetter.Pages() : 0;
}

}  // namespace kwo::printing
