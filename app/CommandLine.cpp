#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace GapstrideApp {

namespace {

template <class T>
bool ParseInteger(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseProbability(const std::string& text, double& out) {
  size_t used = 0;
  try {
    out = std::stod(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size() && std::isfinite(out) && out >= 0 && out <= 1;
}

}  // namespace

const char* UsageLine() {
  return "usage: gapstride [--headless] [--frames N] [--seed S] [--data-dir DIR] [--lang zh-Hans|fr|en] "
         "[--screenshot-dir DIR --screenshot-every N] [--dump-prefs] [--reports] [--autoplay [--mode classic|cut] "
         "[--bot-miss P] [--bot-skill K] [--bot-video] [--bot-shop] [--runs N]] [--script FILE] [--frame-stats] [--update-from URL]";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  using Setter = std::function<bool(const std::string&)>;
  const std::map<std::string, std::function<void()>> switches = {
      {"--headless", [&] { o.headless = true; }},   {"--dump-prefs", [&] { o.dumpPrefs = true; }},
      {"--autoplay", [&] { o.autoplay = true; }},   {"--bot-video", [&] { o.botVideo = true; }},
      {"--help", [&] { o.help = true; }},           {"-h", [&] { o.help = true; }},
      {"--reports", [&] { o.reports = true; }},
      {"--bot-shop", [&] { o.botShop = true; }},
      {"--frame-stats", [&] { o.frameStats = true; }},
  };
  const std::map<std::string, Setter> valued = {
      {"--frames", [&](const std::string& v) { int64_t n; return ParseInteger(v, n) && n >= 0 && (o.frames = n, true); }},
      {"--seed", [&](const std::string& v) { uint32_t n; return ParseInteger(v, n) && (o.seed = n, true); }},
      {"--data-dir", [&](const std::string& v) { return !v.empty() && (o.dataDir = v, true); }},
      {"--lang", [&](const std::string& v) { return (v == "zh-Hans" || v == "fr" || v == "en") && (o.lang = v, true); }},
      {"--screenshot-dir", [&](const std::string& v) { return !v.empty() && (o.screenshotDir = v, true); }},
      {"--screenshot-every", [&](const std::string& v) { int n; return ParseInteger(v, n) && n > 0 && (o.screenshotEvery = n, true); }},
      {"--bot-miss", [&](const std::string& v) { double p = 0;
         return ParseProbability(v, p) && (o.botMiss = p, true); }},
      {"--bot-skill", [&](const std::string& v) { double p = 0;
         return ParseProbability(v, p) && (o.botSkill = p, true); }},
      {"--script", [&](const std::string& v) { return !v.empty() && (o.script = v, true); }},
      {"--runs", [&](const std::string& v) { int n; return ParseInteger(v, n) && n > 0 && (o.runs = n, true); }},
      {"--mode", [&](const std::string& v) { return (v == "classic" || v == "cut") && (o.mode = v, true); }},
      {"--update-from", [&](const std::string& v) {
         return (v.starts_with("http://") || v.starts_with("https://")) && (o.updateFrom = v, true); }},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    if (auto s = switches.find(name); s != switches.end() && !inlineValue) {
      s->second();
      continue;
    }
    auto v = valued.find(name);
    if (v == valued.end()) {
      r.error = "unknown option: " + args[i];
      return r;
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      r.error = "missing value for " + name;
      return r;
    }
    if (!v->second(value)) {
      r.error = "bad value for " + name + ": " + value;
      return r;
    }
  }
  if (!o.screenshotDir.empty() && o.screenshotEvery == 0) o.screenshotEvery = 1;
  if (o.screenshotEvery > 0 && o.screenshotDir.empty()) r.error = "--screenshot-every needs --screenshot-dir";
  return r;
}

}  // namespace GapstrideApp
