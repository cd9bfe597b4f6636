// SaveDataDef: the keys of the user data store. Each value is its constant's
// own name. Hero ownership flags are HeroKey(n): "HeroPrefix" + "_" + n.
#pragma once
#include <string>

struct SaveDataDef {
  static constexpr const char* CherryCount = "CherryCount";                                  // int, 0
  static constexpr const char* BestScoreCount = "BestScoreCount";                            // int, 0
  static constexpr const char* BestCutWatermelonScoreCount = "BestCutWatermelonScoreCount";  // int, 0
  static constexpr const char* CanCreateCherry = "CanCreateCherry";                          // bool, true
  static constexpr const char* HeroPrefix = "HeroPrefix";                                    // bool per hero, false
  static constexpr const char* NowUseHeroIndex = "NowUseHeroIndex";                          // int, 1
  static constexpr const char* MusicState = "MusicState";                                    // bool, true
  static constexpr const char* HaveReadOldData = "HaveReadOldData";                          // bool, false
  static constexpr const char* AlreadyShowGuide = "AlreadyShowGuide";                        // bool, false
  static constexpr const char* AlreadyShowCutGuide = "AlreadyShowCutGuide";                  // bool, false

  // The ownership flag key of hero `heroNumber` ("HeroPrefix_3").
  static std::string HeroKey(int heroNumber) { return std::string(HeroPrefix) + "_" + std::to_string(heroNumber); }
};
