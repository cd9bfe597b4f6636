// The hero shop's rules over plain values: prices, the list's order and
// places, the content's height.
#include <gtest/gtest.h>

#include <set>

#include "game/core/SaveDataDef.h"
#include "game/shop/CherryShopViewModel.h"
#include "game/shop/HeroShopViewModel.h"

namespace {

TEST(HeroShopRules, PricesOfEveryHero) {
  struct Case {
    int hero, price;
  };
  // Ids 0 and 27 lie just outside the range 1 to 26 and price at 0 instead of failing. Hero 1 also
  // costs 0, so a zero price does not tell a free hero from an unknown id.
  const Case cases[] = {{1, 0},     {2, 25},    {3, 75},    {4, 150},   {5, 250},   {6, 400},   {7, 500},
                        {8, 600},   {9, 800},   {10, 1000}, {11, 1200}, {12, 1200}, {13, 300},  {14, 700},
                        {15, 900},  {16, 1100}, {17, 1000}, {18, 800},  {19, 400},  {20, 600},  {21, 1200},
                        {22, 1000}, {23, 1200}, {24, 1200}, {25, 1200}, {26, 800},  {0, 0},     {27, 0}};
  for (const Case& c : cases) EXPECT_EQ(HeroShopViewModel::HeroPrice(c.hero), c.price) << c.hero;
}

TEST(HeroShopRules, TheListHoldsEveryHeroOnceCheapestFirst) {
  std::set<int> seen(HeroShopViewModel::herosOrder.begin(), HeroShopViewModel::herosOrder.end());
  // 26 distinct ids whose smallest is 1 and largest is 26 leave no gap, so each hero is listed.
  EXPECT_EQ(seen.size(), 26u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 26);
  for (size_t i = 1; i < HeroShopViewModel::herosOrder.size(); ++i) {
    // Less-or-equal, because several heroes share a price: 11 and 12 both cost 1200.
    EXPECT_LE(HeroShopViewModel::HeroPrice(HeroShopViewModel::herosOrder[i - 1]),
              HeroShopViewModel::HeroPrice(HeroShopViewModel::herosOrder[i]))
        << "position " << i + 1;
  }
}

TEST(HeroShopRules, TwoColumnsAndThirteenRows) {
  struct Case {
    int position;
    Gs::Vector2 place;
  };
  // Positions count from 1: odd ones go left, even ones right, and the row is (position - 1) / 2
  // at 490 units each. Position 25 is in row 12, so y is -12 * 490 = -5880.
  const Case cases[] = {{1, {-245, 0}}, {2, {245, 0}}, {3, {-245, -490}}, {4, {245, -490}}, {25, {-245, -5880}},
                        {26, {245, -5880}}};
  for (const Case& c : cases) EXPECT_EQ(HeroShopViewModel::ItemPlace(c.position), c.place) << c.position;
  // The height is the last item's depth plus one row: 5880 + 490 = 6370.
  EXPECT_EQ(HeroShopViewModel::ContentHeight(HeroShopViewModel::ItemPlace(26).y), 6370);
  EXPECT_EQ(HeroShopViewModel::ContentHeight(0), 490);
}

TEST(HeroShopRules, KeysAndLabels) {
  // Ownership is saved under this key, so another prefix would leave heroes already bought unread.
  EXPECT_EQ(SaveDataDef::HeroKey(7), "HeroPrefix_7");
  EXPECT_STREQ(CherryShopViewModel::LabelKey(true), "disableCherry");
  EXPECT_STREQ(CherryShopViewModel::LabelKey(false), "enableCherry");
}

}  // namespace
