// Loads the catalogue of FOLDER and sorts it once in each of the four orders, then prints the
// time of each step and the process's peak resident memory (that of the load and of whichever
// sort needs most) beside the catalogue file's size.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "tests/support/QuietViews.h"

namespace {

// The process's peak resident memory so far, in MB, as the kernel counts it (VmHWM).
std::string PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            const double kilobytes = std::stod(line.substr(6));
            char text[32];
            std::snprintf(text, sizeof text, "%.1f MB", kilobytes * 1024.0 / 1e6);
            return text;
        }
    }
    return "?";
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: peak_memory FOLDER\n");
        return 2;
    }
    kwo::Catalogue catalogue;
    kwo::ListOrder order;
    catalogue.SetFile(kwo::CatalogueFile::InFolder(argv[1]));
    kwo::test::SilentPrompts prompts;
    kwo::test::RowKeepingList list;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    kwo::LoadCatalogue(catalogue, prompts);
    const auto loaded = Clock::now();
    auto ms = [](auto span) { return std::chrono::duration<double, std::milli>(span).count(); };
    std::printf("one run: load %.0f ms", ms(loaded - start));
    const std::pair<kwo::SortMode, const char*> modes[] = {
        {kwo::SortMode::ByTitle, "title"},
        {kwo::SortMode::BySurname, "surname"},
        {kwo::SortMode::ByAuthorName, "author"},
        {kwo::SortMode::ByIssueAndPage, "issue"}};
    std::string peaks = "peak after the load " + PeakMegabytes();
    for (const auto& [mode, name] : modes) {
        const auto before = Clock::now();
        kwo::ShowArticleList(catalogue, order, list, mode, false);
        std::printf(", sort and rows by %s %.0f ms", name, ms(Clock::now() - before));
        peaks += std::string(", by ") + name + " " + PeakMegabytes();
    }
    std::printf("\n%s\n", peaks.c_str());

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
    const double file = static_cast<double>(std::filesystem::file_size(catalogue.File().Path()));
    std::printf("peak memory load-sort: %.1f MB for a file of %.1f MB (%.2f x the file)\n",
                peak / 1e6, file / 1e6, peak / file);
    return 0;
}
