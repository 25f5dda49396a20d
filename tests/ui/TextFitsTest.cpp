// Every text of every window is drawn whole: its width, in the font it is drawn in, fits the
// space the control leaves for it. ctest runs this at scale 1 and again at QT_SCALE_FACTOR=2.
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/AboutBox.h"
#include "ui/EditorPanel.h"
#include "ui/ExportPanel.h"
#include "ui/PickList.h"
#include "ui/SearchBox.h"

namespace kwo::test {
namespace {

QString Plain(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

// The texts of the window that do not fit, each with its control and the two widths.
std::vector<std::string> ClippedTexts(QWidget* window) {
    std::vector<std::string> clipped;
    auto check = [&](const QWidget* control, const QString& text, int needed, int room) {
        if (!text.isEmpty() && needed > room) {
            clipped.push_back(text.toStdString() + " (" + control->metaObject()->className() +
                              "): needs " + std::to_string(needed) + ", has " +
                              std::to_string(room));
        }
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        const QFontMetrics metrics(label->font());
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            const QRect used = metrics.boundingRect(
                room, Qt::TextWordWrap | static_cast<int>(label->alignment()), label->text());
            check(label, label->text(), used.height(), room.height());
        } else {
            for (const QString& line : label->text().split('\n')) {
                check(label, line, metrics.horizontalAdvance(line), room.width());
            }
        }
    }
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QString text = Plain(button->text());
        check(button, text, QFontMetrics(button->font()).horizontalAdvance(text), room.width());
    }
    for (QRadioButton* radio : window->findChildren<QRadioButton*>()) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        const QRect room =
            radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
        const QString text = Plain(radio->text());
        check(radio, text, QFontMetrics(radio->font()).horizontalAdvance(text), room.width());
    }
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        const QString text = Plain(group->title());
        // The title is drawn from a few pixels in, across the box's width.
        check(group, text, QFontMetrics(group->font()).horizontalAdvance(text) + 8, group->width());
    }
    return clipped;
}

class TextFitsTest : public MainWindowTest {
  protected:
    void SetUp() override {
        WriteCatalogueFile(
            folder.path() / "catalog.kwc",
            {{std::string(58, 'W'), "Wilhelmina", "Wolstenholme-Westwood", "999", "2026", "999"},
             {"Ice", "Zoe", "Adams", "3", "2016", "8"}});
    }
};

TEST_F(TextFitsTest, EveryControlOfEveryPanelAndTheAboutBox) {
    Open();
    PanelOf<SearchBox>(form.get())->SearchIssues();  // the longest hint
    AboutBox about(form.get());
    if (const QByteArray scale = qgetenv("QT_SCALE_FACTOR"); !scale.isEmpty()) {
        EXPECT_EQ(form->devicePixelRatio(), scale.toDouble());  // the scale really applies
    }
    for (QWidget* window : std::initializer_list<QWidget*>{form.get(), &about}) {
        const std::vector<std::string> clipped = ClippedTexts(window);
        EXPECT_TRUE(clipped.empty()) << testing::PrintToString(clipped);
    }
}

// The headings in bold and the widest issue label, page and running number of a row.
TEST_F(TextFitsTest, ListHeadingsAndTheWidestRow) {
    Open();
    const ArticleGrid& grid = *PanelOf<ArticleGrid>(form.get());
    QFont regular = grid.font();
    regular.setBold(false);
    QFont bold = regular;
    bold.setBold(true);
    for (int column = 1; column < 5; ++column) {
        const int room = ArticleGrid::ColumnWidths[static_cast<std::size_t>(column)] - 5 - 1;
        EXPECT_LE(QFontMetrics(bold).horizontalAdvance(grid.CellText(column, 0)), room)
            << grid.CellText(column, 0).toStdString();
    }
    EXPECT_EQ(grid.CellText(4, 2), "KWOQ999, 2026");
    EXPECT_LE(QFontMetrics(regular).horizontalAdvance(QStringLiteral("KWOQ999, 2026")), 96 - 5 - 1);
    // Right-aligned 10 pixels from the edge: the text must start inside the cell.
    EXPECT_LE(QFontMetrics(regular).horizontalAdvance(QStringLiteral("999")), 40 - 10 - 1);
    EXPECT_LE(QFontMetrics(regular).horizontalAdvance(QStringLiteral("9999")), 40 - 10 - 1);
}

}  // namespace
}  // namespace kwo::test
