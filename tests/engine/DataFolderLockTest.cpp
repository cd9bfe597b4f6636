// DataFolderLock: one holder per folder; the lock goes with its holder, and
// a file left by a holder that died blocks nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/DataFolderLock.h"

namespace {

namespace fs = std::filesystem;
using Gs::DataFolderLock;

// Names the folder after the running test and empties it, so neither another test nor an earlier
// run leaves a lock file in it.
fs::path FreshDir() {
  const fs::path dir =
      fs::path(GAPSTRIDE_TEST_TMP) / "folder_lock" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(DataFolderLockTest, OneHolderAtATimeAndTheSecondLearnsWho) {
  const fs::path dir = FreshDir();
  {
    DataFolderLock first(dir.string());
    ASSERT_EQ(first.state(), DataFolderLock::State::Held);
    // Even within one process a second lock is refused, and the holder it reports is this very
    // process.
    DataFolderLock second(dir.string());
    EXPECT_EQ(second.state(), DataFolderLock::State::Taken);
    EXPECT_EQ(second.holder(), ::getpid());
  }
  DataFolderLock after(dir.string());
  EXPECT_EQ(after.state(), DataFolderLock::State::Held) << "the lock goes with its holder";
}

TEST(DataFolderLockTest, AHolderThatWasKilledLeavesNothingInTheWay) {
  const fs::path dir = FreshDir();
  // The child reports through this pipe once it has tried for the lock. The read below blocks
  // until then, so the parent can't get in first.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // Must live until the kill: SIGKILL runs no destructor, so only the system can release this
    // lock.
    DataFolderLock held(dir.string());
    char ok = held.state() == DataFolderLock::State::Held ? '1' : '0';
    (void)!::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  {
    DataFolderLock meanwhile(dir.string());
    EXPECT_EQ(meanwhile.state(), DataFolderLock::State::Taken);
    EXPECT_EQ(meanwhile.holder(), child);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // The file outlives the killed child, yet the next lock succeeds, so the file's presence alone
  // doesn't mean the folder is taken.
  EXPECT_TRUE(fs::exists(dir / DataFolderLock::kFileName));
  DataFolderLock next(dir.string());
  EXPECT_EQ(next.state(), DataFolderLock::State::Held);
}

TEST(DataFolderLockTest, AFolderThatIsNotThereCannotBeLocked) {
  const fs::path dir = FreshDir() / "missing";
  DataFolderLock lock(dir.string());
  EXPECT_EQ(lock.state(), DataFolderLock::State::Unavailable);
  // This is the system's own text for a missing path.
  EXPECT_NE(lock.error().find("No such file"), std::string::npos) << lock.error();
  EXPECT_FALSE(fs::exists(dir)) << "nothing is created";
}

}  // namespace
