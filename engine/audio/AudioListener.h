// AudioListener: the scene's one ear. Its volume and pause are global, as
// in the engine this mirrors: they act on every source of the current
// engine whether or not a listener component exists. The component marks
// where the scene hears from and warns when a second one is enabled.
//
// SetPause(true) holds all audio: sources keep their state and isPlaying,
// but none advances or sounds until SetPause(false). The application pause
// (window hidden, app in the background) uses it. Main thread only.
#pragma once
#include "engine/core/Component.h"

namespace Gs {

class AudioListener : public Component {
 public:
  static float volume();
  static void SetVolume(float value);  // clamped to 0..1
  static bool pause();
  static void SetPause(bool value);

 protected:
  void OnEnable() override;
};

}  // namespace Gs
