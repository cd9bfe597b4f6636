// NoticeOverlay: a short message from the desktop SDK to the player (a
// feature the desktop cannot offer, say), in the look of the other SDK
// screens: a panel with a title and a body text and a close button, over a
// backdrop that keeps the game from hearing taps. Closing takes it away at
// the end of the frame. Main thread only.
#pragma once
#include <string>

#include "engine/core/Component.h"

class NoticeOverlay : public Gs::Component {
 public:
  static constexpr const char* kLayerName = "QuarrowNotice";

  static NoticeOverlay* Show(const std::string& title, const std::string& body);
  void Close();
  bool closed() const { return done; }
  const std::string& body() const { return bodyText; }

 private:
  bool done = false;
  std::string bodyText;
};
