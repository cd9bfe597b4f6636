// ProgramDriver: the program's own per-frame duties, kept across scenes:
// stopping after --frames, writing every Nth frame as a PNG, and stopping
// once enough runs have finished.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace Gs {
class SdlApp;
}

namespace GapstrideApp {

class ProgramDriver : public Gs::Component {
 public:
  struct Settings {
    std::optional<int64_t> frames;
    std::string screenshotDir;
    int screenshotEvery = 0;
    // Prints "home-frame N" once the home screen's first frame is drawn, and
    // then stops (the start-up benchmark's marker).
    bool exitAtHome = false;
  };
  void Configure(Gs::SdlApp* sdlApp, Settings driverSettings);
  // Stops the engine at the end of the current frame.
  void Stop();
  int64_t framesDone() const { return framesSeen; }

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  Gs::SdlApp* app = nullptr;
  Settings settings;
  int64_t framesSeen = 0;
  int64_t shotsWritten = 0;
  bool homeSeen = false;
};

}  // namespace GapstrideApp
