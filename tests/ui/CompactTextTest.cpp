// Qt's text made compact: every word stands where Qt set it, as poppler reads the pages.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "printing/CompactText.h"

namespace kwo::printing {
namespace {

// One word of a page with its place, in the points that pdftotext reports. The edges sit in an
// array so that the test can compare all four in one loop.
struct Word {
    QString text;
    std::array<double, 4> box;  // xMin, yMin, xMax, yMax
};

// The words of every page as pdftotext -bbox reads them, in its order.
std::vector<Word> WordsOf(const QString& pdf) {
    // Needs poppler's pdftotext on the path. The last argument "-" sends the result to standard
    // output, so no file has to be read back, and the wait gives up after a minute.
    QProcess poppler;
    poppler.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(poppler.waitForFinished(60000));
    const QString html = QString::fromUtf8(poppler.readAllStandardOutput());
    // Captures 1 to 4 are the edges and 5 is the text. Entities such as &amp; stay escaped, which
    // does no harm as both files are read the same way. Output that does not match yields an empty
    // list, not an error.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        words.push_back({found.captured(5),
                         {found.captured(1).toDouble(), found.captured(2).toDouble(),
                          found.captured(3).toDouble(), found.captured(4).toDouble()}});
    }
    return words;
}

TEST(CompactText, EveryWordStandsWhereQtSetItInLessRoom) {
    const QTemporaryDir folder;
    const QString set = folder.filePath(QStringLiteral("set.pdf"));
    {
        // The block closes the file: at its end the painter is destroyed before the writer it
        // paints on, and only then is the PDF complete on disk and ready to be copied.
        QPdfWriter pdf(set);
        // Coordinates are now 600ths of an inch, so the line step of 150 is a quarter of an inch,
        // or 18 points.
        pdf.setResolution(600);
        QPainter painter(&pdf);
        const QStringList lines = {
            QStringLiteral(
                "M\u00fcller, Zo\u00eb \u2013 Stra\u00dfe und Pl\u00e4tze, KWOQ12, 2016, p. 40"),
            QStringLiteral("AVATAR Wavy Tofu: kerning pairs To, Wa, Yo, fi, fl, ff"),
            QStringLiteral("Glaciers of the Alps and their retreat over two hundred years"),
        };
        for (int page = 0; page < 2; ++page) {
            int y = 400;
            for (const auto& [family, bold, italic, points] :
                 {std::tuple("Liberation Sans", false, false, 8.5),
                  std::tuple("Liberation Sans", true, false, 11.0),
                  std::tuple("Liberation Sans", false, true, 9.0)}) {
                QFont font(QString::fromLatin1(family));
                font.setBold(bold);
                font.setItalic(italic);
                font.setPointSizeF(points);
                painter.setFont(font);
                for (const QString& line : lines) {
                    // The second page is set 100 units, or 12 points, further right, so the same
                    // text has to be kept at two different places.
                    painter.drawText(200 + page * 100, y, line);
                    y += 150;
                }
            }
            // A paragraph broken into lines: the lines of one text item.
            painter.drawText(QRect(200, y, 2500, 1200), Qt::TextWordWrap,
                             lines.join(QStringLiteral(" ")));
            // Only between the pages; a call after the second one would add an empty third page.
            if (page == 0) {
                pdf.newPage();
            }
        }
    }
    const QString compact = folder.filePath(QStringLiteral("compact.pdf"));
    // CompactQtText rewrites the file it is given, so it works on a copy and the original stays
    // for the comparison.
    ASSERT_TRUE(QFile::copy(set, compact));
    CompactQtText(QFile::encodeName(compact).toStdString());

    const std::vector<Word> before = WordsOf(set);
    const std::vector<Word> after = WordsOf(compact);
    // The loop reads both lists by the same index, so a differing count has to stop the test here.
    ASSERT_EQ(after.size(), before.size());
    // Guards against two empty lists passing as equal. The three lines have 32 words, set four
    // times on each of two pages, 256 in all.
    ASSERT_GT(before.size(), 100U);
    for (std::size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(after[k].text, before[k].text) << k;
        for (std::size_t edge = 0; edge < 4; ++edge) {
            // The tolerance is a hundredth of a point, which leaves room for rounding in the
            // numbers but not for a visible shift.
            EXPECT_NEAR(after[k].box[edge], before[k].box[edge], 0.01)
                << before[k].text.toStdString();
        }
    }
    EXPECT_LT(QFile(compact).size(), QFile(set).size());
}

}  // namespace
}  // namespace kwo::printing
