// Opens the main window on the catalogue of FOLDER (offscreen) and prints the process's peak
// resident memory beside the catalogue file's size: once the first list is painted, and again
// with the pick list of Change an Entry open over it.
#include <sys/resource.h>

#include <QApplication>
#include <QListView>
#include <cstdio>
#include <filesystem>

#include "bench/WindowFixture.h"
#include "tests/ui/Controls.h"
#include "ui/Fonts.h"
#include "ui/PickList.h"

namespace {

void PrintPeak(const char* when, const std::filesystem::path& catalogue) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
    const double file = static_cast<double>(std::filesystem::file_size(catalogue));
    std::printf("peak memory %s: %.1f MB for a file of %.1f MB (%.2f x the file)\n", when,
                peak / 1e6, file / 1e6, peak / file);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_memory FOLDER\n");
        return 2;
    }
    const std::filesystem::path catalogue = std::filesystem::absolute(argv[1]) / "catalog.kwc";
    qputenv("KWO_BENCH_DATA", argv[1]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication application(argc, argv);
    kwo::UseProgramFonts();
    kwo::bench::OpenWindow window;
    PrintPeak("window", catalogue);
    kwo::test::Control<QAction>(&window.form, "changeEntryAction")->trigger();
    kwo::test::Control<QListView>(kwo::test::PanelOf<kwo::PickList>(&window.form), "titleList")
        ->viewport()
        ->repaint();
    PrintPeak("window with the pick list", catalogue);
    return 0;
}
