// HeroShopViewModel: the hero shop's rules over plain values and the store.
// Heroes are numbered 1 to 26; hero n is owned when the bool key
// "HeroPrefix_n" is set, and the hero in use is "NowUseHeroIndex" (1 by
// default). Hero 1 costs nothing and is always owned; a price of -1 would
// mean "not for sale" (no hero has it).
//
// The list shows the heroes in `herosOrder`, two a row: odd positions on the
// left column (x = -245), even ones on the right (x = +245), a row every 490
// units downwards from y = 0, so 26 heroes fill 13 rows and the content is
// 6370 high.
//
// A purchase writes two keys. The ownership key is written before the
// cherries are taken: a process killed between the two writes leaves the
// hero owned and the cherries unspent, never cherries gone for nothing.
// Main thread only.
#pragma once
#include <array>
#include <map>
#include <string>

#include "engine/math/Vector.h"
#include "mvvm/observables/ViewModelBase.h"

class HeroShopViewModel : public Mvvm::ViewModelBase {
 public:
  static constexpr int kHeroCount = 26;
  static constexpr int itemSizeX = 480;
  static constexpr int itemBaseDistance = 10;
  static constexpr int itemPosX = (itemSizeX + itemBaseDistance) / 2;  // 245
  static constexpr int itemDistanceY = itemSizeX + itemBaseDistance;   // 490
  static constexpr int kNotForSale = -1;

  static constexpr std::array<int, kHeroCount> herosOrder = {1,  2,  3,  4,  5,  13, 6,  19, 7,  8,  20, 14, 9,
                                                             18, 26, 15, 10, 17, 22, 16, 11, 21, 23, 24, 12, 25};
  // The price of hero n in cherries; 0 for a number that is no hero.
  static int HeroPrice(int heroIndex);
  // Where the item at list position i (1 to 26) sits in the content.
  static Gs::Vector2 ItemPlace(int position);
  // The content's height for a list whose last row is at `lowestY`.
  static float ContentHeight(float lowestY) { return static_cast<float>(itemDistanceY) + (lowestY < 0 ? -lowestY : lowestY); }

  // Reads every hero's ownership from the store into `allHeroState`; hero 1
  // is stored as owned when it is not yet.
  void RefreshAllHeroState();
  bool IsOwned(int heroIndex) const;
  const std::map<std::string, bool>& AllHeroState() const { return allHeroState; }

  enum class BuyResult {
    NotForSale,    // price -1 or 0: nothing happens
    AlreadyOwned,  // nothing spent (a second tap that raced the first)
    NotEnough,     // fewer cherries than the price: nothing spent
    Bought,        // owned and paid for
  };
  // Buys hero `heroIndex` at `price` with the player's cherries.
  BuyResult BuyOneHero(int price, int heroIndex);
  // Stores `heroIndex` as the hero in use.
  static void ChooseHero(int heroIndex);
  static int NowUseHeroIndex();

 private:
  std::map<std::string, bool> allHeroState;
};
