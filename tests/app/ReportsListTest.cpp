// The --reports listing over a folder of report files: newest first, the
// type read back, odd files passed over, text made safe for a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ReportsList.h"
#include "helper/exception/ExceptionReport.h"

namespace {

namespace fs = std::filesystem;
namespace Report = VoGameFrameworkHelper::ExceptionReport;

// Clears what an earlier run left, since a stray report would change the exact listing the tests
// compare. Each test passes its own name to keep the folders apart.
fs::path FreshDataDir(const std::string& name) {
  const fs::path dir = fs::path(GAPSTRIDE_TEST_TMP) / "reports_list" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The temporary stream closes at the end of the statement, so the text is on disk before the
// listing reads it.
void Put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(ReportsList, NewestFirstWithTimeTypeAndFirstLine) {
  const fs::path data = FreshDataDir("listing");
  const fs::path folder = data / "Exception";
  fs::create_directories(folder / "test_win#99");  // a folder, not a report
  // Only the first line of the message is listed, so "more" must not show up.
  Put(folder / "test_win#3", Report::Compose("12/25/2026 13:00:03", "test_win", "Could not open a\nmore",
                                             Report::TraceLine(Gs::LogType::Error, true)));
  // Number 10 must come before 3, which a sort of the names as text would get wrong. The escape
  // and bell characters each turn into a question mark, while the printable [31m stays.
  Put(folder / "test_win#10", Report::Compose("12/25/2026 13:00:10", "test_win", "worker \x1b[31mfailed\x07",
                                              Report::TraceLine(Gs::LogType::Exception, false)));
  // Written by hand without a trace line, so no type can be read back and the listing shows a
  // question mark. The 500 characters are cut to 160 plus three dots.
  Put(folder / "test_win#2", "12/25/2026 13:00:02\ntest_win\n\n" + std::string(500, 'x') + "\n  at Foo()");
  Put(folder / "test_win#4.tmp", "not a report");
  Put(folder / "notes.txt", "not a report");

  std::ostringstream out;
  EXPECT_EQ(GapstrideApp::ListReports(data.string(), out), 0);
  const std::string expected = "3 exception reports in " + folder.string() + ", newest first:\n" +
                               "#10  12/25/2026 13:00:10  Exception  worker ?[31mfailed?\n" +
                               "#3  12/25/2026 13:00:03  Error  Could not open a\n" +
                               "#2  12/25/2026 13:00:02  ?  " + std::string(160, 'x') + "...\n";
  EXPECT_EQ(out.str(), expected);
}

TEST(ReportsList, NoFolderOrNoReportsSaysSo) {
  const fs::path data = FreshDataDir("empty");
  std::ostringstream out;
  EXPECT_EQ(GapstrideApp::ListReports(data.string(), out), 0);
  EXPECT_EQ(out.str(), "No exception reports in " + (data / "Exception").string() + "\n");
  std::ostringstream none;
  // An empty data folder name is an error and returns 1, while a missing report folder above is a
  // normal result and returns 0.
  EXPECT_EQ(GapstrideApp::ListReports("", none), 1);
  EXPECT_TRUE(fs::is_directory(data)) << "nothing is created or removed";
  EXPECT_FALSE(fs::exists(data / "Exception"));
}

}  // namespace
