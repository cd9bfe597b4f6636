// Zip extraction (and its refusal of entries that lead outside the target)
// and the MD5 digest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive/ZipExtract.h"
#include "engine/crypto/Md5.h"
#include "tests/support/NetTestSupport.h"

namespace {

using namespace GapstrideTest;
namespace fs = std::filesystem;

// Besides fixed digests, including the one for empty input, this checks that feeding data in
// pieces gives the same result as hashing it at once.
TEST(Md5Test, KnownDigestsAndIncrementalFeeding) {
  EXPECT_EQ(Gs::Md5::HexOf(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Gs::Md5::HexOf("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Gs::Md5::HexOf("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  // The length is no multiple of 4096 or of MD5's 64-byte block: the last piece has 1000003 - 244
  // * 4096 = 579 bytes, which leaves 3 for the final padding.
  std::string data = SeededBytes(1000003, 5);
  Gs::Md5 md5;
  for (size_t i = 0; i < data.size(); i += 4096) md5.Update(data.data() + i, std::min<size_t>(4096, data.size() - i));
  EXPECT_EQ(md5.FinalHex(), Gs::Md5::HexOf(data));
}

// The folder sub/deep has no entry of its own, so extraction has to create it. The link's target
// is relative to the link's folder: from sub, deep/file.bin leads to sub/deep/file.bin.
TEST(ZipExtractTest, ExtractsFoldersFilesAndInwardLinks) {
  std::string dir = FreshDir("zip-good");
  WriteZip(dir + "/a.zip", {{"top.txt", "top"},
                            {"sub/", ""},
                            {"sub/deep/file.bin", SeededBytes(300000, 2)},
                            {"sub/link", "", "deep/file.bin"}});
  Gs::ExtractZipToDirectory(dir + "/a.zip", dir + "/out");
  EXPECT_EQ(ReadFile(dir + "/out/top.txt"), "top");
  EXPECT_EQ(ReadFile(dir + "/out/sub/deep/file.bin"), SeededBytes(300000, 2));
  EXPECT_TRUE(fs::is_symlink(dir + "/out/sub/link"));
  EXPECT_EQ(ReadFile(dir + "/out/sub/link"), SeededBytes(300000, 2));
}

TEST(ZipExtractTest, EntriesLeadingOutsideAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
  };
  // Most cases put a good entry first, so its absence afterwards shows that the whole list is
  // checked before writing. Backslashes and drive letters are refused on every platform. In the
  // last case, where ".." leads depends on the link before it.
  const std::vector<Case> cases = {
      {"parent segment", {{"fine.txt", "x"}, {"../escaped.txt", "evil"}}},
      {"nested parent", {{"fine.txt", "x"}, {"a/b/../../../escaped.txt", "evil"}}},
      {"absolute", {{"fine.txt", "x"}, {"/tmp/escaped.txt", "evil"}}},
      {"backslash parent", {{"fine.txt", "x"}, {"..\\escaped.txt", "evil"}}},
      {"drive letter", {{"fine.txt", "x"}, {"C:/escaped.txt", "evil"}}},
      {"link out by parent", {{"fine.txt", "x"}, {"l", "", "../"}, {"l/escaped.txt", "evil"}}},
      {"absolute link", {{"fine.txt", "x"}, {"l", "", "/tmp"}}},
      {"link climbing back", {{"d/l1", "", "x"}, {"d/l2", "", "l1/../.."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = FreshDir("zip-slip");
    WriteZip(dir + "/bad.zip", c.entries);
    EXPECT_THROW(Gs::CheckZipArchive(dir + "/bad.zip"), Gs::ZipExtractError);
    // The output folder lies two levels below the fresh one, so a single step up would land in
    // target, where the checks below can see it.
    EXPECT_THROW(Gs::ExtractZipToDirectory(dir + "/bad.zip", dir + "/target/out"), Gs::ZipExtractError);
    EXPECT_FALSE(Exists(dir + "/target/out/fine.txt"));
    EXPECT_FALSE(Exists(dir + "/target/escaped.txt"));
    EXPECT_FALSE(Exists(dir + "/escaped.txt"));
    EXPECT_FALSE(Exists("/tmp/escaped.txt"));
  }
}

// Unreadable content and a missing file raise the same error type, so a caller needs only one
// catch.
TEST(ZipExtractTest, ABrokenArchiveIsAnError) {
  std::string dir = FreshDir("zip-broken");
  WriteFile(dir + "/bad.zip", "this is not a zip archive");
  EXPECT_THROW(Gs::ExtractZipToDirectory(dir + "/bad.zip", dir + "/out"), Gs::ZipExtractError);
  EXPECT_THROW(Gs::ExtractZipToDirectory(dir + "/missing.zip", dir + "/out"), Gs::ZipExtractError);
}

}  // namespace
