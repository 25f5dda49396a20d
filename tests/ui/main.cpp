#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ui/Fonts.h"

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings the program keeps (a catalogue's last publish) go to a folder of the run's.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication application(argc, argv);
    kwo::UseProgramFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
