// MD5 of a 256 MiB file as the download worker checks it
// (DownloadFileMac::GetMD5HashFromFile: 256 KiB blocks through libcrypto's
// MD5), beside `openssl dgst -md5` hashing the same file. The two take turns,
// round after round, in one process; the peer's time includes starting the
// openssl program (a few milliseconds). Both must give the same digest.
// Goal: within 10% of openssl.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "framework/download/DownloadFileMac.h"
#include "tests/support/NetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kFileBytes = 256u << 20;
constexpr int kRounds = 7;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string OpensslMd5(const std::string& path) {
  std::string command = "openssl dgst -md5 -r '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  char digest[64] = {};
  int read = std::fscanf(pipe, "%32s", digest);
  pclose(pipe);
  return read == 1 ? digest : "";
}

}  // namespace

int main() {
  Gs::Debug::SetConsoleEcho(false);
  const fs::path file = fs::temp_directory_path() / ("gapstride_bench_md5_" + std::to_string(getpid()) + ".bin");
  GapstrideTest::WriteFile(file.string(), GapstrideTest::SeededBytes(kFileBytes, 5));
  std::vector<double> ours, peer;
  std::string ourDigest, peerDigest;
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    ourDigest = VoGameFramework::Download::DownloadFileMac::GetMD5HashFromFile(file.string());
    ours.push_back(Since(start));
    start = Clock::now();
    peerDigest = OpensslMd5(file.string());
    peer.push_back(Since(start));
    if (ourDigest.empty() || ourDigest != peerDigest) {
      std::printf("digests differ: ours %s, openssl %s\n", ourDigest.c_str(), peerDigest.c_str());
      fs::remove(file);
      return 1;
    }
  }
  fs::remove(file);
  const double mib = static_cast<double>(kFileBytes) / (1 << 20);
  const double oursBest = *std::min_element(ours.begin(), ours.end());
  const double peerBest = *std::min_element(peer.begin(), peer.end());
  std::printf("MD5 of %.0f MiB (%s), %d interleaved rounds, best runs:\n", mib, ourDigest.c_str(), kRounds);
  std::printf("  GetMD5HashFromFile (256 KiB blocks)  %6.0f MiB/s\n", mib / oursBest);
  std::printf("  openssl dgst -md5 (peer)             %6.0f MiB/s\n", mib / peerBest);
  std::printf("  ratio %.2fx openssl (goal >= 0.9x)\n", peerBest / oursBest);
  return 0;
}
