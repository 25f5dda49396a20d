/*
 * Checks the about box through its child widgets, found by object name: its texts and geometry,
 * the keys that close it, and where it appears when shown again. Each test builds its own box, and
 * the key test builds one per key, since a key that closes the box would leave nothing visible for
 * the next case.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "tests/ui/Controls.h"
#include "ui/AboutBox.h"

namespace kwo {
namespace {

using test::Control;

TEST(AboutBox, TextsAndPlaces) {
    AboutBox box;
    EXPECT_EQ(box.windowTitle(), "About KWO Index");
    EXPECT_EQ(box.size(), QSize(297, 219));
    EXPECT_EQ(Control<QLabel>(box, "programName")->text(), "KWO Quarterly Article Index");
    EXPECT_EQ(Control<QLabel>(box, "versionLabel")->text(), "version 2.38");
    EXPECT_EQ(Control<QLabel>(box, "dateLabel")->text(), "December 24, 2024");
    EXPECT_TRUE(Control<QLabel>(box, "emailLabel")->text().endsWith("@example.org"));
    EXPECT_EQ(Control<QPushButton>(box, "closeButton")->text(), "&Close");
    EXPECT_EQ(Control<QPushButton>(box, "closeButton")->geometry(), QRect(130, 193, 52, 21));
    EXPECT_EQ(Control<QLabel>(box, "infoLabel")->geometry(), QRect(11, 72, 262, 81));
    EXPECT_EQ(Control<QLabel>(box, "imageLabel")->geometry(), QRect(13, 7, 40, 40));
    EXPECT_EQ(Control<QLabel>(box, "imageLabel")->pixmap().size(), QSize(32, 32));

    const QString info = Control<QLabel>(box, "infoLabel")->text();
    EXPECT_TRUE(info.startsWith(
        "This program interrogates a database of KWO Quarterly contents, and allows you to sort "
        "them by Article Title \nAuthor and Issue Number.\n\n"));
    EXPECT_TRUE(info.endsWith("\nAll issues - 2004 to 2024"));
    // The start checked above holds three line breaks and the end one, so a count of four means
    // that the text between them has none.
    EXPECT_EQ(info.count('\n'), 4);
}

TEST(AboutBox, CloseHasTheFocusAndEscDoesNothing) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    // Escape closes a QDialog by default, so its case guards against that behaviour; the other
    // three must work through the button.
    for (const Case& c : {Case{Qt::Key_Escape, {}, false},
                          {Qt::Key_Return, {}, true},
                          {Qt::Key_Space, {}, true},
                          {Qt::Key_C, Qt::AltModifier, true}}) {
        AboutBox box;
        box.show();
        QApplication::setActiveWindow(&box);
        // The keys below are sent straight to the button and would reach it without focus, so the
        // focus needs its own check, and a failure stops the test here.
        ASSERT_TRUE(Control<QPushButton>(box, "closeButton")->hasFocus());
        QTest::keyClick(Control<QPushButton>(box, "closeButton"), c.key, c.modifiers);
        QTest::qWait(300);  // an access key presses its button with a short animation
        EXPECT_EQ(box.isVisible(), !c.closes) << c.key;
    }
}

TEST(AboutBox, ShownAgainWhereItWasLeft) {
    AboutBox box;
    box.show();
    box.move(40, 50);
    // The position is read back instead of taken as (40, 50), because the window system may place
    // the box elsewhere than asked.
    const QPoint left = box.pos();
    Control<QPushButton>(box, "closeButton")->click();
    EXPECT_FALSE(box.isVisible());
    box.show();
    EXPECT_EQ(box.pos(), left);
}

}  // namespace
}  // namespace kwo
