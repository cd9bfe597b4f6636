// A child buys heroes one after another through the shop's purchase and is
// killed with SIGKILL at varying moments. After every kill the store must
// hold a state the player would accept: every cherry that is gone paid for
// a hero that is owned. Owned heroes are a prefix of the buying order, at
// least as long as what the child reported, and at most the last of them
// may be owned without its cherries taken.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferencesStore.h"
#include "game/core/SaveDataDef.h"
#include "game/shop/HeroShopViewModel.h"
#include "tests/support/KillChild.h"

namespace fs = std::filesystem;

namespace {

GsTest::KillChild SpawnBuyer(const std::string& dataDir) {
  return GsTest::SpawnReporting({GAPSTRIDE_SHOP_KILL_BUYER, dataDir});
}

int TotalPrice() {
  int total = 0;
  for (int hero : HeroShopViewModel::herosOrder) total += HeroShopViewModel::HeroPrice(hero);
  return total;
}

TEST(HeroPurchaseKillTest, AKillNeverTakesCherriesWithoutGivingTheHero) {
  const fs::path dir = fs::path(GAPSTRIDE_TEST_TMP) / "shop_kill";
  const fs::path file = dir / Gs::PlayerPrefs::kFileName;
  const int startCherries = TotalPrice();
  constexpr int kBuyable = HeroShopViewModel::kHeroCount - 1;
  std::mt19937 rng(20261225);
  constexpr int kRounds = 40;
  int unpaidRounds = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      Gs::PreferencesStore seed;
      ASSERT_TRUE(seed.Open(file.string()));
      seed.SetInt(SaveDataDef::CherryCount, startCherries);
      seed.Close();
    }
    GsTest::KillChild child = SpawnBuyer(dir.string());
    ASSERT_GT(child.pid, 0) << "could not start " << GAPSTRIDE_SHOP_KILL_BUYER;
    const int waitFor = std::uniform_int_distribution<int>(0, kBuyable - 1)(rng);
    int reported = 0;
    bool childDiedEarly = false;
    for (int i = 0; i < waitFor; ++i) {
      if (!GsTest::ReadReport(child.readFd)) {
        childDiedEarly = true;
        break;
      }
      ++reported;
    }
    // Somewhere inside the next purchase, or between two.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(rng)));
    kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    while (GsTest::ReadReport(child.readFd)) ++reported;
    close(child.readFd);
    ASSERT_FALSE(childDiedEarly) << "the buyer ended by itself, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    Gs::PreferencesStore store;
    ASSERT_TRUE(store.Open(file.string()));
    EXPECT_TRUE(store.lastMovedAside().empty()) << "the store was damaged by the kill";
    // Owned heroes: a prefix of the buying order.
    int owned = 0;
    int paidFor = 0;  // the price of the owned ones
    for (size_t i = 1; i < HeroShopViewModel::herosOrder.size(); ++i) {
      const int hero = HeroShopViewModel::herosOrder[i];
      const bool has = store.GetInt(SaveDataDef::HeroKey(hero), 0) == 1;
      if (has && owned == static_cast<int>(i) - 1) {
        ++owned;
        paidFor += HeroShopViewModel::HeroPrice(hero);
      } else {
        EXPECT_FALSE(has) << "hero " << hero << " owned out of order";
      }
    }
    EXPECT_GE(owned, reported);
    EXPECT_LE(owned, reported + 1);
    const int cherries = store.GetInt(SaveDataDef::CherryCount, -1);
    const int lastPrice = owned > 0 ? HeroShopViewModel::HeroPrice(HeroShopViewModel::herosOrder[owned]) : 0;
    EXPECT_GE(cherries, startCherries - paidFor) << "cherries gone for a hero not owned";
    EXPECT_TRUE(cherries == startCherries - paidFor || cherries == startCherries - paidFor + lastPrice)
        << owned << " owned, " << cherries << " cherries left of " << startCherries;
    unpaidRounds += cherries != startCherries - paidFor;
    store.Close();
    if (HasFailure()) break;
  }
  // How often the kill fell between a purchase's two writes.
  RecordProperty("RoundsKilledBetweenTheTwoWrites", unpaidRounds);
  std::printf("%d of %d kills fell between a purchase's two writes\n", unpaidRounds, kRounds);
}

}  // namespace
