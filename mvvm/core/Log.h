// Log: the framework's log levels over the engine's log. Framework services
// (locators, localization providers) ask IsWarnEnabled / IsErrorEnabled
// before writing optional diagnostics. The level is a setting of the
// current application context (GlobalSetting::logLevel); without a context
// it is the default, Warn. Main thread for the level; writing follows the
// engine log's rules (any thread).
#pragma once
#include <string>

namespace Mvvm {

enum class LogLevel { Debug, Info, Warn, Error, Off };

class Log {
 public:
  static LogLevel Level();
  static bool IsDebugEnabled() { return Level() <= LogLevel::Debug; }
  static bool IsInfoEnabled() { return Level() <= LogLevel::Info; }
  static bool IsWarnEnabled() { return Level() <= LogLevel::Warn; }
  static bool IsErrorEnabled() { return Level() <= LogLevel::Error; }

  // Each writes to the engine's log when its level is enabled.
  static void Debug(const std::string& message);
  static void Info(const std::string& message);
  static void Warn(const std::string& message);
  static void Error(const std::string& message);
};

}  // namespace Mvvm
