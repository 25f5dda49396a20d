// Figures of the main window on the catalogue in KWO_BENCH_DATA (offscreen), beside the
// catalogue-only load and sort measured in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/BenchCommon.h"
#include "bench/FindQueries.h"
#include "bench/WindowFixture.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "tests/ui/Controls.h"
#include "ui/ArticleGrid.h"
#include "ui/FindPanel.h"
#include "ui/Fonts.h"
#include "ui/MainWindow.h"
#include "ui/PickList.h"

namespace {

using kwo::bench::DataFolder;
using kwo::bench::MeasureLoadAndList;
using kwo::bench::NoSaveDialog;
using kwo::bench::OpenWindow;
using kwo::bench::PaintList;
using kwo::bench::ShowExposed;
using kwo::bench::SilentDialogs;

void LoadSortCatalogueOnly(benchmark::State& state) {
    MeasureLoadAndList(state, kwo::SortMode::ByTitle);
}
BENCHMARK(LoadSortCatalogueOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the start of the main window's creation to the first list painted.
void StartToPaintedList(benchmark::State& state) {
    std::filesystem::current_path(DataFolder());
    SilentDialogs dialogs;
    NoSaveDialog saveDialog;
    for (auto _ : state) {
        kwo::Catalogue catalogue;
        auto form = std::make_unique<kwo::MainWindow>(catalogue, dialogs, saveDialog);
        ShowExposed(*form);
        PaintList(*form);
        state.PauseTiming();
        form.reset();
        catalogue = kwo::Catalogue{};
        state.ResumeTiming();
    }
}
BENCHMARK(StartToPaintedList)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sort key from its press to the list painted again, the list shown in another order before
// each press (the same order asked for again is not sorted twice).
void SortKeyToPaintedList(benchmark::State& state) {
    OpenWindow window;
    kwo::MainWindow& form = window.form;
    const auto key = static_cast<Qt::Key>(state.range(0));
    const Qt::Key other = key == Qt::Key_F8 ? Qt::Key_F5 : Qt::Key_F8;
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClick(kwo::test::PanelOf<kwo::ArticleGrid>(&form), other);
        state.ResumeTiming();
        QTest::keyClick(kwo::test::PanelOf<kwo::ArticleGrid>(&form), key);
        PaintList(form);
    }
}
BENCHMARK(SortKeyToPaintedList)
    ->Arg(Qt::Key_F5)
    ->Arg(Qt::Key_F6)
    ->Arg(Qt::Key_F7)
    ->Arg(Qt::Key_F8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Change an Entry from the command to the pick list painted, and one keystroke of its prefix jump
// (a letter typed into the box, the selection moved and painted).
void OpenPickList(benchmark::State& state) {
    OpenWindow window;
    kwo::MainWindow& form = window.form;
    for (auto _ : state) {
        kwo::test::Control<QAction>(&form, "changeEntryAction")->trigger();
        kwo::test::Control<QListView>(kwo::test::PanelOf<kwo::PickList>(&form), "titleList")
            ->viewport()
            ->repaint();
        state.PauseTiming();
        kwo::test::PanelOf<kwo::PickList>(&form)->hide();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenPickList)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same from the list sorted by surname: the pick list shows the titles in order, so they are
// sorted first.
void OpenPickListFromSurnameOrder(benchmark::State& state) {
    OpenWindow window;
    kwo::MainWindow& form = window.form;
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClick(kwo::test::PanelOf<kwo::ArticleGrid>(&form), Qt::Key_F6);
        state.ResumeTiming();
        kwo::test::Control<QAction>(&form, "changeEntryAction")->trigger();
        kwo::test::Control<QListView>(kwo::test::PanelOf<kwo::PickList>(&form), "titleList")
            ->viewport()
            ->repaint();
        state.PauseTiming();
        kwo::test::PanelOf<kwo::PickList>(&form)->hide();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenPickListFromSurnameOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrefixJumpKeystroke(benchmark::State& state) {
    OpenWindow window;
    kwo::MainWindow& form = window.form;
    kwo::test::Control<QAction>(&form, "changeEntryAction")->trigger();
    const char* typed[] = {"m", "ma", "mar", "mars"};
    std::size_t next = 0;
    for (auto _ : state) {
        kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::PickList>(&form), "prefixEdit")
            ->setText(QString::fromLatin1(typed[next++ % 4]));
        kwo::test::Control<QListView>(kwo::test::PanelOf<kwo::PickList>(&form), "titleList")
            ->viewport()
            ->repaint();
    }
}
BENCHMARK(PrefixJumpKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first find after the window's start: Find Everywhere opened and the rarest of the find
// figure's queries typed at once, to the matches painted. Each round is a window of its own, so
// that no index is there yet.
void FirstFindAfterStart(benchmark::State& state) {
    std::string query;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<OpenWindow>();
        if (query.empty()) {
            query = kwo::bench::FindQueries(window->catalogue.Articles()).front();
        }
        state.ResumeTiming();
        kwo::test::Control<QAction>(&window->form, "findEverywhereAction")->trigger();
        kwo::test::Control<QLineEdit>(kwo::test::PanelOf<kwo::FindPanel>(&window->form), "words")
            ->setText(QString::fromStdString(query));
        PaintList(window->form);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.SetLabel(query);
}
BENCHMARK(FirstFindAfterStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// One page down and the rows painted, on a list of the given number of rows.
void ScrollPage(benchmark::State& state) {
    const auto rows = static_cast<std::int32_t>(state.range(0));
    kwo::ArticleTables tables;
    tables.SizeFor(rows);
    for (std::int32_t n = 1; n <= rows; ++n) {
        tables.Records[static_cast<std::size_t>(n)] = kwo::ArticleRecord{};
    }
    kwo::ArticleGrid grid(tables);
    grid.resize(800, 680);
    ShowExposed(grid);
    std::vector<std::int32_t> records(static_cast<std::size_t>(rows));
    for (std::int32_t n = 1; n <= rows; ++n) {
        records[static_cast<std::size_t>(n - 1)] = n;
    }
    grid.BeginFill(rows + 1);
    grid.SetRows(1, records);
    grid.EndFill();
    for (auto _ : state) {
        QTest::keyClick(&grid, grid.TopRow() + 80 >= rows ? Qt::Key_Home : Qt::Key_PageDown);
        grid.viewport()->repaint();
    }
}
BENCHMARK(ScrollPage)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication application(argc, argv);
    kwo::UseProgramFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
