/*
 * Counts the seconds of a steady clock since construction, less the time spent paused.
 */
#include "engine/sdl/PausingClock.h"

#include "engine/core/Application.h"

namespace Gs {

PausingClock::PausingClock() : start(std::chrono::steady_clock::now()) {
  subscription = Application::AddPauseHandler([this](bool p) { p ? Pause() : Resume(); });
  // Catches a pause that began before the handler was added.
  if (Application::isPaused()) Pause();
}

PausingClock::~PausingClock() { Application::RemoveHandler(subscription); }

double PausingClock::Raw() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PausingClock::Now() const { return (paused ? pausedAt : Raw()) - pausedTotal; }

void PausingClock::Pause() {
  if (paused) return;
  paused = true;
  pausedAt = Raw();
}

void PausingClock::Resume() {
  if (!paused) return;
  paused = false;
  // Paused at 10 and resumed at 15, it adds 5, so Now goes on from 10.
  pausedTotal += Raw() - pausedAt;
}

}  // namespace Gs
