/*
 * Turns script text into a checked list of events, then plays that list into the input queue.
 * LoadTouchScript checks the file's size, reads it and hands the text to ParseTouchScript, which
 * refuses the whole script at its first bad line. TouchScriptPlayer counts frames in LateUpdate,
 * walks the events with one index and passes touches to Send, which maps canvas units to a screen
 * point. It looks only at the next event, so it relies on the frame order the parser enforces.
 */
#include "app/TouchScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"

namespace GapstrideApp {

namespace {

bool ParseFrame(std::string_view word, int64_t& out) {
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  // The whole word must be used up, so "12a" is refused, as are 0 and numbers too big for int64_t.
  return ec == std::errc() && ptr == word.data() + word.size() && out >= 1;
}

bool ParseCoordinate(const std::string& word, float& out) {
  size_t used = 0;
  try {
    out = std::stof(word, &used);
  } catch (...) {
    return false;
  }
  // stof stops at the first character it cannot use and also accepts "nan" and "inf", hence the
  // length and isfinite checks.
  return used == word.size() && std::isfinite(out) && out >= 0;
}

}  // namespace

TouchScript ParseTouchScript(std::string_view text) {
  TouchScript script;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNumber = 0;
  int64_t lastFrame = 0;
  bool down = false;
  // Drops the events parsed so far, so a failed script never carries half a session.
  auto fail = [&](const std::string& why) {
    script.events.clear();
    script.error = "line " + std::to_string(lineNumber) + ": " + why;
    return script;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w.size() != 4) return fail("expected \"FRAME down|up|tap X Y\", got \"" + line + "\"");
    TouchEvent e;
    if (!ParseFrame(w[0], e.frame)) return fail("bad frame number \"" + w[0] + "\" (a whole number from 1)");
    // Equal frames are allowed; such events keep their order in the file.
    if (e.frame < lastFrame) return fail("frame " + w[0] + " comes before frame " + std::to_string(lastFrame));
    if (w[1] == "down") {
      e.kind = TouchEvent::Kind::Down;
    } else if (w[1] == "up") {
      e.kind = TouchEvent::Kind::Up;
    } else if (w[1] == "tap") {
      e.kind = TouchEvent::Kind::Tap;
    } else {
      return fail("unknown touch \"" + w[1] + "\" (down, up or tap)");
    }
    if (!ParseCoordinate(w[2], e.x) || !ParseCoordinate(w[3], e.y)) {
      return fail("bad position \"" + w[2] + " " + w[3] + "\" (canvas units, 0 or more)");
    }
    if (e.kind == TouchEvent::Kind::Up && !down) return fail("\"up\" while the finger is not down");
    if (e.kind != TouchEvent::Kind::Up && down) return fail("\"" + w[1] + "\" while the finger is already down");
    // A tap leaves the finger up here, because the player releases it by itself one frame later.
    down = e.kind == TouchEvent::Kind::Down;
    lastFrame = e.frame;
    script.events.push_back(e);
  }
  return script;
}

TouchScript LoadTouchScript(const std::string& path) {
  TouchScript script;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    script.error = "cannot read the script \"" + path + "\": " + ec.message();
    return script;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxTouchScriptBytes) {
    script.error = "the script \"" + path + "\" is larger than " + std::to_string(kMaxTouchScriptBytes) + " bytes";
    return script;
  }
  std::ifstream file(path, std::ios::binary);
  std::string text(static_cast<size_t>(size), '\0');
  if (!file || !file.read(text.data(), static_cast<std::streamsize>(size))) {
    script.error = "cannot read the script \"" + path + "\"";
    return script;
  }
  script = ParseTouchScript(text);
  if (!script.ok()) script.error = path + ", " + script.error;
  return script;
}

void TouchScriptPlayer::Send(bool down, float x, float y) {
  Gs::EventSystem* system = Gs::EventSystem::current();
  Gs::GameObject* canvas = Gs::GameObject::FindWithTag("MainCanvas");
  // Without an event system or canvas the touch is dropped, not retried: LateUpdate has already
  // moved past it.
  if (!system || !canvas) return;
  // Canvas units from its bottom-left corner to the screen point under them.
  Gs::Transform* t = canvas->transform();
  const Gs::Rect r = t->rect();
  // The rect's corner is relative to the pivot. With a centred pivot on a canvas 1125 wide, r.x is
  // -562.5, so a script x of 562 becomes -0.5 locally.
  const Gs::Vector2 screen = t->TransformPoint({r.x + x, r.y + y});
  if (down) {
    system->queue().TouchDown(kFingerId, screen);
  } else {
    system->queue().TouchUp(kFingerId, screen);
  }
}

void TouchScriptPlayer::LateUpdate() {
  ++frame;
  // The release goes out before this frame's events, so taps on frames 60 and 61 queue down, then
  // up and down.
  if (tapUpPending) {
    tapUpPending = false;
    Send(false, tapX, tapY);
  }
  while (next < events.size() && events[next].frame <= frame) {
    const TouchEvent& e = events[next++];
    switch (e.kind) {
      case TouchEvent::Kind::Down: Send(true, e.x, e.y); break;
      case TouchEvent::Kind::Up: Send(false, e.x, e.y); break;
      case TouchEvent::Kind::Tap:
        Send(true, e.x, e.y);
        tapUpPending = true;
        tapX = e.x;
        tapY = e.y;
        break;
    }
  }
}

}  // namespace GapstrideApp
