/*
 * Queues one finger's touch events and keeps its position and down state, which a bot checks
 * before it acts again.
 */
#include "game/bot/BotFinger.h"

#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"

bool BotFinger::Down(Gs::Vector2 screenPoint) {
  Gs::EventSystem* events = Gs::EventSystem::current();
  if (!events) return false;
  events->queue().TouchDown(id, screenPoint);
  down = true;
  at = screenPoint;
  return true;
}

void BotFinger::Move(Gs::Vector2 screenPoint) {
  at = screenPoint;
  if (Gs::EventSystem* events = Gs::EventSystem::current()) events->queue().TouchMove(id, at);
}

// The state clears even without an event system, so IsDown cannot stay stuck.
void BotFinger::Up() {
  if (Gs::EventSystem* events = Gs::EventSystem::current()) events->queue().TouchUp(id, at);
  down = false;
  tapLeft = 0;
}

bool BotFinger::Tap(Gs::Vector2 screenPoint, float seconds) {
  if (!Down(screenPoint)) return false;
  tapLeft = seconds;
  return true;
}

// For taps only: a hold has tapLeft at 0, so the first call would lift it.
void BotFinger::CountDownTap(float dt) {
  tapLeft -= dt;
  if (tapLeft <= 0) Up();
}

Gs::Vector2 ScreenCentreOf(const Gs::Transform* t) { return t->TransformPoint(t->rect().center()); }
