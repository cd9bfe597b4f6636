// The gapstride program's command line. Parsing never exits the process: it
// returns the options or an error text, and main() prints the usage line and
// exits with status 2 on an error.
//
// Every flag is one entry of one table (CommandLine.cpp): its name, its
// value's name, its help line and what it sets, so --help and the parser
// cannot disagree. A new flag is a new entry there.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace GapstrideApp {

struct Options {
  bool headless = false;
  std::optional<int64_t> frames;     // stop after this many frames
  std::optional<uint32_t> seed;      // engine random seed; none: one from the clock
  std::string dataDir;               // empty: the platform's data folder (or a throwaway one, see main)
  std::string lang;                  // empty: the system language; else zh-Hans, fr or en
  std::string screenshotDir;
  int screenshotEvery = 0;           // 0: no screenshots
  int width = 0;                     // window (headless: picture) size in pixels; 0: the default
  int height = 0;
  bool dumpPrefs = false;
  bool reports = false;               // list the last run's exception reports
  bool autoplay = false;
  std::optional<double> botMiss;     // probability in [0, 1]; none: the bot's own default
  std::optional<double> botSkill;    // 0 to 1 (frame-exact); none: the bot's own default
  bool botVideo = false;
  std::optional<int> runs;           // stop after this many finished runs
  std::string mode = "classic";      // the mode --autoplay plays: classic or cut
  bool botShop = false;
  std::string script;                // a touch script to replay (app/TouchScript.h)
  bool frameStats = false;          // print main-thread CPU per frame at exit
  std::string updateFrom;            // a content server (http or https): run the resource updater
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

const char* UsageLine();
// The usage line, then every flag with its one help line.
std::string HelpText();
// Every flag's name, in the order --help lists them.
std::vector<std::string> FlagNames();

}  // namespace GapstrideApp
