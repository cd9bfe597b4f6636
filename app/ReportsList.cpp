/*
 * Lists report files by scanning the reports folder, summarising the start of each matching file
 * and printing the summaries sorted by number. ListReports drives it: ReadStart bounds what is
 * read from a file, and Printable cleans the time and first line before they reach the terminal. A
 * file takes part only if NumberOf finds a number in its name.
 */
#include "app/ReportsList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "helper/exception/ExceptionRecorder.h"
#include "helper/exception/ExceptionReport.h"

namespace GapstrideApp {

namespace {

namespace fs = std::filesystem;
namespace Report = VoGameFrameworkHelper::ExceptionReport;

constexpr const char* kDistinctId = "test_win";
// Enough of a report for its summary; a huge file put there by hand is not read whole.
constexpr std::streamsize kReadBytes = 64 * 1024;
constexpr size_t kShownChars = 160;

std::string ReadStart(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<size_t>(kReadBytes), '\0');
  // A file shorter than the buffer makes read fail, yet gcount still tells how much arrived; a
  // file that did not open gives an empty string.
  in.read(text.data(), kReadBytes);
  text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return text;
}

// Report text goes to a terminal: control characters are shown as '?', long lines are cut.
std::string Printable(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up pass unchanged, so UTF-8 text survives.
    out += (c < 0x20 || c == 0x7f) ? '?' : ch;
  }
  if (out.size() > kShownChars) {
    size_t cut = kShownChars;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    out.resize(cut);
    out += "...";
  }
  return out;
}

}  // namespace

int ListReports(const std::string& dataDir, std::ostream& out) {
  if (dataDir.empty()) return 1;
  const fs::path folder = fs::path(dataDir) / VoGameFrameworkHelper::ExceptionRecorder::kFolderName;
  std::vector<Report::Summary> reports;
  std::error_code ec;
  // A missing folder sets ec, so the loop never runs and the listing says there are no reports,
  // with status 0.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const auto number = Report::NumberOf(it->path().filename().string(), kDistinctId);
    if (number) reports.push_back(Report::Summarize(*number, ReadStart(it->path())));
  }
  if (reports.empty()) {
    out << "No exception reports in " << folder.string() << '\n';
    return 0;
  }
  std::sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) { return a.number > b.number; });
  out << reports.size() << (reports.size() == 1 ? " exception report" : " exception reports") << " in "
      << folder.string() << ", newest first:\n";
  for (const Report::Summary& r : reports) {
    out << '#' << r.number << "  " << Printable(r.time) << "  " << r.type << "  " << Printable(r.firstLine) << '\n';
  }
  return 0;
}

}  // namespace GapstrideApp
