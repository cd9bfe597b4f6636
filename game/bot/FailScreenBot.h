// FailScreenBot: what both bots do on the fail screen, as a player would. It
// reads the screen for a second, takes the rewarded video when asked to and
// its button is up, waits for the video and its reward to play out (or gives
// up after half a minute), then taps restart once. The caller owns the
// finger: Update says where to tap and the caller taps there. Main thread only.
#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

class FailView;

class FailScreenBot {
 public:
  static constexpr float kFailReadSeconds = 1.0f;
  static constexpr float kVideoSettleSeconds = 0.5f;  // for the tap to reach the video button
  static constexpr float kVideoPatienceSeconds = 30.0f;

  enum class Tap { None, Video, Restart };
  struct Step {
    Tap tap = Tap::None;
    Gs::Vector2 at;  // screen point of the button to tap
  };

  // One frame of `dt` seconds on `fail`.
  Step Update(FailView& fail, bool takeVideo, float dt);
  // No fail screen is up: the next one starts over, even at the same address.
  void Forget() { failView.Reset(); }

 private:
  Gs::Ref<FailView> failView;
  float failSeen = 0;
  float videoWait = 0;
  bool videoTapped = false;
  bool restartTapped = false;
};
