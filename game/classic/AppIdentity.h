// AppIdentity: how the game names itself to the phone's native side and in
// its share text. The name in the share text is the game's own; the short
// name and the application id are settings the program may replace before
// the first fail screen opens (a store build has its own id). Main thread only.
#pragma once
#include <string>

struct AppIdentity {
  // The name in the share text ("... points on #Gapstride ...").
  static constexpr const char* kGameName = "Gapstride";

  std::string shortName = "Gapstride";
  std::string applicationId = "com.gapstride.game";

  static const AppIdentity& Get() { return Current(); }
  static void Set(AppIdentity identity) { Current() = std::move(identity); }

 private:
  static AppIdentity& Current() {
    static AppIdentity identity;
    return identity;
  }
};
