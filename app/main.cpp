// The program entry: one copy per login, then the main window and the About box, then the
// event loop until the main window closes.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>

#include "catalogue/Catalogue.h"
#include "catalogue/SingleInstance.h"
#include "ui/Details.h"
#include "ui/Fonts.h"
#include "ui/QtDialogs.h"
#include "ui/RunningCopy.h"
#include "ui/SaveDialog.h"
#include "ui/kwomain.h"

namespace {

// The platform's report of a failed system call: the error's code and text.
int ReportGuardFailure(int argc, char* argv[], const kwo::SingleInstanceGuard& guard) {
    const QString report = QStringLiteral("System Error.  Code: %1.\n%2.")
                               .arg(guard.errorCode())
                               .arg(QString::fromLocal8Bit(guard.errorText().c_str()));
    std::fprintf(stderr, "%s\n", report.toLocal8Bit().constData());
    QApplication application(argc, argv);
    kwo::UseProgramFonts();
    QMessageBox::critical(nullptr, QString::fromLatin1(kwo::ProgramTitle), report);
    return 1;
}

int RunProgram(int argc, char* argv[]) {
    const kwo::SingleInstanceGuard guard;
    switch (guard.outcome()) {
        case kwo::SingleInstanceGuard::Outcome::AlreadyRunning: {
            // This copy ends; the running one shows its window to the user who asked for it.
            QCoreApplication application(argc, argv);
            kwo::RunningCopy::AskToShow(QString::fromStdString(guard.folder()));
            return 0;
        }
        case kwo::SingleInstanceGuard::Outcome::Failed:
            return ReportGuardFailure(argc, argv, guard);
        case kwo::SingleInstanceGuard::Outcome::First:
            break;
    }

    QApplication application(argc, argv);
    kwo::UseProgramFonts();
    QApplication::setApplicationName(QStringLiteral("VORoduve"));
    QGuiApplication::setDesktopFileName(QStringLiteral("voroduve"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/voroduve.png")));

    kwo::Catalogue catalogue;
    kwo::QtDialogs dialogs;
    kwo::QtSaveDialog SaveDlg;
    kwo::TMainForm MainForm(catalogue, dialogs, SaveDlg);
    dialogs.SetParent(&MainForm);
    kwo::TProgDetails ProgDetails(&MainForm);
    MainForm.SetAboutBox(&ProgDetails);

    const kwo::RunningCopy runningCopy(QString::fromStdString(guard.folder()), &MainForm);

    MainForm.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    try {
        return RunProgram(argc, argv);
    } catch (const std::exception& failure) {
        // Commands report their own failures; this is one before or outside them.
        std::fprintf(stderr, "VORoduve: %s\n", failure.what());
        return 1;
    }
}
