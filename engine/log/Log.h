// The engine's log: five levels, a console echo and two message events.
//
// Threading: every function may be called from any thread. The main-thread
// event fires only for messages logged on the main thread; the threaded event
// fires for every message on the thread that logged it, possibly concurrently,
// so its handlers must be thread-safe and must not touch the scene. Handlers
// run synchronously before the log call returns. A handler may add or remove
// handlers; the change applies from the next message.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <thread>

namespace Gs {

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

using LogHandler = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

class Debug {
 public:
  static void Log(const std::string& message);
  static void LogWarning(const std::string& message);
  static void LogError(const std::string& message);
  static void LogAssertion(const std::string& message);
  static void LogException(const std::exception& e);
  static void LogException(const std::string& message);
  static void Write(LogType type, const std::string& message);

  // Subscriptions return an id for removal. `threaded` picks the any-thread event.
  static int AddHandler(LogHandler handler, bool threaded);
  static void RemoveHandler(int id);

  // Whether messages also go to stderr (on by default; tests may turn it off).
  static void SetConsoleEcho(bool on);
  // The thread whose messages reach the main-thread event; the engine sets it.
  static void SetMainThread(std::thread::id id);
  static bool IsMainThread();
};

const char* LogTypeName(LogType type);

}  // namespace Gs
