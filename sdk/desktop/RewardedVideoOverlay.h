// RewardedVideoOverlay: the desktop's stand-in for a rewarded video. It
// covers the screen for kDuration seconds with a short animated scene (a
// pulsing ring, cherries falling), a countdown from 5 to 1, a bar that fills
// and a close button. Run to its end it closes itself and reports true (the
// reward is earned); closed early with the button it reports false.
//
// It counts the engine's unscaled time, so slowing the game's clock has no
// effect, and it counts nothing while the application is paused (hidden or
// in the background). The report runs once, when the overlay closes; the
// overlay is destroyed at the end of that frame. Main thread only.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Gs {
class Graphic;
class Text;
class Transform;
}  // namespace Gs

class RewardedVideoOverlay : public Gs::Component {
 public:
  static constexpr float kDuration = 5;
  static constexpr const char* kLayerName = "QuarrowRewardedVideo";

  // Builds the overlay on the SDK canvas; `finished` hears whether the video ran to its end.
  static RewardedVideoOverlay* Show(std::function<void(bool)> finished);

  float elapsed() const { return played; }
  // The number the countdown shows now (5 down to 1).
  int secondsLeft() const;
  bool closed() const { return done; }
  // What the close button does.
  void CloseEarly() { Finish(false); }

 protected:
  void Update() override;

 private:
  struct Falling {
    Gs::Ref<Gs::Transform> node;
    float x;       // share of the width, 0..1
    float speed;   // canvas units per second
    float phase;   // head start, in canvas units
    float spin;    // degrees per second
  };

  void Build();
  void Animate();
  void Finish(bool earned);

  std::function<void(bool)> onFinished;
  float played = 0;
  bool done = false;
  Gs::Ref<Gs::Text> countdown;
  Gs::Ref<Gs::Transform> progress;
  Gs::Ref<Gs::Transform> ring;
  Gs::Ref<Gs::Transform> wave;
  Gs::Ref<Gs::Graphic> waveGraphic;
  Gs::Ref<Gs::Transform> badge;
  std::vector<Falling> cherries;
};
