/*
 * Keeps hero ownership in the store and mirrors it in allHeroState under the same keys.
 * RefreshAllHeroState fills the mirror, which is all that IsOwned reads; BuyOneHero consults both
 * and updates both. The hero in use is not mirrored and goes straight to and from the store.
 */
#include "game/shop/HeroShopViewModel.h"

#include "game/core/GameGlobalModel.h"
#include "game/core/SaveDataDef.h"
#include "helper/store/UserFileData.h"

using VoGameFrameworkHelper::UserFileData;

namespace {

// Index n - 1 holds the price of hero n.
constexpr std::array<int, HeroShopViewModel::kHeroCount> kPrices = {
    0,    25,   75,   150,  250, 400, 500,  600,  800,  1000, 1200, 1200, 300,
    700,  900,  1100, 1000, 800, 400, 600,  1200, 1000, 1200, 1200, 1200, 800};

}  // namespace

int HeroShopViewModel::HeroPrice(int heroIndex) {
  // The 0 also protects the purchase: BuyOneHero answers NotForSale to it.
  if (heroIndex < 1 || heroIndex > kHeroCount) return 0;
  return kPrices[static_cast<size_t>(heroIndex - 1)];
}

// Positions start at 1: position 3 gives row (3 - 1) / 2 = 1 and the left column, so (-245, -490).
Gs::Vector2 HeroShopViewModel::ItemPlace(int position) {
  const int row = (position - 1) / 2;
  const float x = position % 2 == 1 ? -static_cast<float>(itemPosX) : static_cast<float>(itemPosX);
  return {x, -static_cast<float>(row * itemDistanceY)};
}

void HeroShopViewModel::RefreshAllHeroState() {
  UserFileData* store = UserFileData::Instance();
  allHeroState.clear();
  for (size_t i = 0; i < herosOrder.size(); ++i) {
    const std::string key = SaveDataDef::HeroKey(herosOrder[i]);
    bool owned = store->GetBoolForKey(key, false);
    // The free hero is picked by its place in the list, so hero 1 must stay first in herosOrder.
    if (i == 0 && !owned) {
      owned = true;
      store->SetBoolForKey(key, true, true);
    }
    allHeroState[key] = owned;
  }
}

bool HeroShopViewModel::IsOwned(int heroIndex) const {
  auto it = allHeroState.find(SaveDataDef::HeroKey(heroIndex));
  return it != allHeroState.end() && it->second;
}

HeroShopViewModel::BuyResult HeroShopViewModel::BuyOneHero(int price, int heroIndex) {
  if (price == kNotForSale || price == 0) return BuyResult::NotForSale;
  const std::string key = SaveDataDef::HeroKey(heroIndex);
  UserFileData* store = UserFileData::Instance();
  // The store is asked too, since the map may be unfilled or out of date; a hit there corrects the
  // map.
  if (IsOwned(heroIndex) || store->GetBoolForKey(key, false)) {
    allHeroState[key] = true;
    return BuyResult::AlreadyOwned;
  }
  GameGlobalModel* model = GameGlobalModel::Instance();
  // A count equal to the price is enough.
  if (model->GetCherryCount() < price) return BuyResult::NotEnough;
  // The hero first, the cherries second (see the header).
  store->SetBoolForKey(key, true, true);
  allHeroState[key] = true;
  model->AddCherryCount(-price);
  return BuyResult::Bought;
}

void HeroShopViewModel::ChooseHero(int heroIndex) {
  UserFileData::Instance()->SetIntForKey(SaveDataDef::NowUseHeroIndex, heroIndex, true);
}

int HeroShopViewModel::NowUseHeroIndex() {
  return UserFileData::Instance()->GetIntForKey(SaveDataDef::NowUseHeroIndex, 1);
}
