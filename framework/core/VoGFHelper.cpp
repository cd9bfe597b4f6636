/*
 * Reads the system clock, shifts it by the zone offset for local time, and rounds both results
 * through ToSecLong. Init sets the global locale before it runs the callback.
 */
#include "framework/core/VoGFHelper.h"

#include <ctime>
#include <locale>

#include "engine/log/Log.h"
#include "framework/core/Extensions.h"

namespace VoGameFramework::Core {

int64_t VoGFHelper::ToSecLong(std::chrono::system_clock::time_point moment) {
  int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
  constexpr int64_t kSecond = 1'000'000'000;
  int64_t whole = ns / kSecond;
  int64_t rest = ns % kSecond;
  // Division truncates toward zero, so moments before 1970 are brought to a floor: -1.5 s gives -1
  // and -0.5 s, then -2 and +0.5 s.
  if (rest < 0) {
    rest += kSecond;
    --whole;
  }
  // On an exact half only an odd whole goes up: 2.5 gives 2, 3.5 gives 4.
  if (rest > kSecond / 2 || (rest == kSecond / 2 && (whole & 1) != 0)) ++whole;
  return whole;
}

int64_t VoGFHelper::GetCurUtcSecLong() { return ToSecLong(std::chrono::system_clock::now()); }

int64_t VoGFHelper::GetCurSecLong() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_gmtoff is seconds east of UTC, daylight saving included: 7200 at UTC+2.
  return ToSecLong(now + std::chrono::seconds(local.tm_gmtoff));
}

void VoGFHelper::DebugLog(std::string_view tag, std::string_view str) {
  if (!ShowLog.load(std::memory_order_relaxed)) return;
  std::string line = Extensions::DateTimeNowToString("yyyy-MM-dd HH:mm:ss ");
  line += tag;
  line += " : ";
  line += str;
  Gs::Debug::Log(line);
}

void VoGFHelper::Init() {
  // The invariant culture: the classic locale for C++ streams and, through
  // it, the C library, for this thread and every thread from now on.
  std::locale::global(std::locale::classic());
  if (InitSucCallBack) InitSucCallBack();
}

}  // namespace VoGameFramework::Core
