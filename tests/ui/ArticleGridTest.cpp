#include <QImage>
#include <QScrollBar>
#include <cstdlib>

#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"

namespace kwo::test {
namespace {

QRgb PixelAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000U;
}

// Some pixel of the area is drawn in the colour: within a small margin, as the glyphs' smoothed
// edges and hinting leave few pixels of the exact colour in small text.
bool HasPixelOf(const QImage& image, QRect area, QColor colour) {
    constexpr int Margin = 40;  // well below the 96 that tells navy from black or maroon
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= Margin &&
                std::abs(pixel.green() - colour.green()) <= Margin &&
                std::abs(pixel.blue() - colour.blue()) <= Margin) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(MainWindowTest, CellsAreStripedColouredAndRaised) {
    Open();
    const QImage image = PanelOf<ArticleGrid>(form.get())->viewport()->grab().toImage();
    const QRgb face = PanelOf<ArticleGrid>(form.get())->palette().color(QPalette::Button).rgb();
    EXPECT_EQ(PixelAt(image, 350, 8), face);                      // heading row
    EXPECT_EQ(PixelAt(image, 350, 17 + 8), qRgb(248, 248, 248));  // row 1
    EXPECT_EQ(PixelAt(image, 350, 34 + 8), qRgb(239, 239, 239));  // row 2
    EXPECT_EQ(
        PixelAt(image, 350, 17),
        PanelOf<ArticleGrid>(form.get())->palette().color(QPalette::Light).rgb());  // top edge
    EXPECT_EQ(
        PixelAt(image, 350, 33),
        PanelOf<ArticleGrid>(form.get())->palette().color(QPalette::Dark).rgb());  // bottom edge
    EXPECT_TRUE(HasPixelOf(image, {681, 18, 94, 15}, QColor(128, 0, 0)));  // issue label in maroon
    EXPECT_TRUE(HasPixelOf(image, {41, 18, 100, 15}, QColor(0, 0, 96)));   // title in navy
    EXPECT_EQ(PixelAt(image, 790, 8), face);  // right of the last column
}

TEST_F(MainWindowTest, CellTextsAndHeadings) {
    Open();
    const ArticleGrid& grid = *PanelOf<ArticleGrid>(form.get());
    EXPECT_EQ(grid.CellText(0, 0), "");
    EXPECT_EQ(grid.CellText(1, 0), "Title of Article");
    EXPECT_EQ(grid.CellText(2, 0), "Author");
    EXPECT_EQ(grid.CellText(3, 0), "Page");
    EXPECT_EQ(grid.CellText(4, 0), "Issue");
    EXPECT_EQ(grid.CellText(0, 2), "2");
    EXPECT_EQ(grid.CellText(1, 2), "ICE");
    EXPECT_EQ(grid.CellText(2, 2), "ESA");
    EXPECT_EQ(grid.CellText(4, 2), "KWOQ5, 2001");
    EXPECT_EQ(grid.CellRect(3, 1), QRect(640, 17, 40, 17));
    EXPECT_EQ(grid.CellRect(4, 0), QRect(680, 0, 96, 17));
}

TEST_F(MainWindowTest, PageTextEndsTenPixelsLeftOfTheColumnEdge) {
    Open();
    const QImage image = PanelOf<ArticleGrid>(form.get())->viewport()->grab().toImage();
    // Row 1 is "apple", page 12: its text ends before x = 670 and reaches close to it.
    int rightmost = -1;
    for (int x = 640; x < 680; ++x) {
        for (int y = 19; y < 32; ++y) {
            if (image.pixelColor(x, y).blue() < 200 && image.pixelColor(x, y).red() < 120) {
                rightmost = std::max(rightmost, x);
            }
        }
    }
    EXPECT_GE(rightmost, 665);
    EXPECT_LT(rightmost, 670);
}

TEST(ArticleGrid, KeysScrollAMillionRowsWithoutSelecting) {
    ArticleTables tables;
    tables.SizeFor(1000000);
    ArticleGrid grid(tables);
    grid.resize(800, 17 * 11);  // the heading and ten data rows
    grid.show();
    std::vector<std::int32_t> records(1000000);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i] = static_cast<std::int32_t>(i + 1);
    }
    grid.BeginFill(1000001);
    grid.SetRows(1, records);
    grid.EndFill();
    EXPECT_EQ(grid.TopRow(), 1);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_GT(grid.TopRow(), 1);
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(grid.TopRow(), 1000000 - grid.verticalScrollBar()->pageStep() + 1);
    EXPECT_EQ(grid.CellText(0, 1000000), "1000000");
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.TopRow(), 1);
    const QImage painted = grid.viewport()->grab().toImage();
    EXPECT_FALSE(painted.isNull());
}

TEST(ArticleGrid, EmptyListKeepsItsHeadingRow) {
    ArticleTables tables;
    tables.SizeFor(0);
    ArticleGrid grid(tables);
    EXPECT_EQ(grid.RowCount(), 2);  // before the first fill
    grid.BeginFill(1);
    grid.EndFill();
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.CellText(1, 0), "Title of Article");
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.TopRow(), 1);
}

}  // namespace
}  // namespace kwo::test
