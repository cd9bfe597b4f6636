// Download throughput: a 256 MiB file from Debian's nginx on this machine,
// fetched by the download manager's blocking kind (HttpStream, 256 KiB
// blocks into OUT.temp, renamed) and by its file-handler routine (the frame
// loop driving curl's multi interface, 60 frames a second of real time is
// not imposed: frames run back to back), beside `curl -o` fetching the same
// file from the same server. The sides take turns, round after round, in one
// process, so a busy machine weighs on all of them alike. No MD5 check, as
// curl makes none. Goal: the blocking kind within 10% of curl.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "framework/download/DownloadManager.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/NginxServer.h"

namespace {

namespace fs = std::filesystem;
using VoGameFramework::Download::DownloadManager;
using VoGameFramework::Download::DownloadUnit;
using Clock = std::chrono::steady_clock;

constexpr size_t kFileBytes = 256u << 20;
constexpr int kRounds = 5;

double Seconds(const std::function<bool()>& work, bool& ok) {
  auto start = Clock::now();
  ok = work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Side {
  const char* name;
  std::function<bool()> run;
  std::vector<double> times;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  Gs::Debug::SetConsoleEcho(false);
  const fs::path dir = fs::temp_directory_path() / ("gapstride_bench_net_" + std::to_string(getpid()));
  fs::create_directories(dir / "www");
  GapstrideTest::WriteFile((dir / "www" / "big.bin").string(), GapstrideTest::SeededBytes(kFileBytes, 256));
  GapstrideTest::NginxServer nginx((dir / "www").string(), (dir / "nginx").string(), {});
  const std::string url = nginx.Url("/big.bin");
  const std::string out = (dir / "out.bin").string();

  Gs::Engine engine(std::make_unique<Gs::RealClock>());
  DownloadManager* manager = DownloadManager::Instance();
  auto unitFor = [&] {
    manager->ClearAllList();
    fs::remove(out);
    auto unit = std::make_shared<DownloadUnit>();
    unit->downUrl = url;
    unit->savePath = out;
    return unit;
  };
  auto whole = [&] { return fs::exists(out) && fs::file_size(out) == kFileBytes; };

  std::vector<Side> sides;
  sides.push_back({"DownloadSync (blocking run)", [&] { return manager->DownloadSync(unitFor(), true) && whole(); }, {}});
  sides.push_back({"DownloadRoutineHandlerFile (frame loop)",
                   [&] {
                     auto unit = unitFor();
                     bool done = false, ok = false;
                     unit->completeFunc = [&](const std::shared_ptr<DownloadUnit>&) { done = ok = true; };
                     unit->errorFunc = [&](const std::shared_ptr<DownloadUnit>&, const std::string&) { done = true; };
                     manager->DownloadRoutineHandlerFile(unit, true);
                     while (!done) engine.Step();
                     return ok && whole();
                   },
                   {}});
  const std::string curl = "curl -s -o '" + out + "' '" + url + "'";
  sides.push_back({"curl -o (peer)",
                   [&] {
                     fs::remove(out);
                     return std::system(curl.c_str()) == 0 && whole();
                   },
                   {}});

  for (int round = 0; round < kRounds; ++round) {
    for (Side& side : sides) {
      bool ok = false;
      double t = Seconds(side.run, ok);
      if (!ok) {
        std::printf("%s failed\n", side.name);
        return 1;
      }
      side.times.push_back(t);
    }
  }
  nginx.Stop();
  fs::remove_all(dir);

  const double mib = static_cast<double>(kFileBytes) / (1 << 20);
  const double curlBest = *std::min_element(sides[2].times.begin(), sides[2].times.end());
  std::printf("Download of %.0f MiB from local nginx, %d interleaved rounds (best / median MiB/s):\n", mib, kRounds);
  for (const Side& side : sides) {
    double best = *std::min_element(side.times.begin(), side.times.end());
    std::printf("  %-42s %7.0f / %7.0f MiB/s   %.2fx curl\n", side.name, mib / best, mib / Median(side.times),
                curlBest / best);
  }
  std::printf("goal: the blocking run at >= 0.9x curl\n");
  return 0;
}
