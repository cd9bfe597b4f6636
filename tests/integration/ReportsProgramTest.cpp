// The exception reports from the outside: a run of the program that meets an
// error leaves a report, and --reports shows it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

std::string RunProgram(const std::string& args, int& status) {
  GsTest::ProgramRun r = GsTest::RunGapstride(args);
  status = r.status;
  return r.out;
}

TEST(ReportsProgramTest, AnErrorOfTheLastRunIsListedByReports) {
  const fs::path data = fs::path(GAPSTRIDE_TEST_TMP) / "program" / "reports";
  fs::remove_all(data);
  int status = -1;
  EXPECT_EQ(RunProgram("--reports --data-dir " + data.string(), status), "No exception reports in " + (data / "Exception").string() + "\n");
  EXPECT_EQ(status, 0);

  // A legacy save that is not whole cipher blocks: start-up logs an error and goes on.
  fs::create_directories(data / "files");
  std::ofstream(data / "files" / "vimblodata.dat", std::ios::binary) << "seventeen bytes!!";
  RunProgram("--headless --frames 240 --data-dir " + data.string(), status);
  ASSERT_EQ(status, 0);

  const std::string listing = RunProgram("--reports --data-dir " + data.string(), status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(listing.find("1 exception report in"), std::string::npos) << listing;
  EXPECT_NE(listing.find("#2  "), std::string::npos) << listing;
  EXPECT_NE(listing.find("  Error  Try get old data but failed, "), std::string::npos) << listing;
  // Listing again changes nothing; the next start of the game empties the folder.
  EXPECT_EQ(RunProgram("--reports --data-dir " + data.string(), status), listing);
  fs::remove(data / "files" / "vimblodata.dat");
  RunProgram("--headless --frames 240 --data-dir " + data.string(), status);
  EXPECT_EQ(RunProgram("--reports --data-dir " + data.string(), status).rfind("No exception reports", 0), 0u);
}

}  // namespace
