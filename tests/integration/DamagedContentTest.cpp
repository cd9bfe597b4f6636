// The program on damaged copies of its built content: a table of trees, each
// with one fault (a file gone, swapped for a FIFO or a link to an endless
// device, cut short, far too large, or an asset inside a bundle broken).
// Whatever the fault, the program never hangs and never reads without bound;
// it says what it found, once, beside the fixed line of the bundle layer;
// and it either plays (a missing font falls back to the default font) or,
// headless, exits with status 1.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/BundleScramble.h"
#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = GAPSTRIDE_BUILD_DIR;

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Rebuilds a content bundle with `change` applied to its assets (it may drop
// some, or alter their bytes), scrambled as the packer leaves it.
void EditBundle(const fs::path& file, const std::function<void(std::vector<Gs::AssetData>&)>& change) {
  std::vector<uint8_t> bytes = ReadBytes(file);
  Gs::BundleScramble::ApplyHead(bytes);
  std::string error;
  auto bundle = Gs::AssetBundle::LoadFromMemory(bytes, &error);
  ASSERT_TRUE(bundle) << error;
  std::vector<Gs::AssetData> assets;
  for (const std::string& name : bundle->GetAllAssetNames()) assets.push_back(*bundle->FindAsset(name));
  change(assets);
  Gs::AssetBundleWriter writer(bundle->name());
  for (Gs::AssetData& a : assets) ASSERT_TRUE(writer.AddAsset(std::move(a), &error)) << error;
  auto out = writer.Finish(&error);
  ASSERT_TRUE(out) << error;
  Gs::BundleScramble::ApplyHead(*out);
  WriteBytes(file, *out);
}

void Replace(const fs::path& p, const std::function<void(const fs::path&)>& with) {
  fs::remove(p);
  with(p);
}

void LinkToZero(const fs::path& p) { Replace(p, [](const fs::path& q) { fs::create_symlink("/dev/zero", q); }); }
void MakeFifo(const fs::path& p) { Replace(p, [](const fs::path& q) { ASSERT_EQ(::mkfifo(q.c_str(), 0644), 0); }); }
void CutInHalf(const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }
void Garbage(const fs::path& p) { WriteBytes(p, std::vector<uint8_t>(4000, 0x5a)); }
void Sparse6GiB(const fs::path& p) { fs::resize_file(p, uintmax_t{6} << 30); }

void BreakAsset(const fs::path& bundle, const std::string& name) {
  EditBundle(bundle, [&](std::vector<Gs::AssetData>& assets) {
    for (Gs::AssetData& a : assets) {
      if (a.name == name) a.bytes.assign(a.bytes.begin(), a.bytes.begin() + static_cast<long>(a.bytes.size() / 3));
    }
  });
}

void DropAsset(const fs::path& bundle, const std::string& name) {
  EditBundle(bundle, [&](std::vector<Gs::AssetData>& assets) {
    std::erase_if(assets, [&](const Gs::AssetData& a) { return a.name == name; });
  });
}

struct Case {
  const char* name;
  std::function<void(const fs::path& tree)> damage;
  int status;         // headless exit status
  const char* cause;  // what the output must say, exactly once
  bool plays;         // a run is played to its end
};

// How many lines say `part`. The exception recorder's event line carries a
// copy of every error by design; it is not the error said again.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.find("SdkTool4Vo : ") == std::string::npos && line.find(part) != std::string::npos) ++n;
    start = end + 1;
  }
  return n;
}

class DamagedContentTest : public ::testing::TestWithParam<Case> {
 protected:
  // A copy of the built program and content, the program linked in, so
  // that it finds the copied content beside itself.
  fs::path MakeTree(const std::string& name) {
    const fs::path tree = fs::path(GAPSTRIDE_TEST_TMP) / "damaged" / name;
    fs::remove_all(tree);
    fs::create_directories(tree);
    std::error_code ec;
    fs::create_hard_link(kBuild / "gapstride", tree / "gapstride", ec);
    if (ec) fs::copy_file(kBuild / "gapstride", tree / "gapstride");
    fs::copy(kBuild / "ab_local", tree / "ab_local", fs::copy_options::recursive);
    fs::copy(kBuild / "scenes", tree / "scenes", fs::copy_options::recursive);
    return tree;
  }
};

TEST_P(DamagedContentTest, SaysWhyOnceAndNeverHangs) {
  const Case& c = GetParam();
  std::string name = c.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  const fs::path tree = MakeTree(name);
  c.damage(tree);
  if (HasFatalFailure()) return;
  // A hang is a failure of its own: the guard ends it.
  const std::string cmd = "timeout -s KILL 60 " + (tree / "gapstride").string() +
                          " --headless --autoplay --runs 1 --data-dir " + (tree / "data").string() + " 2>&1";
  const GsTest::ProgramRun run = GsTest::RunCommand(cmd);
  const std::string& out = run.out;
  ASSERT_NE(run.status, -1) << out;
  EXPECT_NE(run.status, 137) << "the program hung\n" << out;
  EXPECT_EQ(run.status, c.status) << out;
  EXPECT_EQ(Count(out, c.cause), 1) << "the cause, once\n" << out;
  EXPECT_EQ(out.find("run 1 ") != std::string::npos, c.plays) << out;
  fs::remove_all(tree);
}

const fs::path kManifest = "ab_local/ab_local";
const fs::path kCsv = "ab_local/csv/csv.ab";
const fs::path kAtlas = "ab_local/spriteatlas/spriteatlas.ab";
const fs::path kTemplates = "ab_local/uitemplate/uitemplate.ab";
const fs::path kMusic = "ab_local/music/clip.ab";
const fs::path kScene = "scenes/GameScene.json";

const Case kCases[] = {
    {"manifest missing", [](const fs::path& t) { fs::remove(t / kManifest); }, 1, "ab_local (cannot read", false},
    {"manifest is a link to /dev/zero", [](const fs::path& t) { LinkToZero(t / kManifest); }, 1,
     "not a regular file: a character device", false},
    {"manifest is a FIFO", [](const fs::path& t) { MakeFifo(t / kManifest); }, 1, "not a regular file: a FIFO",
     false},
    {"manifest is garbage", [](const fs::path& t) { Garbage(t / kManifest); }, 1, "not a bundle archive", false},
    {"csv bundle missing", [](const fs::path& t) { fs::remove(t / kCsv); }, 1,
     "Cannot read file: No such file or directory", false},
    {"csv bundle cut in half", [](const fs::path& t) { CutInHalf(t / kCsv); }, 1, "csv/csv.ab (not a bundle archive",
     false},
    {"atlas bundle is a link to /dev/zero", [](const fs::path& t) { LinkToZero(t / kAtlas); }, 1,
     "not a regular file: a character device", false},
    {"music bundle is a FIFO", [](const fs::path& t) { MakeFifo(t / kMusic); }, 1, "not a regular file: a FIFO",
     false},
    {"template bundle of 6 GiB", [](const fs::path& t) { Sparse6GiB(t / kTemplates); }, 1,
     "6 GiB is more than the 512 MiB allowed", false},
    {"template bundle of garbage", [](const fs::path& t) { Garbage(t / kTemplates); }, 1,
     "uitemplate/uitemplate.ab (not a bundle archive", false},
    {"scene file is a link to /dev/zero", [](const fs::path& t) { LinkToZero(t / kScene); }, 1,
     "not a regular file: a character device", false},
    {"scene file is a FIFO", [](const fs::path& t) { MakeFifo(t / kScene); }, 1, "not a regular file: a FIFO", false},
    {"scene file is not JSON", [](const fs::path& t) { Garbage(t / kScene); }, 1, "not a JSON object", false},
    {"font missing", [](const fs::path& t) { DropAsset(t / kTemplates, "GameFont"); }, 0, "no font \"GameFont\"",
     true},
    {"font broken", [](const fs::path& t) { BreakAsset(t / kTemplates, "GameFont"); }, 0, "no font \"GameFont\"",
     true},
    {"figure data broken", [](const fs::path& t) { BreakAsset(t / kAtlas, "HeroFigureData"); }, 1,
     "unexpected end of input", false},
};

INSTANTIATE_TEST_SUITE_P(Trees, DamagedContentTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name = param.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
