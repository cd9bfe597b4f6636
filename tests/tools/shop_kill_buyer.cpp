// shop_kill_buyer <data-dir>: buys heroes 2 to 26 in the shop's list order
// through the shop's own purchase, reporting each hero's number on stdout
// (4 bytes, native order) after its purchase has returned, then waits. The
// purchase kill test ends it with SIGKILL at a moment of its choosing and
// checks what the store kept.
#include <unistd.h>

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/platform/AppPaths.h"
#include "game/shop/HeroShopViewModel.h"
#include "tests/support/KillChild.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Gs::Application::SetDataDirOverride(argv[1]);
  Gs::Engine engine;
  HeroShopViewModel shop;
  shop.RefreshAllHeroState();
  for (size_t i = 1; i < HeroShopViewModel::herosOrder.size(); ++i) {
    const int hero = HeroShopViewModel::herosOrder[i];
    if (shop.BuyOneHero(HeroShopViewModel::HeroPrice(hero), hero) != HeroShopViewModel::BuyResult::Bought) return 3;
    if (!GsTest::WriteReport(hero)) return 1;
  }
  for (;;) pause();
}
