/*
 * Parses the program's arguments into Options and produces the help text from the same table of
 * flags. Flags builds that table bound to one Options object; ParseCommandLine looks each argument
 * up in it and runs the entry's setter, which checks and stores the value. HelpText and FlagNames
 * build the table over a throwaway Options and read only its texts. Parsing stops at the first bad
 * argument, and the checks that involve two flags wait until all arguments are read.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace GapstrideApp {

namespace {

// The number must fill the whole text: "12" passes, while "12x", " 12", an empty text or a value
// too large for T fails. For an unsigned T a minus sign fails too, which keeps "-1" from becoming
// a huge seed.
template <class T>
bool ParseInteger(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// std::stod throws for text that is no number and stops quietly at trailing characters, so "0.5x"
// is caught by comparing the 3 characters used with the 4 given. `out` may be written even when
// the result is false, hence the local variable in the callers.
bool ParseProbability(const std::string& text, double& out) {
  size_t used = 0;
  try {
    out = std::stod(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size() && std::isfinite(out) && out >= 0 && out <= 1;
}

// "WxH", both at least 1 and at most 16384.
bool ParseSize(const std::string& text, int& w, int& h) {
  // Splits at the first x: "720x1280" gives 720 and 1280, while "720x1280x2" fails because
  // "1280x2" is not an integer.
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseInteger(text.substr(0, x), w) && ParseInteger(text.substr(x + 1), h) && w > 0 && h > 0 &&
         w <= 16384 && h <= 16384;
}

// An entry fills either `set` or `setValue`, and the parser tells a switch from a flag with a
// value by whether `set` is present. An entry with neither would make the parser call an empty
// function.
struct Flag {
  const char* name;
  const char* value;  // the value's name in the help; none for a switch
  const char* help;
  std::function<void()> set;                          // switches
  std::function<bool(const std::string&)> setValue;   // flags with a value; false for a bad value
};

// The setters hold a reference to `o` and write straight into it, so the Options must outlive the
// returned table.
std::vector<Flag> Flags(Options& o) {
  using V = const std::string&;
  // In the value setters the check comes first, and the comma expression then assigns and yields
  // true. The result therefore doesn't depend on the value stored: "--frames 0" is accepted and
  // stores 0.
  return {
      {"--headless", nullptr, "run without a window, 1/60 s of game time per frame, as fast as the machine allows",
       [&] { o.headless = true; }, {}},
      {"--frames", "N", "stop after N frames", {},
       [&](V v) { int64_t n; return ParseInteger(v, n) && n >= 0 && (o.frames = n, true); }},
      {"--seed", "S", "the random seed (0 to 4294967295); without it each launch takes one from the clock", {},
       [&](V v) { uint32_t n; return ParseInteger(v, n) && (o.seed = n, true); }},
      {"--data-dir", "DIR", "keep the saved progress in DIR (bots and headless runs otherwise use a throwaway folder)",
       {}, [&](V v) { return !v.empty() && (o.dataDir = v, true); }},
      {"--lang", "zh-Hans|fr|en", "the language of the texts (default: the system's)", {},
       [&](V v) { return (v == "zh-Hans" || v == "fr" || v == "en") && (o.lang = v, true); }},
      {"--size", "WxH", "the window's size in pixels (headless: the picture's; default: a portrait fit)", {},
       [&](V v) { return ParseSize(v, o.width, o.height); }},
      {"--screenshot-dir", "DIR", "write frames as PNG files into DIR (every frame unless --screenshot-every)", {},
       [&](V v) { return !v.empty() && (o.screenshotDir = v, true); }},
      {"--screenshot-every", "N", "write every Nth frame (needs --screenshot-dir)", {},
       [&](V v) { int n; return ParseInteger(v, n) && n > 0 && (o.screenshotEvery = n, true); }},
      {"--dump-prefs", nullptr, "print the saved progress as key=value lines and exit", [&] { o.dumpPrefs = true; }, {}},
      {"--reports", nullptr, "list the exception reports the last run left in the data folder and exit",
       [&] { o.reports = true; }, {}},
      {"--autoplay", nullptr, "the bot plays; one line per finished run when headless", [&] { o.autoplay = true; }, {}},
      {"--bot-miss", "P", "the bot misses a landing with probability P (0 to 1)", {},
       [&](V v) { double p = 0; return ParseProbability(v, p) && (o.botMiss = p, true); }},
      {"--mode", "classic|cut", "the mode the bot plays (default classic)", {},
       [&](V v) { return (v == "classic" || v == "cut") && (o.mode = v, true); }},
      {"--bot-skill", "K", "the bot's timing from 0 (a beginner) to 1 (frame-exact)", {},
       [&](V v) { double p = 0; return ParseProbability(v, p) && (o.botSkill = p, true); }},
      {"--bot-video", nullptr, "the bot takes the rewarded video on the fail screen", [&] { o.botVideo = true; }, {}},
      {"--bot-shop", nullptr, "the bot also buys heroes between runs", [&] { o.botShop = true; }, {}},
      {"--runs", "N", "stop after N finished runs", {},
       [&](V v) { int n; return ParseInteger(v, n) && n > 0 && (o.runs = n, true); }},
      {"--script", "FILE", "replay the timed touches of FILE (see app/TouchScript.h)", {},
       [&](V v) { return !v.empty() && (o.script = v, true); }},
      {"--frame-stats", nullptr, "at exit, print main-thread CPU per frame: median, p95, p99, max, frames over 16.7 ms (listed)",
       [&] { o.frameStats = true; }, {}},
      {"--update-from", "URL", "bring the downloadable resources up to date from the content server at URL and exit", {},
       [&](V v) { return (v.starts_with("http://") || v.starts_with("https://")) && (o.updateFrom = v, true); }},
      {"--help", nullptr, "print this help and exit (also -h)", [&] { o.help = true; }, {}},
  };
}

}  // namespace

// Written by hand, apart from the table: a new entry appears in the help list by itself, but in
// this line only when it is added here as well.
const char* UsageLine() {
  return "usage: gapstride [--headless] [--frames N] [--seed S] [--data-dir DIR] [--lang zh-Hans|fr|en] [--size WxH] "
         "[--screenshot-dir DIR [--screenshot-every N]] [--dump-prefs] [--reports] [--autoplay [--mode classic|cut] "
         "[--bot-miss P] [--bot-skill K] [--bot-video] [--bot-shop] [--runs N]] [--script FILE] [--frame-stats] [--update-from URL] [--help]";
}

std::string HelpText() {
  Options unused;
  std::string text = std::string(UsageLine()) + "\n\n";
  for (const Flag& f : Flags(unused)) {
    std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : std::string());
    // Pads the left column to 26 characters so that the help texts line up; a longer one is kept
    // whole and pushes its text to the right.
    if (left.size() < 26) left.resize(26, ' ');
    text += left + " " + f.help + "\n";
  }
  return text;
}

// Lists table entries only, so the short form -h, which just the parser knows, is not among them.
std::vector<std::string> FlagNames() {
  Options unused;
  std::vector<std::string> names;
  for (const Flag& f : Flags(unused)) names.emplace_back(f.name);
  return names;
}

// When a flag is repeated, the last value wins. On an error the options set by earlier arguments
// stay in the result, so callers must check ok() before using them.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  const std::vector<Flag> flags = Flags(o);
  auto find = [&](const std::string& name) -> const Flag* {
    const std::string wanted = name == "-h" ? "--help" : name;
    for (const Flag& f : flags) {
      if (wanted == f.name) return &f;
    }
    return nullptr;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Only the first = separates, so "--script=a=b" gives the value "a=b". Arguments that don't
    // begin with -- are left whole.
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    const Flag* flag = find(name);
    // A switch takes no value, so "--headless=1" is refused like an unknown name.
    if (!flag || (flag->set && inlineValue)) {
      r.error = "unknown option: " + args[i];
      return r;
    }
    if (flag->set) {
      flag->set();
      continue;
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value whatever it looks like, and advancing i keeps it
      // from being read as a flag itself.
      value = args[++i];
    } else {
      r.error = "missing value for " + name;
      return r;
    }
    if (!flag->setValue(value)) {
      r.error = "bad value for " + name + ": " + value;
      return r;
    }
  }
  // Done after the loop so that the two screenshot flags may come in either order; a folder alone
  // means every frame.
  if (!o.screenshotDir.empty() && o.screenshotEvery == 0) o.screenshotEvery = 1;
  if (o.screenshotEvery > 0 && o.screenshotDir.empty()) r.error = "--screenshot-every needs --screenshot-dir";
  return r;
}

}  // namespace GapstrideApp
