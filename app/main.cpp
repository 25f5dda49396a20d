// The program entry: one copy per login, then the main window and the About box, then the
// event loop until the main window closes.
#include <QApplication>
#include <QMessageBox>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/details/History.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/file/CatalogueLocation.h"
#include "catalogue/file/CatalogueLock.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/file/SingleInstance.h"
#include "ui/AboutBox.h"
#include "ui/Fonts.h"
#include "ui/MainWindow.h"
#include "ui/QtDialogs.h"
#include "ui/RunningCopy.h"
#include "ui/SaveDialog.h"
#include "ui/SystemEndSignals.h"

namespace {

// Says why the program cannot start, on standard error and in an error box, and ends it.
int ReportAndEnd(int argc, char* argv[], const QString& report) {
    std::fprintf(stderr, "%s\n", report.toLocal8Bit().constData());
    QApplication application(argc, argv);
    kwo::UseProgramFonts();
    QMessageBox::critical(nullptr, QString::fromLatin1(kwo::ProgramTitle), report);
    return 1;
}

// The platform's report of a failed system call: the error's code and text, and the folder of
// the program's lock, which must be the user's own.
int ReportGuardFailure(int argc, char* argv[], const kwo::SingleInstanceGuard& guard) {
    QString report = QStringLiteral("System Error.  Code: %1.\n%2.")
                         .arg(guard.ErrorCode())
                         .arg(QString::fromLocal8Bit(guard.ErrorText().c_str()));
    const QString folder = QString::fromLocal8Bit(guard.TriedFolder().c_str());
    if (!folder.isEmpty() && guard.ErrorCode() == EACCES) {
        report += QStringLiteral(
                      "\nThe program's lock folder %1 cannot be used: it must be a folder of "
                      "yours that no one else may change.")
                      .arg(folder);
    } else if (!folder.isEmpty()) {
        report += QStringLiteral("\nThe program's lock folder is %1.").arg(folder);
    }
    return ReportAndEnd(argc, argv, report);
}

// Whether two paths name one folder, by whatever link or "..".
bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// Why the window cannot have the catalogue, when another writer keeps it; empty when it can.
QString CatalogueRefusal(const kwo::CatalogueLock& lock) {
    switch (lock.Result()) {
        case kwo::CatalogueLock::Outcome::HeldByWindow:
            return QStringLiteral(
                "The catalogue in this folder is open in the program of another user or "
                "session. Close it there first.");
        case kwo::CatalogueLock::Outcome::HeldByAnother:
            return QStringLiteral(
                "Another program is writing the catalogue in this folder. Try again in a "
                "moment.");
        case kwo::CatalogueLock::Outcome::Held:
        case kwo::CatalogueLock::Outcome::Failed:
            // Without the lock (a folder the user may not write) the catalogue can still be
            // read, and reading needs no lock: the window opens it read-only.
            return {};
    }
    return {};
}

int RunProgram(int argc, char* argv[]) {
    // A folder (or a catalog.kwc in one) given to the program is where it works, as if it had
    // been started there; without one it works where it is started.
    if (const std::optional<std::string> argument =
            kwo::CatalogueArgument(std::vector<std::string>(argv + 1, argv + argc))) {
        const kwo::CatalogueLocation location = kwo::LocateCatalogue(*argument);
        std::error_code error;
        if (!location.folder.empty()) {
            std::filesystem::current_path(location.folder, error);
        }
        if (location.folder.empty() || error) {
            return ReportAndEnd(
                argc, argv,
                QString::fromLocal8Bit(location.folder.empty() ? location.refusal.c_str()
                                                               : error.message().c_str()));
        }
    }
    const kwo::SingleInstanceGuard guard;
    switch (guard.Result()) {
        case kwo::SingleInstanceGuard::Outcome::AlreadyRunning: {
            // This copy ends; the running one shows its window to the user who asked for it.
            std::optional<QString> openFolder;
            {
                QCoreApplication application(argc, argv);
                openFolder = kwo::RunningCopy::AskToShow(QString::fromStdString(guard.Folder()));
            }
            if (openFolder) {
                // Started for another catalogue than the one the window has open: said, not
                // passed over in silence.
                const QString wanted =
                    QString::fromLocal8Bit(std::filesystem::current_path().c_str());
                if (!openFolder->isEmpty() &&
                    !SameFolder(openFolder->toStdString(), wanted.toStdString())) {
                    return ReportAndEnd(
                        argc, argv,
                        QStringLiteral("The program is already open on the catalogue in %1. "
                                       "Close it there to work on the catalogue in %2.")
                            .arg(*openFolder, wanted));
                }
                return 0;
            }
            return ReportAndEnd(
                argc, argv,
                QStringLiteral("The program is already running in this login but does not "
                               "answer. End it, then start it again."));
        }
        case kwo::SingleInstanceGuard::Outcome::Failed:
            return ReportGuardFailure(argc, argv, guard);
        case kwo::SingleInstanceGuard::Outcome::First:
            break;
    }

    // The catalogue is found once, here: the lock and the window have this one path. The window
    // writes it: not while another writer has it.
    kwo::CatalogueFile file =
        kwo::CatalogueFile::InFolder(std::filesystem::current_path().string());
    const kwo::CatalogueLock catalogueLock(file.Path(), kwo::CatalogueLock::Holder::Window);
    if (const QString refusal = CatalogueRefusal(catalogueLock); !refusal.isEmpty()) {
        return ReportAndEnd(argc, argv, refusal);
    }

    QApplication application(argc, argv);
    kwo::UseProgramFonts();
    QApplication::setApplicationName(QStringLiteral("VORoduve"));
    kwo::SetChangingProgram("the window");
    QGuiApplication::setDesktopFileName(QStringLiteral("voroduve"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/voroduve.png")));

    if (catalogueLock.Result() == kwo::CatalogueLock::Outcome::Failed) {
        file.RefuseWrites(kwo::ReadOnlyBecause(catalogueLock));
    }
    kwo::Catalogue catalogue(std::move(file));
    kwo::QtDialogs dialogs;
    kwo::QtSaveDialog saveDialog_;
    kwo::MainWindow MainForm(catalogue, dialogs, saveDialog_);
    dialogs.SetParent(&MainForm);
    kwo::AboutBox ProgDetails(&MainForm);
    MainForm.SetAboutBox(&ProgDetails);

    const kwo::RunningCopy runningCopy(
        QString::fromStdString(guard.Folder()), &MainForm,
        QString::fromLocal8Bit(
            std::filesystem::path(catalogue.File().Path()).parent_path().c_str()));

    const kwo::SystemEndSignals systemEnd([&MainForm] { MainForm.EndForTheSystem(); });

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
