/*
 * Writes a message to the engine's log when its level passes the threshold, which is looked up
 * afresh on each call.
 */
#include "mvvm/core/Log.h"

#include "engine/log/Log.h"
#include "mvvm/contexts/ApplicationContext.h"

namespace Mvvm {

LogLevel Log::Level() {
  // Off the main thread the context is not asked, so Warn applies there even when the setting is
  // Debug.
  ApplicationContext* context = Gs::Debug::IsMainThread() ? ApplicationContext::Find() : nullptr;
  return context ? context->Settings().logLevel : LogLevel::Warn;
}

void Log::Debug(const std::string& message) {
  if (IsDebugEnabled()) Gs::Debug::Log(message);
}
void Log::Info(const std::string& message) {
  if (IsInfoEnabled()) Gs::Debug::Log(message);
}
void Log::Warn(const std::string& message) {
  if (IsWarnEnabled()) Gs::Debug::LogWarning(message);
}
void Log::Error(const std::string& message) {
  if (IsErrorEnabled()) Gs::Debug::LogError(message);
}

}  // namespace Mvvm
