// The program as a player or a script launches it: a new course each launch
// (and the same one again with the seed it printed), bots and headless runs
// that leave the player's own save alone, --help with every flag, and a
// display that cannot be opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "helper/store/UserFileData.h"
#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

using Launched = GsTest::ProgramRun;

// `env` is put before the program on a shell line ("A=1 B=2" or "env -u X").
Launched Launch(const std::string& env, const std::string& args, bool withStderr = false) {
  // Stderr is dropped by default, so tests that compare output see stdout alone.
  return GsTest::RunGapstride(args, withStderr ? GsTest::Stderr::Join : GsTest::Stderr::Drop, env);
}

// Empties and recreates the folder, so a second call with the same name in one test would erase
// the first call's files.
fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(GAPSTRIDE_TEST_TMP) / "launch" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A final newline adds no empty line, but blank lines inside count: "a\n\nb\n" gives three.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every file below `dir` with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // A missing folder gives an empty map, the same as an empty folder. Comparing two snapshots
  // finds added, removed and changed files alike.
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) {
      // Folders get an entry ending in a slash, so a new empty folder also shows as a difference.
      files[fs::relative(e.path(), dir).string() + "/"] = "";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), dir).string()] =
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return files;
}

TEST(ProgramLaunchTest, EachLaunchTakesANewSeedAndThePrintedSeedRepeatsTheRuns) {
  // Each launch below gets its own subfolder, so progress saved by one cannot affect the next.
  const fs::path dir = FreshDir("seed");
  const std::string args = "--headless --autoplay --runs 3 --data-dir ";
  const Launched first = Launch("", args + (dir / "a").string());
  const Launched second = Launch("", args + (dir / "b").string());
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(second.status, 0);
  const auto a = Lines(first.out), b = Lines(second.out);
  ASSERT_GE(a.size(), 4u) << first.out;  // the seed, then a line per run (and a summary)
  ASSERT_EQ(a[0].rfind("seed ", 0), 0u) << first.out;
  EXPECT_NE(a[0], b[0]) << "two launches took the same seed";

  // The printed line doubles as the flag: "seed 123" becomes "--seed 123". A launch given its seed
  // is expected not to print that line, so it is put back in front before the outputs are
  // compared.
  const Launched again = Launch("", args + (dir / "c").string() + " --" + a[0]);
  EXPECT_EQ(a[0] + "\n" + again.out, first.out) << "the printed seed did not repeat the runs";
}

TEST(ProgramLaunchTest, BotsAndHeadlessRunsLeaveThePlayersSaveAlone) {
  const fs::path root = FreshDir("own_save");
  const fs::path xdg = root / "xdg", home = root / "home", tmp = root / "tmp";
  // Only the temporary folder is made here, since the program needs it to exist. HOME is left
  // missing, so anything created under it shows up.
  fs::create_directories(tmp);
  const fs::path save = xdg / "gapstride";
  {
    // The player's own progress, written by the game's store.
    Gs::Engine engine;
    Gs::Application::SetDataDirOverride(save.string());
    auto* store = VoGameFrameworkHelper::UserFileData::Instance();
    store->SetIntForKey("CherryCount", 7);
    store->SetIntForKey("BestScoreCount", 3);
    // Closed before the snapshot and the launches, so this process does not hold the store open
    // while the program runs.
    Gs::PlayerPrefs::Close();
    Gs::Application::SetDataDirOverride({});
  }
  const auto before = Snapshot(save);
  // With an empty snapshot the later comparisons would prove nothing about a save.
  ASSERT_FALSE(before.empty());
  const std::string env = "HOME=" + home.string() + " XDG_DATA_HOME=" + xdg.string() + " TMPDIR=" + tmp.string();
  // Neither launch passes --data-dir, which is the case under test: the program has to choose a
  // folder by itself. The first plays with the bot, the second only runs 30 frames.
  for (const char* args : {"--headless --autoplay --runs 3 --seed 2", "--headless --frames 30 --seed 2"}) {
    SCOPED_TRACE(args);
    const Launched r = Launch(env, args, true);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("keeps its progress in " + tmp.string() + "/gapstride-"), std::string::npos) << r.out;
    EXPECT_EQ(Snapshot(save), before) << "the player's save changed";
    EXPECT_FALSE(fs::exists(home / ".local")) << "a folder appeared in HOME";
    // Checked after the program has exited, so its temporary folder must be gone by then. This
    // also gives the second launch an empty place to start from.
    EXPECT_TRUE(fs::is_empty(tmp)) << "the throwaway folder was left behind";
  }
}

TEST(ProgramLaunchTest, HelpListsEveryFlagOnALineOfItsOwn) {
  const Launched r = Launch("", "--help");
  ASSERT_EQ(r.status, 0);
  const auto lines = Lines(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("usage: gapstride", 0), 0u);
  const std::vector<std::string> flags = GapstrideApp::FlagNames();
  EXPECT_GE(flags.size(), 14u);
  for (const std::string& flag : flags) {
    int count = 0;
    for (const std::string& line : lines) {
      // The match is tied to the line's start, so a mention inside another flag's description does
      // not count. The space after the name keeps a flag from matching a longer one that begins
      // with it.
      if (line.rfind("  " + flag + " ", 0) == 0) ++count;
    }
    EXPECT_EQ(count, 1) << flag;
    EXPECT_NE(lines[0].find(flag), std::string::npos) << flag << " is missing from the usage line";
  }
}

TEST(ProgramLaunchTest, ADisplayThatCannotBeOpenedIsOneErrorAndStatusOne) {
  const fs::path dir = FreshDir("no_display");
  // Both variables are removed so that a video driver or Wayland session from the tester's
  // environment cannot supply a window. DISPLAY then names an X display that must not exist on the
  // machine. Stderr is joined, so the single line expected below covers both streams.
  const Launched r = Launch("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:197", "--data-dir " + dir.string(), true);
  EXPECT_EQ(r.status, 1);
  const auto lines = Lines(r.out);
  // Stops here on any other count, because the checks below index the first line.
  ASSERT_EQ(lines.size(), 1u) << r.out;
  EXPECT_NE(lines[0].find("No window can be opened"), std::string::npos) << r.out;
  EXPECT_NE(lines[0].find(":197"), std::string::npos) << r.out;
  EXPECT_NE(lines[0].find("--headless"), std::string::npos) << r.out;
}

}  // namespace
