// ISSDK: the leaderboard bridge of the other phone platform (iOS and its
// game service). It acts only on that platform, through the game service an
// iOS build installs; anywhere else, or with no service installed, every
// operation returns at once.
//
// ReportScore signs the local player in first when needed (and reports only
// if that succeeds); the board is the classic board for isStick "1", else
// the cut-mode board, both settings. What the service answers to a report is
// not looked at. ShowLeaderboard shows the service's leaderboard screen,
// after a sign-in when needed; a failed sign-in shows nothing.
//
// Threading: main thread only; the service calls back on the main thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Application.h"

// What ISSDK needs of the platform's game service.
class IGameService {
 public:
  virtual ~IGameService() = default;
  virtual bool IsSignedIn() = 0;
  // Asks the player to sign in; `done` gets whether they are signed in now.
  virtual void SignIn(std::function<void(bool)> done) = 0;
  virtual void ReportScore(int64_t score, const std::string& leaderboardId) = 0;
  virtual void ShowLeaderboard() = 0;
};

class ISSDK {
 public:
  ISSDK() = delete;

  struct Settings {
    std::string classicLeaderboardId = "com.gapstride.game.classic";
    std::string cutLeaderboardId = "com.gapstride.game.cut";
  };

  static void ReportScore(int64_t score, const std::string& isStick);
  static void ShowLeaderboard();

  static const Settings& GetSettings();
  static void SetSettings(Settings value);
  // Installs the platform's game service (none removes it).
  static void SetGameService(std::shared_ptr<IGameService> service);
  // The platform the bridge believes it runs on: the running one unless told otherwise (nullopt restores it).
  static void SetPlatformOverride(std::optional<Gs::RuntimePlatform> platform);
  // Whether the operations act: on iOS, with a game service installed.
  static bool IsActive();

 private:
  // The service, when the bridge acts; none otherwise.
  static IGameService* ActiveService();
  static inline std::shared_ptr<IGameService> gameService;
  static inline std::optional<Gs::RuntimePlatform> platformOverride;
};
