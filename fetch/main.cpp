// gapstride-fetch: downloads one file through the framework's download
// manager, the way the resource updater does (a head request, then the body
// appended to OUT.temp, renamed to OUT only when whole and, with --md5, when
// its digest matches). The first thing to run to see the network stack work.
//
//   gapstride-fetch URL OUT [--md5 HEX] [--resume] [--chunk BYTES] [--unzip DIR]
//
// On a terminal a progress line shows bytes, rate and time left. Exit status:
// 0 saved, 1 the download failed (its error text on stderr), 2 bad usage.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "fetch/FetchOptions.h"
#include "fetch/ProgressLine.h"
#include "framework/download/DownloadManager.h"

namespace {

using namespace GapstrideFetch;
using VoGameFramework::Download::DownloadManager;
using VoGameFramework::Download::DownloadUnit;
using UnitPtr = std::shared_ptr<DownloadUnit>;
using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

struct Outcome {
  bool done = false;
  bool ok = false;
  std::string error;
};

UnitPtr MakeUnit(const FetchOptions& o, Outcome& outcome, ProgressLine& progress, SteadyClock::time_point start) {
  auto unit = std::make_shared<DownloadUnit>();
  unit->name = "gapstride-fetch";
  unit->downUrl = o.url;
  unit->savePath = o.out;
  unit->md5 = o.md5;
  unit->clearTempFile = !o.resume;
  if (o.chunk > 0) unit->chunk = o.chunk;
  unit->isUnzip = !o.unzipDir.empty();
  unit->unzipPath = o.unzipDir;
  unit->progressFunc = [&progress, start](const UnitPtr&, int64_t cur, int64_t all) {
    progress.Add(SecondsSince(start), cur, all);
  };
  unit->completeFunc = [&outcome](const UnitPtr&) {
    outcome.done = true;
    outcome.ok = true;
  };
  unit->errorFunc = [&outcome](const UnitPtr&, const std::string& msg) {
    outcome.done = true;
    outcome.error = msg.empty() ? "the download failed" : msg;
  };
  return unit;
}

}  // namespace

int main(int argc, char** argv) {
  FetchParse parse = ParseFetchCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parse.ok()) {
    std::fprintf(stderr, "gapstride-fetch: %s\n%s\n", parse.error.c_str(), FetchUsageLine());
    return 2;
  }
  const FetchOptions& o = parse.options;
  if (o.help) {
    std::printf("%s\n\n"
                "Downloads URL to OUT through OUT.temp; OUT appears only when the file is whole.\n"
                "  --md5 HEX      the file's expected MD5; a mismatch deletes it\n"
                "  --resume       continue from OUT.temp left by an earlier run\n"
                "  --chunk BYTES  ranged requests of BYTES each\n"
                "  --unzip DIR    extract the file (a zip archive) into DIR, emptied first\n",
                FetchUsageLine());
    return 0;
  }

  // The framework's own error lines would repeat the one this program prints.
  Gs::Debug::SetConsoleEcho(false);
  Gs::Engine engine(std::make_unique<Gs::RealClock>());
  DownloadManager* manager = DownloadManager::Instance();
  const SteadyClock::time_point start = SteadyClock::now();
  Outcome outcome;
  ProgressLine progress;
  UnitPtr unit = MakeUnit(o, outcome, progress, start);
  if (o.chunk > 0) {
    manager->DownloadChunkRoutine(unit, true);
  } else {
    manager->DownloadRoutineHandlerFile(unit, true);
  }

  const bool terminal = isatty(STDERR_FILENO) != 0;
  double lastDraw = -1;
  bool fellBack = false;
  while (true) {
    engine.Step();
    if (outcome.done && !outcome.ok && !fellBack && o.chunk == 0 &&
        outcome.error.find("totalLengthStr null") != std::string::npos) {
      // The server announces no length: fetch the body as it comes.
      fellBack = true;
      outcome = {};
      manager->ClearAllList();
      unit = MakeUnit(o, outcome, progress, start);
      manager->DownloadRoutineHandlerFileDirect(unit, true);
      continue;
    }
    if (outcome.done) break;
    double now = SecondsSince(start);
    if (terminal && now - lastDraw >= 0.1) {
      lastDraw = now;
      std::fprintf(stderr, "\r%s\033[K", progress.Text(80).c_str());
      std::fflush(stderr);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (terminal) std::fprintf(stderr, "\r\033[K");

  if (!outcome.ok) {
    std::fprintf(stderr, "gapstride-fetch: %s\n", outcome.error.c_str());
    return 1;
  }
  const double seconds = SecondsSince(start);
  const double size = static_cast<double>(unit->size.load());
  std::printf("saved %s (%s in %.1f s, %s/s)\n", o.out.c_str(), FormatBytes(size).c_str(), seconds,
              FormatBytes(seconds > 0 ? size / seconds : 0).c_str());
  if (!o.unzipDir.empty()) std::printf("extracted into %s\n", o.unzipDir.c_str());
  return 0;
}
