// Print Index in the window: the years asked for, and the pages shown in the print preview.
#include <QApplication>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "tests/ui/MainWindowFixture.h"
#include "ui/PrintIndexDialog.h"

namespace kwo::test {
namespace {

TEST(PrintIndexDialog, TheYearsAskedFor) {
    PrintIndexDialog dialog(nullptr, 2027, std::pair(2001, 2024));
    EXPECT_TRUE(dialog.oneYear->isChecked());  // this year unless changed
    EXPECT_EQ(dialog.Years().from, 2027);
    EXPECT_EQ(dialog.Years().to, 2027);
    EXPECT_FALSE(dialog.fromYear->isEnabled());
    dialog.yearRange->click();
    EXPECT_TRUE(dialog.fromYear->isEnabled());
    EXPECT_EQ(dialog.Years().from, 2001);
    EXPECT_EQ(dialog.Years().to, 2024);
    dialog.toYear->setValue(1999);  // given the wrong way round
    EXPECT_EQ(dialog.Years().from, 1999);
    EXPECT_EQ(dialog.Years().to, 2001);
    dialog.allYears->click();
    EXPECT_FALSE(dialog.Years().from.has_value());
    EXPECT_TRUE(dialog.Title().isEmpty());
    dialog.title->setText(QStringLiteral("  Cumulative Index "));
    EXPECT_EQ(dialog.Title(), "Cumulative Index");
    EXPECT_EQ(dialog.title->accessibleName(), "Title of the index");
}

// File, Print Index...: the years chosen, then the index's pages in the print preview.
TEST_F(MainWindowTest, PrintIndexShowsThePagesInThePrintPreview) {
    Open();
    EXPECT_EQ(form->Parts().printIndexAction->text(), "&Print Index...");
    int pages = -1;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* choice = dynamic_cast<PrintIndexDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(choice, nullptr);
        choice->allYears->click();
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            auto* pagesShown = preview->findChild<QPrintPreviewWidget*>();
            pagesShown->updatePreview();
            pages = pagesShown->pageCount();
            caption = preview->windowTitle();
            preview->reject();
        });
        choice->previewButton->click();
    });
    form->Parts().printIndexAction->trigger();
    EXPECT_EQ(pages, 2);  // the authors, then the titles on a page of their own
    EXPECT_EQ(caption, "Print Index: KWO Quarterly: Index 2001\u20132020");
}

}  // namespace
}  // namespace kwo::test
