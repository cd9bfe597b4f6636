/*
 * Funnels the level-specific log functions into Write, which echoes to stderr and then calls the
 * subscribed handlers on the calling thread. All state sits in one LogState. A published handler
 * list is not modified again: adding or removing swaps in a changed copy under the mutex. The main
 * thread's id has its own lock.
 */
#include "engine/log/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace Gs {

namespace {

struct Subscription {
  int id;
  bool threaded;
  LogHandler handler;
};

// Copy-on-write handler list: a message takes a snapshot under the lock and
// runs the handlers outside it, so a handler may log or (un)subscribe.
struct LogState {
  std::mutex mutex;
  std::shared_ptr<const std::vector<Subscription>> subscriptions = std::make_shared<std::vector<Subscription>>();
  int nextId = 1;
  std::atomic<bool> echo{true};
  std::mutex mainMutex;
  // Starts as whichever thread first calls State(), until SetMainThread replaces it.
  std::thread::id mainThread = std::this_thread::get_id();
};

LogState& State() {
  // Built on the first call, even when several threads race for it, so static initialisers
  // elsewhere can already log.
  static LogState state;
  return state;
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

void Debug::Write(LogType type, const std::string& message) {
  LogState& s = State();
  // The flag guards no other data, so relaxed order is enough.
  if (s.echo.load(std::memory_order_relaxed)) {
    std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), message.c_str());
  }
  std::shared_ptr<const std::vector<Subscription>> subs;
  {
    std::lock_guard lock(s.mutex);
    // The shared pointer keeps this list alive while the loop runs. A handler removed meanwhile
    // can still receive the current message.
    subs = s.subscriptions;
  }
  bool main = IsMainThread();
  static const std::string noTrace;
  for (const Subscription& sub : *subs) {
    if (sub.threaded || main) sub.handler(message, noTrace, type);
  }
}

void Debug::Log(const std::string& message) { Write(LogType::Log, message); }
void Debug::LogWarning(const std::string& message) { Write(LogType::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogType::Error, message); }
void Debug::LogAssertion(const std::string& message) { Write(LogType::Assert, message); }
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }
void Debug::LogException(const std::string& message) { Write(LogType::Exception, message); }

int Debug::AddHandler(LogHandler handler, bool threaded) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  auto next = std::make_shared<std::vector<Subscription>>(*s.subscriptions);
  // Ids count up from 1 and are not handed out again after a removal.
  int id = s.nextId++;
  next->push_back({id, threaded, std::move(handler)});
  s.subscriptions = std::move(next);
  return id;
}

void Debug::RemoveHandler(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  auto next = std::make_shared<std::vector<Subscription>>(*s.subscriptions);
  // An unknown id matches nothing and leaves the list's contents unchanged.
  std::erase_if(*next, [id](const Subscription& sub) { return sub.id == id; });
  s.subscriptions = std::move(next);
}

void Debug::SetConsoleEcho(bool on) { State().echo.store(on); }

void Debug::SetMainThread(std::thread::id id) {
  LogState& s = State();
  std::lock_guard lock(s.mainMutex);
  s.mainThread = id;
}

bool Debug::IsMainThread() {
  LogState& s = State();
  std::lock_guard lock(s.mainMutex);
  return s.mainThread == std::this_thread::get_id();
}

}  // namespace Gs
