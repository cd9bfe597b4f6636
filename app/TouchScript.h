// TouchScript: timed touches read from a text file and replayed through the
// engine's input queue, so a tester can play a session again exactly (a
// headless run steps a fixed 1/60 s per frame, so the same script and seed
// give the same game).
//
// One event a line: the frame number, the kind, and x y in canvas units
// (origin at the canvas's bottom-left corner, y up; the canvas is 1125
// wide and as tall as the screen makes it):
//
//   # tap play, hold 0.8 s, let go
//   60  tap  562 700
//   200 down 562 1400
//   248 up   562 1400
//
// Frames count from 1, the program's first frame, and never go backwards.
// An event of frame N is queued at the end of frame N and reaches the game
// at the start of frame N + 1; "tap" is a down then an up one frame later.
// "down" needs the finger up and "up" needs it down. A '#' starts a comment;
// blank lines are skipped. Anything else is an error naming its line.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace GapstrideApp {

struct TouchEvent {
  enum class Kind { Down, Up, Tap };
  int64_t frame = 0;
  Kind kind = Kind::Tap;
  float x = 0, y = 0;
};

struct TouchScript {
  std::vector<TouchEvent> events;
  std::string error;  // empty when the script is sound
  bool ok() const { return error.empty(); }
};

// The largest script file read (far beyond any hand-written session).
inline constexpr uintmax_t kMaxTouchScriptBytes = 4 * 1024 * 1024;

TouchScript ParseTouchScript(std::string_view text);
// Reads and parses `path`; an unreadable file is an error naming it.
TouchScript LoadTouchScript(const std::string& path);

// Replays a parsed script; see above. Counts frames from its first update.
class TouchScriptPlayer : public Gs::Component {
 public:
  static constexpr int kFingerId = 0;
  void SetScript(std::vector<TouchEvent> scriptEvents) { events = std::move(scriptEvents); }
  size_t eventsSent() const { return next; }

 protected:
  void LateUpdate() override;

 private:
  void Send(bool down, float x, float y);

  std::vector<TouchEvent> events;
  size_t next = 0;
  int64_t frame = 0;
  bool tapUpPending = false;
  float tapX = 0, tapY = 0;
};

}  // namespace GapstrideApp
