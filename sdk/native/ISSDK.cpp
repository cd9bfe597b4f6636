/*
 * Routes score reports and the leaderboard screen to the installed game service, signing the
 * player in first if needed. Both operations check ActiveService and then hand their work to
 * WithSignIn, which runs it at once or after a successful sign-in.
 */
#include "sdk/native/ISSDK.h"

#include <utility>

namespace {

// A local static is built on first use, so other static initialisers can read the settings too.
ISSDK::Settings& CurrentSettings() {
  static ISSDK::Settings settings;
  return settings;
}

// The service stays alive until its callback has run, even if it is replaced meanwhile.
void WithSignIn(std::shared_ptr<IGameService> service, std::function<void(IGameService&)> then) {
  if (service->IsSignedIn()) {
    then(*service);
    return;
  }
  // The reference is taken first because the capture below empties the pointer.
  IGameService& signIn = *service;
  signIn.SignIn([service = std::move(service), then = std::move(then)](bool signedIn) {
    if (signedIn) then(*service);
  });
}

}  // namespace

IGameService* ISSDK::ActiveService() { return IsActive() ? gameService.get() : nullptr; }

bool ISSDK::IsActive() {
  const Gs::RuntimePlatform platform = platformOverride.value_or(Gs::Application::platform());
  return platform == Gs::RuntimePlatform::IPhonePlayer && gameService != nullptr;
}

void ISSDK::ReportScore(int64_t score, const std::string& isStick) {
  if (!ActiveService()) return;
  // Chosen and copied before any sign-in, so later settings changes do not redirect this report.
  // Any text but "1", even an empty one, selects the cut board.
  const std::string board = isStick == "1" ? CurrentSettings().classicLeaderboardId : CurrentSettings().cutLeaderboardId;
  WithSignIn(gameService, [score, board](IGameService& service) { service.ReportScore(score, board); });
}

void ISSDK::ShowLeaderboard() {
  if (!ActiveService()) return;
  WithSignIn(gameService, [](IGameService& service) { service.ShowLeaderboard(); });
}

void ISSDK::SetGameService(std::shared_ptr<IGameService> service) { gameService = std::move(service); }

void ISSDK::SetPlatformOverride(std::optional<Gs::RuntimePlatform> platform) { platformOverride = platform; }

const ISSDK::Settings& ISSDK::GetSettings() { return CurrentSettings(); }

void ISSDK::SetSettings(Settings value) { CurrentSettings() = std::move(value); }
