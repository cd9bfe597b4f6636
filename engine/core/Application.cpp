/*
 * Stores the paused and focused flags and tells subscribers when one changes. Pause and focus
 * handlers share one list and one id counter, so removal needs only the id. The setters store the
 * new value before notifying, so a handler that asks for the state already gets the new one.
 */
#include "engine/core/Application.h"

#include <utility>
#include <vector>

namespace Gs {

namespace {

struct Subscription {
  int id;
  bool pause;  // pause event, else focus event
  Application::Handler handler;
};

struct State {
  bool paused = false;
  bool focused = true;
  int nextId = 1;
  std::vector<Subscription> subscriptions;
};

State& S() {
  static State state;
  return state;
}

void Notify(bool pauseEvent, bool value) {
  // The copy keeps this loop valid while handlers edit the list; a handler removed midway is still
  // called this round.
  std::vector<Subscription> snapshot = S().subscriptions;
  for (const Subscription& s : snapshot) {
    if (s.pause == pauseEvent && s.handler) s.handler(value);
  }
}

}  // namespace

bool Application::isPaused() { return S().paused; }
bool Application::isFocused() { return S().focused; }

void Application::SetPaused(bool paused) {
  if (S().paused == paused) return;
  S().paused = paused;
  Notify(true, paused);
}

void Application::SetFocused(bool focused) {
  if (S().focused == focused) return;
  S().focused = focused;
  Notify(false, focused);
}

int Application::AddPauseHandler(Handler handler) {
  int id = S().nextId++;
  S().subscriptions.push_back({id, true, std::move(handler)});
  return id;
}

int Application::AddFocusHandler(Handler handler) {
  int id = S().nextId++;
  S().subscriptions.push_back({id, false, std::move(handler)});
  return id;
}

void Application::RemoveHandler(int id) {
  std::erase_if(S().subscriptions, [id](const Subscription& s) { return s.id == id; });
}

}  // namespace Gs
