#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cerrno>
#include <filesystem>

#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"
#include "ui/SingleInstance.h"

namespace kwo {
namespace {

using test::TestFolder;

TEST(SingleInstance, SecondGuardInTheSameLoginIsRefused) {
    TestFolder folder;
    SingleInstanceGuard first(folder.str());
    ASSERT_EQ(first.outcome(), SingleInstanceGuard::Outcome::First);
    {
        SingleInstanceGuard second(folder.str());
        EXPECT_EQ(second.outcome(), SingleInstanceGuard::Outcome::AlreadyRunning);
    }
    SingleInstanceGuard missing(folder.str() + "/gone");
    EXPECT_EQ(missing.outcome(), SingleInstanceGuard::Outcome::Failed);
    EXPECT_EQ(missing.errorCode(), ENOENT);
    EXPECT_EQ(missing.errorText(), std::strerror(ENOENT));
}

class ProgramRun {
  public:
    ProgramRun(const TestFolder& folder, const QString& runtime) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(folder.str()));
        process.start(QStringLiteral(VORODUVE_PROGRAM), {});
    }
    ~ProgramRun() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QProcess process;
};

TEST(SingleInstance, SecondCopyEndsAtOnceAndANewOneStartsAfterTheFirst) {
    TestFolder folder;
    test::WriteCatalogueFile(folder.path() / "catalog.kwc", {{"Ice"}});
    std::filesystem::create_directory(folder.path() / "runtime");
    const QString runtime = QString::fromStdString((folder.path() / "runtime").string());

    auto first = std::make_unique<ProgramRun>(folder, runtime);
    ASSERT_TRUE(first->process.waitForStarted(10000));
    EXPECT_FALSE(first->process.waitForFinished(3000));  // still running with its window

    ProgramRun second(folder, runtime);
    ASSERT_TRUE(second.process.waitForFinished(10000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_EQ(first->process.state(), QProcess::Running);

    first.reset();  // the first copy ends
    ProgramRun third(folder, runtime);
    ASSERT_TRUE(third.process.waitForStarted(10000));
    EXPECT_FALSE(third.process.waitForFinished(3000));
}

TEST(SingleInstance, AGuardThatCannotBeMadeIsReportedWithItsCodeAndText) {
    TestFolder folder;
    std::filesystem::create_directory(folder.path() / "runtime");
    // A folder where the lock file should be: the lock cannot be opened.
    std::filesystem::create_directory(folder.path() / "runtime" /
                                      (std::string(SingleInstanceName) + ".lock"));
    ProgramRun run(folder, QString::fromStdString((folder.path() / "runtime").string()));
    ASSERT_TRUE(run.process.waitForStarted(10000));
    QByteArray report;
    for (int wait = 0; wait < 100 && !report.contains('\n'); ++wait) {
        run.process.waitForReadyRead(100);
        report += run.process.readAllStandardError();
    }
    EXPECT_TRUE(report.contains("System Error.  Code: " + QByteArray::number(EISDIR) + "."))
        << report.constData();
    EXPECT_TRUE(report.contains(std::strerror(EISDIR))) << report.constData();
}

}  // namespace
}  // namespace kwo
