// VoGFHelper: the framework's culture set-up, its seconds-since-1970 clocks
// and its time-stamped debug log.
//
// DebugLog may be called from any thread (the engine's log accepts both);
// everything else runs on the main thread.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/core/MonoSingleton.h"

namespace VoGameFramework::Core {

class VoGFHelper : public MonoSingleton<VoGFHelper> {
 public:
  // Whether DebugLog writes at all. Off: nothing in the program turns it on.
  static inline std::atomic<bool> ShowLog{false};
  // Runs at the end of Init when set. Nothing in the program sets it.
  static inline std::function<void()> InitSucCallBack;

  // Seconds from 1970-01-01 00:00:00 UTC to now, rounded to the nearest second (a half to the even one).
  static int64_t GetCurUtcSecLong();
  // The same for the local wall-clock time read as if it were UTC (differs by the zone offset).
  static int64_t GetCurSecLong();
  // The rounding both use, for a given moment.
  static int64_t ToSecLong(std::chrono::system_clock::time_point moment);

  // With ShowLog on, one information line: local "yyyy-MM-dd HH:mm:ss ", `tag`, " : ", `str`.
  static void DebugLog(std::string_view tag, std::string_view str);

 protected:
  // Makes number reading and writing locale-independent for every thread,
  // then runs InitSucCallBack.
  void Init() override;
};

}  // namespace VoGameFramework::Core
