// CSV parsing throughput: a generated 20 MB table (quoted fields with commas
// and escaped quotes, CRLF line ends) read from its file by CSVDataHelper::Load
// (read, UTF-8 check, CSVTable::CreateTable), beside Python's csv module
// reading the same file in the same run. Goal: at least 5 times Python's MB/s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "framework/csv/CSVTable.h"
#include "helper/csv/CSVDataHelper.h"

namespace {

namespace fs = std::filesystem;

// Registered benchmark functions receive nothing but their State, so the table's path and sizes
// are shared through these globals; main fills them through Generate before a benchmark runs.
fs::path tablePath;
size_t tableBytes = 0;
// Data rows only, without the header line: a reader that also yields the header has to report one
// more.
size_t tableRows = 0;
// Seconds of the fastest run. 1e30 means no run was recorded, which main tests before it prints
// the comparison.
double bestOurs = 1e30;
double bestPython = 1e30;
double totalOurs = 0;
int runsOurs = 0;

// Appends whole rows until the text reaches targetBytes, so the file can exceed the target by part
// of a row. The row for i = 5007 reads 105007,player_122,"He said ""hi"", then left, round
// 16",7.7,plain note text here,"a,b,2": six fields, matching the header.
void Generate(const fs::path& path, size_t targetBytes) {
  std::string text = "ID,Name,Quote,Amount,Note,Tags\r\n";
  size_t i = 0;
  while (text.size() < targetBytes) {
    // The ID is unique per row. Tables keyed by the first field would merge repeated IDs, and
    // their counts would no longer equal tableRows.
    text += std::to_string(100000 + i);
    text += ",player_";
    text += std::to_string(i % 977);
    text += ",\"He said \"\"hi\"\", then left, round ";
    text += std::to_string(i % 31);
    text += "\",";
    text += std::to_string(i % 5000);
    text += '.';
    text += std::to_string(i % 100);
    text += ",plain note text here,\"a,b,";
    text += std::to_string(i % 7);
    text += "\"\r\n";
    ++i;
  }
  tableRows = i;
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // a benchmark opens it.
  std::ofstream(path, std::ios::binary) << text;
  tableBytes = text.size();
}

void BM_CSVDataHelper_Load(benchmark::State& state) {
  Gs::Engine engine;
  auto* helper = VoGameFrameworkHelper::CSVDataHelper::Instance();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto table = helper->Load(tablePath.string(), false);
    // Taken before the row check below, so bestOurs and the mean cover the load alone.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bestOurs = std::min(bestOurs, seconds);
    totalOurs += seconds;
    ++runsOurs;
    if (!table || table->DataObjDic().Count() != tableRows) {
      state.SkipWithError("the table did not read back whole");
      // In a range-for loop SkipWithError does not end the iteration by itself, hence the break.
      break;
    }
    benchmark::DoNotOptimize(table);
    state.PauseTiming();  // freeing the table is not reading it
    table.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tableBytes));
}

// Python times its own read (open, decode, csv.reader over every row), so
// interpreter start-up is not counted against it.
void BM_PythonCsvReader(benchmark::State& state) {
  // The shell passes the script as one double-quoted argument, so the Python inside uses single
  // quotes only. The file's path follows as sys.argv[1], and newline='' leaves the CRLF ends to
  // the csv module.
  const std::string command =
      "python3 -c \"import csv,sys,time\n"
      "t=time.perf_counter()\n"
      "n=0\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    for row in csv.reader(f): n+=1\n"
      "print(time.perf_counter()-t, n)\" '" +
      tablePath.string() + "'";
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = 0;
    size_t rows = 0;
    // popen starts a shell, so it succeeds even where python3 is absent; the missing pair of
    // numbers is what reveals that.
    if (!pipe || std::fscanf(pipe, "%lf %zu", &seconds, &rows) != 2) {
      if (pipe) pclose(pipe);
      state.SkipWithError("python3 did not run");
      break;
    }
    pclose(pipe);
    // csv.reader yields the header as a row too, hence the one extra.
    if (rows != tableRows + 1) {
      state.SkipWithError("python read another number of rows");
      break;
    }
    bestPython = std::min(bestPython, seconds);
    // UseManualTime reports this value, the time Python measured, in place of the time around
    // popen.
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tableBytes));
}

// For context: Python's csv module building the same keyed table (rows by
// trimmed first field, values by trimmed header key, the first row of a key kept).
void BM_PythonCsvKeyedTable(benchmark::State& state) {
  const std::string command =
      "python3 -c \"import csv,sys,time\n"
      "t=time.perf_counter()\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    r=csv.reader(f); h=[k.strip() for k in next(r)]; table={}\n"
      "    for row in r:\n"
      "        v=[x.strip() for x in row]\n"
      "        if v[0] not in table: table[v[0]]=dict(zip(h, v))\n"
      "print(time.perf_counter()-t, len(table))\" '" +
      tablePath.string() + "'";
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = 0;
    size_t rows = 0;
    if (!pipe || std::fscanf(pipe, "%lf %zu", &seconds, &rows) != 2) {
      if (pipe) pclose(pipe);
      state.SkipWithError("python3 did not run");
      break;
    }
    pclose(pipe);
    // next(r) has already consumed the header, so the count is compared without the extra one.
    if (rows != tableRows) {
      state.SkipWithError("python kept another number of rows");
      break;
    }
    // bestPython is left alone here, so the ratio main prints is against the plain reader.
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tableBytes));
}

BENCHMARK(BM_CSVDataHelper_Load)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PythonCsvReader)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PythonCsvKeyedTable)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  Gs::Debug::SetConsoleEcho(false);
  // The process id keeps two benchmarks running at once from overwriting each other's table.
  tablePath = fs::temp_directory_path() / ("gapstride_bench_" + std::to_string(::getpid()) + ".csv");
  Generate(tablePath, 20u << 20);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove(tablePath);
  const double mb = static_cast<double>(tableBytes) / (1 << 20);
  // Both sides must have run: a benchmark filter or a skipped Python leaves one at 1e30, and the
  // line is omitted.
  if (bestOurs < 1e30 && bestPython < 1e30) {
    // Both sides read the same bytes, so the ratio of times is the ratio of speeds: 0.5 s against
    // 0.05 s gives 10.0x.
    std::printf(
        "CSV %.1f MiB, %zu rows, best runs: CSVDataHelper.Load %.0f MiB/s (mean %.0f), Python csv %.0f MiB/s: %.1fx "
        "(goal >= 5x)\n",
        mb, tableRows, mb / bestOurs, mb * runsOurs / totalOurs, mb / bestPython, bestPython / bestOurs);
  }
  return 0;
}
