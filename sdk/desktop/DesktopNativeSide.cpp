/*
 * Carries out native calls that arrive as a method name and a list of strings. CallStatic picks
 * the handler by name; the handlers return nothing, so their results show only in the scores file,
 * on an overlay, on the clipboard, in the browser or in the log. Scores go through ScoreFile,
 * which follows the current data folder, and the board reads them back from the same file.
 */
#include "sdk/desktop/DesktopNativeSide.h"

#include <cctype>
#include <charconv>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/sdl/SdlDesktop.h"
#include "sdk/desktop/BestScoreFile.h"
#include "sdk/desktop/BestScoresOverlay.h"
#include "sdk/desktop/DesktopOverlay.h"
#include "sdk/desktop/NoticeOverlay.h"

namespace {

constexpr const char* kTag = "DesktopNativeSide: ";

// The browser of the desktop; headless there is none to hand it to.
bool OpenInBrowser(const std::string& url) {
  if (!Gs::Sdl::HasDesktopVideo()) {
    Gs::Debug::Log(std::string(kTag) + "no desktop to open " + url + " in");
    return false;
  }
  std::string error;
  if (!Gs::Sdl::OpenURL(url, error)) {
    Gs::Debug::LogWarning(std::string(kTag) + "cannot open " + url + ": " + error);
    return false;
  }
  return true;
}

// Only text is folded to lower case, so prefix has to be given in lower case.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// At file scope, so shared by every DesktopNativeSide: one board and one notice at a time. A
// screen counts as up only if Get() yields it and it is not closed().
Gs::Ref<BestScoresOverlay> openBoard;
Gs::Ref<NoticeOverlay> openNotice;

}  // namespace

DesktopNativeSide::DesktopNativeSide(DesktopSdkSettings s) : settings(std::move(s)), openUrl(OpenInBrowser) {}

void DesktopNativeSide::CallStatic(const std::string& method, const std::vector<std::string>& args) {
  if (method == "uploadScore") {
    UploadScore(args);
  } else if (method == "showGameCenter") {
    ShowGameCenter();
  } else if (method == "shareApp") {
    ShareApp(args);
  } else if (method == "rateApp") {
    RateApp();
  } else {
    Gs::Debug::LogWarning(std::string(kTag) + "no native method " + method);
  }
}

void DesktopNativeSide::UploadScore(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    Gs::Debug::LogWarning(std::string(kTag) + "uploadScore needs a score and a mode");
    return;
  }
  const std::string& text = args[0];
  long long score = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), score);
  // from_chars takes no leading space or plus sign and stops at the first character it cannot use,
  // so "12a" leaves end short of the text's end. A number too big for long long sets ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || score < 0) {
    Gs::Debug::LogWarning(std::string(kTag) + "uploadScore: not a score: " + text);
    return;
  }
  ScoreFile().Offer(args[1] == "1", score);
}

BestScoreFile& DesktopNativeSide::ScoreFile() {
  // A folder that cannot be written is still read; what cannot be written
  // there is kept by the file object for the session.
  std::string folder = Gs::Application::persistentDataPath();
  if (folder.empty()) folder = Gs::Application::DataDirCandidate();
  // A BestScoreFile's path is set when it is made, so a changed folder needs a new object. That
  // destroys the old one, so a reference returned earlier must not be kept across calls.
  if (!scoreFile || scoreFolder != folder) {
    scoreFile = std::make_unique<BestScoreFile>(folder);
    scoreFolder = folder;
  }
  return *scoreFile;
}

void DesktopNativeSide::ShowGameCenter() {
  if (BestScoresOverlay* live = openBoard.Get(); live && !live->closed()) return;
  BestScoreFile::Scores scores = ScoreFile().Read();
  openBoard = BestScoresOverlay::Show(scores.classic, scores.cut);
}

void DesktopNativeSide::ShareApp(const std::vector<std::string>& args) {
  // Stored before the clipboard is tried, so sharedText() gives it whatever the outcome; without
  // arguments it is empty.
  lastShared = args.empty() ? std::string() : args[0];
  std::string error;
  if (Gs::Sdl::SetClipboardText(lastShared, error)) {
    Gs::Debug::Log(std::string(kTag) + "the share text is on the clipboard");
  } else {
    Gs::Debug::Log(std::string(kTag) + "no clipboard (" + error + "); the share text is kept in memory: " + lastShared);
  }
}

void DesktopNativeSide::RateApp() {
  const std::string& url = settings.storeUrl;
  if (url.empty()) {
    // The player pressed a button; the answer goes where they look.
    Gs::Debug::Log(std::string(kTag) + "no store address is set; nothing to open for rating");
    // Repeated presses log each time but leave a notice that is still up in place.
    if (NoticeOverlay* live = openNotice.Get(); live && !live->closed()) return;
    openNotice = NoticeOverlay::Show(
        DesktopOverlay::LocalText("rateTitle", "Rate"),
        DesktopOverlay::LocalText("rateNoStore",
                                  "This build has no store page set: there is nowhere to rate the game yet."));
    return;
  }
  // Checked ahead of openUrl, so a replaced opener also gets only addresses that pass.
  if (!IsWebAddress(url)) {
    Gs::Debug::LogWarning(std::string(kTag) + "the store address is not an http(s) address; not opened: " + url);
    return;
  }
  // SetUrlOpener can store an empty function, and calling one would throw.
  if (openUrl) openUrl(url);
}

bool DesktopNativeSide::IsWebAddress(const std::string& url) {
  size_t i;
  if (StartsWithNoCase(url, "https://")) {
    i = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    i = 7;
  } else {
    return false;
  }
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7f) return false;  // spaces, control characters, anything beyond ASCII
  }
  const size_t hostStart = i;
  while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '.' || url[i] == '-')) ++i;
  if (i == hostStart || url[hostStart] == '.' || url[hostStart] == '-') return false;
  if (i < url.size() && url[i] == ':') {
    const size_t portStart = ++i;
    while (i < url.size() && std::isdigit(static_cast<unsigned char>(url[i]))) ++i;
    if (i == portStart) return false;
  }
  return i == url.size() || url[i] == '/' || url[i] == '?' || url[i] == '#';
}
