// GameDef: the reference resolution (1125 x 2436), the screen's shape, and
// the framework's always-on time-stamped log line. A scene-persistent
// singleton; Init runs SetResolution once with the reference. Main thread
// only, apart from DebugLog (any thread).
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/math/Vector.h"
#include "framework/core/MonoSingleton.h"

namespace VoGameFrameworkHelper {

enum class ScreenType : uint8_t { Normal = 0, FullScreen = 1, PAD = 2 };

class GameDef : public VoGameFramework::Core::MonoSingleton<GameDef> {
 public:
  static constexpr bool ShowLog = true;

  ScreenType DeviceScreen = ScreenType::Normal;
  float ResolutionWidth = 0;
  float ResolutionHeight = 0;
  // Screen width in reference units when the height fills the reference height.
  float VisibleWidth = 0;
  float ScreenScale = 0;
  bool IsFullScreen = false;
  Gs::Vector2 CanvasSize;

  // Takes the reference resolution `sc` and derives the fields above from
  // the current screen size (pixels).
  void SetResolution(Gs::Vector2 sc);
  // Tall screens (height/width at least 1.9) are FullScreen; else wide ones
  // (width/height at least 0.65) are PAD; else nothing changes.
  void CheckScreenType();

  // One information line: local "yyyy-MM-dd HH:mm:ss ", tag, " : ", str.
  static void DebugLog(std::string_view tag, std::string_view str);

 protected:
  void Init() override;
};

}  // namespace VoGameFrameworkHelper
