// DesktopNativeSide: what the phone's native side does, done on a desktop.
//   "uploadScore" [score, isStick]: keeps the best score of the mode ("1"
//     classic, anything else cut) in the data folder (BestScoreFile; what
//     the folder cannot take is kept for the session);
//   "showGameCenter" []: shows those best scores (BestScoresOverlay);
//   "shareApp" [text, image, name, id]: puts the text on the clipboard, or,
//     without a desktop (headless), keeps it here and says so in one line;
//   "rateApp" [id]: opens the store address of the settings in the browser,
//     if it is an http(s) address; while it is empty, a notice says there is
//     no store page to rate on (NoticeOverlay).
// Calls with other names or too few arguments are refused with a warning.
// Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/desktop/BestScoreFile.h"
#include "sdk/desktop/DesktopSdk.h"
#include "sdk/native/MySDK.h"

class DesktopNativeSide : public INativeSide {
 public:
  // Hands an address to the browser; true when it did.
  using UrlOpener = std::function<bool(const std::string& url)>;

  explicit DesktopNativeSide(DesktopSdkSettings settings);

  void CallStatic(const std::string& method, const std::vector<std::string>& args) override;

  // The text the last share put out (on the clipboard or only here).
  const std::string& sharedText() const { return lastShared; }
  // Replaces how addresses are opened (the desktop's browser by default).
  void SetUrlOpener(UrlOpener opener) { openUrl = std::move(opener); }

  // Whether `url` is an address the browser may be handed: "http://" or
  // "https://", a host of letters, digits, dots and dashes with an optional
  // port, and no spaces or control characters anywhere.
  static bool IsWebAddress(const std::string& url);

 private:
  void UploadScore(const std::vector<std::string>& args);
  void ShowGameCenter();
  void ShareApp(const std::vector<std::string>& args);
  void RateApp();
  // The scores file of the current data folder.
  BestScoreFile& ScoreFile();

  DesktopSdkSettings settings;
  std::string lastShared;
  UrlOpener openUrl;
  std::unique_ptr<BestScoreFile> scoreFile;
  std::string scoreFolder;
};
