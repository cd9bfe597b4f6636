/*
 * Turns command-line arguments into options or an error message. One pass handles the flags and
 * collects the other arguments, which become URL and OUT only after the loop, so flags may stand
 * before, between or after them. The first error ends parsing.
 */
#include "fetch/FetchOptions.h"

#include <cctype>
#include <charconv>

namespace GapstrideFetch {

const char* FetchUsageLine() {
  return "usage: gapstride-fetch URL OUT [--md5 HEX] [--resume] [--chunk BYTES] [--unzip DIR]";
}

namespace {

// Changes text in place, so the caller's option ends up in lowercase.
bool IsMd5(std::string& text) {
  if (text.size() != 32) return false;
  for (char& c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // The download compares exactly, in lowercase; a digest typed in capitals means the same.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return true;
}

}  // namespace

FetchParse ParseFetchCommandLine(const std::vector<std::string>& args) {
  FetchParse result;
  FetchOptions& o = result.options;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        result.error = arg + " needs a value";
        return false;
      }
      // Advancing i keeps the loop from reading the value as an argument of its own. The next
      // argument is taken whatever it looks like, even with leading dashes.
      into = args[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--resume") {
      o.resume = true;
    } else if (arg == "--md5") {
      if (!value(o.md5)) return result;
      if (!IsMd5(o.md5)) {
        result.error = "--md5 needs 32 hexadecimal digits";
        return result;
      }
    } else if (arg == "--chunk") {
      std::string text;
      if (!value(text)) return result;
      int bytes = 0;
      auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), bytes);
      // The end check rejects trailing characters: "64k" parses as 64 but stops before the k. A
      // number too large for int sets ec.
      if (ec != std::errc() || ptr != text.data() + text.size() || bytes <= 0) {
        result.error = "--chunk needs a positive number of bytes";
        return result;
      }
      o.chunk = bytes;
    } else if (arg == "--unzip") {
      if (!value(o.unzipDir)) return result;
      if (o.unzipDir.empty()) {
        result.error = "--unzip needs a folder";
        return result;
      }
    } else if (arg.starts_with("--")) {
      result.error = "unknown option " + arg;
      return result;
    } else {
      positional.push_back(arg);
    }
  }
  // Checked before the positional count, so help works without URL and OUT; a bad option still
  // reports its error.
  if (o.help) return result;
  if (positional.size() != 2) {
    result.error = positional.size() < 2 ? "URL and OUT are needed" : "too many arguments";
    return result;
  }
  o.url = positional[0];
  o.out = positional[1];
  return result;
}

}  // namespace GapstrideFetch
