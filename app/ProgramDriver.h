// ProgramDriver: the program's own per-frame duties, kept across scenes:
// stopping after --frames, writing every Nth frame as a PNG, stopping once
// enough runs have finished, and giving up when the content never loads.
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
    // Prints "home-frame N" once the home screen's first frame is drawn, then
    // "home-textures" and the names of the textures it showed, and stops
    // (the start-up benchmark's marker).
    bool exitAtHome = false;
    // Stops with status 1 when start-up has not built the home screen and
    // the views behind it after this many frames: the content did not load
    // (headless runs; the reasons are already in the log).
    std::optional<int64_t> startDeadlineFrames;
  };
  void Configure(Gs::SdlApp* sdlApp, Settings driverSettings);
  // Stops the engine at the end of the current frame.
  void Stop();
  int64_t framesDone() const { return framesSeen; }
  // What the program is to exit with: 0, or 1 after a missed deadline.
  int exitStatus() const { return status; }

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  Gs::SdlApp* app = nullptr;
  Settings settings;
  int64_t framesSeen = 0;
  int64_t shotsWritten = 0;
  bool homeSeen = false;
  bool startedUp = false;
  int status = 0;
};

}  // namespace GapstrideApp
