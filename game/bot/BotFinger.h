// BotFinger: one finger of a bot on the touch screen. It only ever queues
// touches into the engine's input queue (dispatched at the start of the next
// frame), so a bot's taps go through the same raycasts, buttons and views as
// a player's. A tap lifts by itself once its time is up, as the bot counts
// it down each frame; a hold lifts when the bot says so. Each bot uses its
// own finger id, so two bots never lift each other's touch.
//
// A value type; one per bot, main thread only. Without an event system
// (before start-up) nothing is queued and the finger stays up.
#pragma once
#include "engine/math/Vector.h"

namespace Gs {
class Transform;
}

class BotFinger {
 public:
  explicit BotFinger(int fingerId) : id(fingerId) {}

  // Touches down at `screenPoint`; false when there is no event system.
  bool Down(Gs::Vector2 screenPoint);
  // Drags the touch to `screenPoint`.
  void Move(Gs::Vector2 screenPoint);
  // Lifts the finger where it is; a tap in progress ends.
  void Up();
  // Down now, up again after `seconds` of CountDownTap; false as for Down.
  bool Tap(Gs::Vector2 screenPoint, float seconds);
  // One frame of `dt` seconds of the tap in progress: lifts when it is due.
  void CountDownTap(float dt);

  bool IsDown() const { return down; }
  Gs::Vector2 At() const { return at; }

 private:
  int id;
  bool down = false;
  float tapLeft = 0;
  Gs::Vector2 at;
};

// Where a finger touches the rect of `t`: its centre in world space, which
// is window pixels with y up.
Gs::Vector2 ScreenCentreOf(const Gs::Transform* t);
