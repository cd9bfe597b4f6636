/*
 * Puts the level and class tag before each message and passes it to the engine log; a disabled
 * Info returns before building any text.
 */
#include "sdk/dispatcher/Logger.h"

#include "engine/log/Log.h"

namespace Zandrel::Tallix::Harnel {

void Logger::Info(std::string_view message) const {
  if (!Enable) return;
  std::string line = "[INFO][" + _type + "] ";
  line += message;
  Gs::Debug::Log(line);
}

void Logger::Error(std::string_view message) const {
  std::string line = "[ERR][" + _type + "] ";
  line += message;
  Gs::Debug::LogError(line);
}

}  // namespace Zandrel::Tallix::Harnel
