// Print Index in the window: the years asked for, and the pages shown in the print preview.
#include <QApplication>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "tests/ui/Controls.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/PrintIndexDialog.h"

namespace kwo::test {
namespace {

// Drives the index dialog by itself and then from the main window, checking the years it hands
// back, the pages its preview shows and the PDF printed from that preview. The window tests run
// modal dialogs inside trigger(), which returns once they are closed. So the code that answers a
// dialog is queued on a zero timer beforehand, runs inside the dialog's own event loop and finds
// it as the active modal widget. Message boxes do not open: they are recorded in `dialogs`.
TEST(PrintIndexDialog, TheYearsAskedFor) {
    PrintIndexDialog dialog(nullptr, 2027, std::pair(2001, 2024));
    EXPECT_TRUE(Control<QRadioButton>(dialog, "oneYear")->isChecked());  // this year unless changed
    EXPECT_EQ(dialog.Years().from, 2027);
    EXPECT_EQ(dialog.Years().to, 2027);
    EXPECT_FALSE(Control<QSpinBox>(dialog, "fromYear")->isEnabled());
    Control<QRadioButton>(dialog, "yearRange")->click();
    EXPECT_TRUE(Control<QSpinBox>(dialog, "fromYear")->isEnabled());
    EXPECT_EQ(dialog.Years().from, 2001);
    EXPECT_EQ(dialog.Years().to, 2024);
    // The range stands at 2001 to 2024, so this leaves 2001 in the first box and 1999 in the
    // second. Years() puts the two in ascending order and gives 1999 to 2001.
    Control<QSpinBox>(dialog, "toYear")->setValue(1999);  // given the wrong way round
    EXPECT_EQ(dialog.Years().from, 1999);
    EXPECT_EQ(dialog.Years().to, 2001);
    Control<QRadioButton>(dialog, "allYears")->click();
    // All years are told by an empty `from`, not by the widest range.
    EXPECT_FALSE(dialog.Years().from.has_value());
    EXPECT_TRUE(dialog.Title().isEmpty());
    Control<QLineEdit>(dialog, "title")->setText(QStringLiteral("  Cumulative Index "));
    EXPECT_EQ(dialog.Title(), "Cumulative Index");
    EXPECT_EQ(Control<QLineEdit>(dialog, "title")->accessibleName(), "Title of the index");
}

// File, Print Index...: the years chosen, then the index's pages in the print preview.
TEST_F(MainWindowTest, PrintIndexShowsThePagesInThePrintPreview) {
    Open();
    EXPECT_EQ(Control<QAction>(form.get(), "printIndexAction")->text(), "&Print Index...");
    // No page count is negative, so the check at the end fails if the inner lambda never ran.
    int pages = -1;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* choice = dynamic_cast<PrintIndexDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(choice, nullptr);
        Control<QRadioButton>(choice, "allYears")->click();
        // Queued before the click that leads to the preview. The outer lambda may have returned by
        // the time this one runs, so it uses the test's own locals and nothing declared in the
        // outer one.
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            auto* pagesShown = preview->findChild<QPrintPreviewWidget*>();
            // Has the pages drawn now, so that pageCount() does not depend on whether the preview
            // has painted itself yet.
            pagesShown->updatePreview();
            pages = pagesShown->pageCount();
            caption = preview->windowTitle();
            // Ends the preview's event loop; without it trigger() would not return and the test
            // would hang.
            preview->reject();
        });
        Control<QPushButton>(choice, "previewButton")->click();
    });
    Control<QAction>(form.get(), "printIndexAction")->trigger();
    EXPECT_EQ(pages, 2);  // the authors, then the titles on a page of their own
    EXPECT_EQ(caption, "Print Index: KWO Quarterly: Index 2001\u20132020");
}

// The dialog opens on the latest year that holds articles; years that hold none are told and
// asked for again, without a preview of nothing.
TEST_F(MainWindowTest, PrintIndexOpensOnTheLatestYearAndRefusesYearsWithoutArticles) {
    Open();
    int yearShown = 0;
    int asked = 0;
    bool previewShown = false;
    // Held in a std::function because the lambda queues itself by name. Its first run asks for
    // 1999, and its second meets the dialog asking again and cancels.
    std::function<void()> answer = [&] {
        auto* choice = dynamic_cast<PrintIndexDialog*>(QApplication::activeModalWidget());
        // A modal widget of another type counts as the preview. It is closed so that the test ends
        // in a failed check and does not hang.
        if (choice == nullptr) {
            previewShown = true;
            QApplication::activeModalWidget()->close();
            return;
        }
        if (++asked == 1) {
            yearShown = Control<QSpinBox>(choice, "year")->value();
            Control<QSpinBox>(choice, "year")->setValue(1999);
            QTimer::singleShot(0, answer);
            Control<QPushButton>(choice, "previewButton")->click();
        } else {
            Control<QPushButton>(choice, "cancelButton")->click();
        }
    };
    QTimer::singleShot(0, answer);
    Control<QAction>(form.get(), "printIndexAction")->trigger();
    EXPECT_EQ(yearShown, 2020);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(previewShown);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].kind, "plain");
    EXPECT_EQ(dialogs.shown[0].text, "No articles of 1999");
}

// Save as PDF from the print preview: written whole, or reported with the file and left as it was.
TEST_F(MainWindowTest, APdfSavedFromThePreviewIsWholeOrReported) {
    Open();
    const std::vector<unsigned char> catalogueBefore = ReadFileBytes("catalog.kwc");
    // Stands for an index saved earlier; the failing cases must leave these three bytes as they
    // are.
    WriteFileBytes("index.pdf", {'o', 'l', 'd'});
    const auto saveAs = [&](const QString& file) {
        QTimer::singleShot(0, [&] {
            auto* choice = dynamic_cast<PrintIndexDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(choice, nullptr);
            Control<QRadioButton>(choice, "allYears")->click();
            QTimer::singleShot(0, [&] {
                auto* preview =
                    qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(preview, nullptr);
                // What the print dialog sets when its "Print to File (PDF)" is chosen.
                preview->printer()->setOutputFormat(QPrinter::PdfFormat);
                // Two of the names have no .pdf suffix from which Qt could tell the format, so the
                // format is set by hand as well.
                preview->printer()->setOutputFileName(file);
                preview->findChild<QPrintPreviewWidget*>()->print();
                preview->reject();
            });
            Control<QPushButton>(choice, "previewButton")->click();
        });
        Control<QAction>(form.get(), "printIndexAction")->trigger();
    };
    struct Case {
        QString file;
        std::string error;  // none: written
    };
    // The case that succeeds comes last because it replaces the old bytes the failing cases are
    // compared with. /dev/full can be opened, but writing to it fails for want of space, so it
    // tests an error that comes after the opening.
    const Case cases[] = {
        {QStringLiteral("/dev/full"), "/dev/full: Disk full"},
        {QStringLiteral("catalog.kwc"),
         "This is the catalogue itself: the index must go to another file."},
        {QStringLiteral("no-such-folder/index.pdf"), "no-such-folder/index.pdf: File not found"},
        {QStringLiteral("index.pdf"), ""},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the counts below are of this save alone.
        dialogs.shown.clear();
        saveAs(c.file);
        if (c.error.empty()) {
            EXPECT_TRUE(dialogs.shown.empty());
            const std::vector<unsigned char> pdf = ReadFileBytes("index.pdf");
            // Also keeps the two slices below inside the vector, as they take 5 bytes from the
            // front and 6 from the back. A PDF with both its header and its end mark was not cut
            // short.
            ASSERT_GT(pdf.size(), 1000U);
            EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
            EXPECT_EQ(std::string(pdf.end() - 6, pdf.end()), "%%EOF\n");
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1U) << c.error;
            EXPECT_EQ(dialogs.shown[0].kind, "error");
            EXPECT_EQ(dialogs.shown[0].text, c.error);
            EXPECT_EQ(ReadFileBytes("index.pdf"), (std::vector<unsigned char>{'o', 'l', 'd'}));
        }
    }
    // One case named the catalogue as the target, so its bytes are compared and not just its
    // presence.
    EXPECT_EQ(ReadFileBytes("catalog.kwc"), catalogueBefore);
}

}  // namespace
}  // namespace kwo::test
