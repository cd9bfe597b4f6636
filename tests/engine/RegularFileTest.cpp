// ReadRegularFile: only a regular file within the limit is read; anything
// else answers at once with what it is, without blocking and without
// reading (a FIFO with no writer, a link to an endless device, a sparse
// file of gigabytes).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/RegularFile.h"

namespace {

namespace fs = std::filesystem;
using Gs::FileReadStatus;

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(GAPSTRIDE_TEST_TMP) / "regular_file" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Cleared first because making a link or a FIFO fails when the name is already taken by an
    // earlier run.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  fs::path dir;
};

TEST_F(RegularFileTest, OnlyARegularFileWithinTheLimitIsRead) {
  struct Case {
    const char* name;
    // Gets a path where nothing exists yet, so the "missing" case simply does nothing.
    std::function<void(const fs::path&)> make;
    FileReadStatus status;
    // Only the start is compared, which leaves room for more detail after it.
    const char* error;  // the start of the reason given
  };
  const Case cases[] = {
      {"plain file", [](const fs::path& p) { std::ofstream(p) << "twelve bytes"; }, FileReadStatus::Ok, ""},
      {"empty file", [](const fs::path& p) { std::ofstream{p}; }, FileReadStatus::Ok, ""},
      {"link to a plain file",
       [](const fs::path& p) {
         std::ofstream(p.string() + ".target") << "twelve bytes";
         // A relative link target is looked up from the link's own folder, so the bare file name
         // is enough.
         fs::create_symlink(p.filename().string() + ".target", p);
       },
       FileReadStatus::Ok, ""},
      {"missing", [](const fs::path&) {}, FileReadStatus::Missing, "No such file"},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, FileReadStatus::NotRegular,
       "not a regular file: a folder"},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, FileReadStatus::NotRegular,
       "not a regular file: a character device"},
      {"FIFO without a writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       FileReadStatus::NotRegular, "not a regular file: a FIFO"},
      {"dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }, FileReadStatus::Missing,
       "No such file"},
      {"one byte over", [](const fs::path& p) { std::ofstream(p) << std::string(17, 'x'); }, FileReadStatus::TooLarge,
       "17 bytes is more than the 16 bytes allowed"},
      {"sparse 6 GiB",
       [](const fs::path& p) {
         std::ofstream{p};
         // Extends the empty file without writing data, so it takes next to no disk space where
         // sparse files are supported. The shift needs the wide type, as 6 << 30 doesn't fit a
         // 32-bit int.
         fs::resize_file(p, uintmax_t{6} << 30);
       },
       FileReadStatus::TooLarge, "6 GiB is more than the 16 bytes allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's position in the array gives its file name, f0 to f9, so no case finds another's
    // file.
    const fs::path file = dir / (std::string("f") + std::to_string(&c - cases));
    c.make(file);
    // Filled beforehand to show that old content goes: a success replaces it and a failure empties
    // it.
    std::vector<uint8_t> bytes = {1, 2, 3};
    // The limit of 16 lies between the 12-byte files, which are read, and the 17-byte one, which
    // is refused.
    const Gs::FileReadResult result = Gs::ReadRegularFile(file.string(), 16, bytes);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
    if (c.status == FileReadStatus::Ok) {
      // file_size follows links, so the linked file is expected to give its target's twelve bytes
      // and only the empty file gives none.
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), fs::file_size(file) ? "twelve bytes" : "");
    } else {
      EXPECT_TRUE(bytes.empty()) << "nothing is left from before";
    }
  }
}

TEST_F(RegularFileTest, AFileExactlyAtTheLimitIsReadWhole) {
  const fs::path file = dir / "at_limit";
  // The temporary stream closes at the end of this statement, so all 10000 bytes are in the file
  // before it is read.
  std::ofstream(file, std::ios::binary) << std::string(10000, 'a');
  std::string text;
  // The limit is inclusive: 10000 bytes pass a limit of 10000. The same call fills a string here
  // and a byte vector above.
  ASSERT_TRUE(Gs::ReadRegularFile(file.string(), 10000, text).ok());
  EXPECT_EQ(text, std::string(10000, 'a'));
}

}  // namespace
