// BestScoresOverlay: the desktop's leaderboard, which holds only this
// machine's best score of each mode (classic and cut), with a close button,
// over a backdrop that keeps the game from hearing taps. Main thread only.
#pragma once
#include <optional>

#include "engine/core/Component.h"

class BestScoresOverlay : public Gs::Component {
 public:
  static constexpr const char* kLayerName = "QuarrowBestScores";

  // None for a mode shows a dash.
  static BestScoresOverlay* Show(std::optional<long long> classic, std::optional<long long> cut);
  void Close();
  bool closed() const { return done; }

 private:
  bool done = false;
};
