// gapstride-fetch's command line:
//   gapstride-fetch URL OUT [--md5 HEX] [--resume] [--chunk BYTES] [--unzip DIR]
// Parsing never exits the process: it returns the options or an error text,
// and main() prints the usage line and exits with status 2 on an error.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace GapstrideFetch {

struct FetchOptions {
  std::string url;
  std::string out;
  std::string md5;        // lowercase hex; empty: no check
  bool resume = false;    // continue from OUT.temp left by an earlier run
  int chunk = 0;          // > 0: ranged requests of this many bytes
  std::string unzipDir;   // empty: no extraction
  bool help = false;
};

struct FetchParse {
  FetchOptions options;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

FetchParse ParseFetchCommandLine(const std::vector<std::string>& args);

const char* FetchUsageLine();

}  // namespace GapstrideFetch
