// WebPageBridge: what the game tells the page it runs in (web/page/), once
// per frame: the screen it is on ("loading", "home", "playing", "failed"),
// so the page can drop its loading bar when the home screen is drawn; a
// start-up that cannot finish (a damaged package the game refuses), as one
// message on the page instead of a loading bar that never ends; and, in test
// builds only, a read-only snapshot for the browser test
// (window.gapstrideTest: state, score, best, and where to press).
//
// The page's side is window.gapstridePage (page.js). Kept across scenes; one
// per program. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace Gs {
class SdlApp;
}

namespace GapstrideWeb {

class WebPageBridge : public Gs::Component {
 public:
  void Configure(Gs::SdlApp* sdlApp) { app = sdlApp; }
  // Shows `message` on the page as the reason the game cannot go on.
  static void ReportFault(const std::string& title, const std::string& message);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  std::string CurrentState() const;
  void WatchStartUp();
  void PublishTestHook(const std::string& state) const;

  Gs::SdlApp* app = nullptr;
  std::string shownState;
  int logHandler = 0;
  std::string firstError;  // the first error logged before the home screen
  int64_t framesSinceError = 0;
  bool faultShown = false;
  bool homeReached = false;
};

}  // namespace GapstrideWeb
