/*
 * Turns the screen's pixel size and a reference resolution into layout numbers, scaling by height
 * alone, and classifies the screen's shape. Init hands the reference to SetResolution, which fills
 * the fields and then calls CheckScreenType. Both read the size from the current Engine, so one
 * must exist first; after a size change the fields stay as they were until SetResolution runs
 * again.
 */
#include "helper/asset/GameDef.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FloatChars.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/log/Log.h"
#include "framework/core/Extensions.h"

namespace VoGameFrameworkHelper {

namespace {
// The shortest text that reads back as the same float ("1125", "1124.3077").
std::string FloatText(float v) {
  char buf[32];
  auto [end, ec] = Gs::FloatToChars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("NaN");
}
}  // namespace

void GameDef::Init() { SetResolution({Gs::kReferenceScreenWidth, Gs::kReferenceScreenHeight}); }

void GameDef::SetResolution(Gs::Vector2 sc) {
  Gs::Engine* engine = Gs::Engine::Current();
  const int w = engine->screenWidth();
  const int h = engine->screenHeight();
  const float W = static_cast<float>(w);
  const float H = static_cast<float>(h);
  Gs::Debug::Log("Screen w " + std::to_string(w) + " h " + std::to_string(h));
  Gs::Debug::Log("Resolution Screen w " + FloatText(sc.x) + " h " + FloatText(sc.y));
  ResolutionWidth = sc.x;
  ResolutionHeight = sc.y;
  // A 1080 x 1920 screen against 1125 x 2436 gives 1080 / (1920 / 2436) = 1370.25, and then a
  // ScreenScale of about 1.218. Both lines read the reference fields, so those must be stored
  // first.
  VisibleWidth = W / (H / ResolutionHeight);
  ScreenScale = VisibleWidth / ResolutionWidth;
  CheckScreenType();
  // Scale with screen size, matching the height: s = 2^lerp(log2(W/rw), log2(H/rh), 1).
  const float match = 1.0f;
  const float logW = std::log2(W / ResolutionWidth);
  const float logH = std::log2(H / ResolutionHeight);
  // With match at 1 the width term cancels and s is H / ResolutionHeight, so CanvasSize is
  // VisibleWidth by the reference height, up to rounding.
  const float s = std::pow(2.0f, logW + (logH - logW) * match);
  CanvasSize = Gs::Vector2(W / s, H / s);
  Gs::Debug::Log("width:" + FloatText(CanvasSize.x) + ", height:" + FloatText(CanvasSize.y) + " sc:" + FloatText(ScreenScale));
}

void GameDef::CheckScreenType() {
  Gs::Engine* engine = Gs::Engine::Current();
  const float W = static_cast<float>(engine->screenWidth());
  const float H = static_cast<float>(engine->screenHeight());
  // 1125 x 2436 has a ratio of about 2.17 and is FullScreen; 1536 x 2048 gives W / H = 0.75 and is
  // PAD; 1080 x 1920 (1.78 and 0.5625) meets neither test and keeps the earlier type.
  if (H / W >= 1.9f) {
    IsFullScreen = true;
    DeviceScreen = ScreenType::FullScreen;
  } else if (W / H >= 0.65f) {
    DeviceScreen = ScreenType::PAD;
  }
}

void GameDef::DebugLog(std::string_view tag, std::string_view str) {
  std::string line = VoGameFramework::Core::Extensions::DateTimeNowToString("yyyy-MM-dd HH:mm:ss ");
  line += tag;
  line += " : ";
  line += str;
  Gs::Debug::Log(line);
}

}  // namespace VoGameFrameworkHelper
