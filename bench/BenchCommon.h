#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "catalogue/file/Catalogue.h"

namespace kwo::bench {

// The folder of the generated catalogue: KWO_BENCH_DATA, else the current folder.
std::string DataFolder();

// Runs a shell command once per iteration: the anchor a figure is compared with.
void RunAnchor(benchmark::State& state, const std::string& command);

// LoadCatalogue followed by ShowArticleList(mode) on the generated catalogue, every row
// handed to the list; the tables are freed outside the figure.
void MeasureLoadAndList(benchmark::State& state, SortMode mode);

}  // namespace kwo::bench
