// Latency of the user data store's writes (each committed at once, WAL,
// synchronous=FULL) and reads, beside the same statements run on a plain
// sqlite3 connection with the same settings: the floor our layers can approach.
// Each write benchmark reports its median and 99th percentile per call.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/AppPaths.h"
#include "engine/prefs/PlayerPrefs.h"
#include "helper/store/UserFileData.h"

namespace fs = std::filesystem;
using VoGameFrameworkHelper::UserFileData;

namespace {

// Wiping before creating matters because the library may call a benchmark function several times
// while it settles the iteration count: each call then starts without the rows or WAL of the one
// before. The process id in the path keeps two simultaneous runs apart, and main rebuilds the same
// parent path to delete it.
fs::path BenchDir(const char* name) {
  fs::path dir = fs::temp_directory_path() / ("gapstride-bench-prefs-" + std::to_string(getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Times each call and reports the median and the 99th percentile in microseconds.
class Latencies {
 public:
  template <class F>
  void Time(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    // The clock is read before push_back runs, so growth of the vector stays out of the sample,
    // though it still counts in the benchmark's own time.
    samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  void Report(benchmark::State& state) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    // Sorted index size / 2 takes the upper middle of an even count: of 4 samples, the third
    // smallest.
    state.counters["p50_us"] = samples[samples.size() / 2];
    // With 200 samples this reads index 198, the second largest; with 50 it reads index 49, the
    // largest.
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  }

 private:
  std::vector<double> samples;
};

// A fresh data folder, engine and store for one benchmark.
struct GameStore {
  explicit GameStore(const char* name) {
    // The override comes first, so that the engine and store are obtained with the fresh folder
    // already in place.
    Gs::Application::SetDataDirOverride(BenchDir(name).string());
    engine = std::make_unique<Gs::Engine>();
    data = UserFileData::GetInstance();
  }
  ~GameStore() {
    // Reset by hand because members are destroyed only after this body ends, which would put the
    // engine's end after Close.
    engine.reset();
    Gs::PlayerPrefs::Close();
  }
  std::unique_ptr<Gs::Engine> engine;
  UserFileData* data = nullptr;
};

// The plain peer: one connection, the same table, pragmas and statements.
struct RawSqlite {
  explicit RawSqlite(const char* name) {
    std::string file = (BenchDir(name) / "raw.db").string();
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                 "WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    // Preparing needs the table to exist, and doing it once here keeps SQL parsing out of the
    // timed calls.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &set, nullptr);
    sqlite3_prepare_v2(db, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &get, nullptr);
  }
  ~RawSqlite() {
    // Both statements go before the connection, since sqlite3_close refuses with SQLITE_BUSY while
    // one is still open.
    sqlite3_finalize(set);
    sqlite3_finalize(get);
    sqlite3_close(db);
  }
  void SetInt(const std::string& key, int value) {
    sqlite3_bind_text(set, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Kind 1 marks an integer here; GetInt accepts no other kind.
    sqlite3_bind_int(set, 2, 1);
    sqlite3_bind_int(set, 3, value);
    // With no BEGIN around it, the step is a transaction of its own and includes the commit.
    sqlite3_step(set);
    sqlite3_reset(set);
  }
  int GetInt(const std::string& key, int defaultValue) {
    sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int result = defaultValue;
    // The columns are read before the reset, which gives up the row. A missing key or another kind
    // leaves defaultValue.
    if (sqlite3_step(get) == SQLITE_ROW && sqlite3_column_int(get, 0) == 1) result = sqlite3_column_int(get, 1);
    sqlite3_reset(get);
    return result;
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* get = nullptr;
};

const std::string kKey = "CherryCount";

void BM_UserFileData_SetIntForKey(benchmark::State& state) {
  GameStore store("set_ufd");
  Latencies latencies;
  int value = 0;
  // Counting up means that no call writes the number already stored.
  for (auto _ : state) latencies.Time([&] { store.data->SetIntForKey(kKey, ++value, true); });
  latencies.Report(state);
}

void BM_RawSqlite_SetInt(benchmark::State& state) {
  RawSqlite raw("set_raw");
  Latencies latencies;
  int value = 0;
  for (auto _ : state) latencies.Time([&] { raw.SetInt(kKey, ++value); });
  latencies.Report(state);
}

void BM_UserFileData_GetIntForKey(benchmark::State& state) {
  GameStore store("get_ufd");
  // Stored before the loop, so that the timed reads look up an existing key.
  store.data->SetIntForKey(kKey, 57, true);
  Latencies latencies;
  for (auto _ : state) latencies.Time([&] { benchmark::DoNotOptimize(store.data->GetIntForKey(kKey, 0)); });
  latencies.Report(state);
}

void BM_RawSqlite_GetInt(benchmark::State& state) {
  RawSqlite raw("get_raw");
  raw.SetInt(kKey, 57);
  Latencies latencies;
  for (auto _ : state) latencies.Time([&] { benchmark::DoNotOptimize(raw.GetInt(kKey, 0)); });
  latencies.Report(state);
}

// Wall time is used because a synced write mostly waits for the disk, which CPU time would hardly
// show.
BENCHMARK(BM_UserFileData_SetIntForKey)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSqlite_SetInt)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserFileData_GetIntForKey)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSqlite_GetInt)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Gs::Debug::SetConsoleEcho(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // By now each benchmark's local store has been destroyed, so its files are closed before the
  // folder goes.
  fs::remove_all(fs::temp_directory_path() / ("gapstride-bench-prefs-" + std::to_string(getpid())));
  return 0;
}
