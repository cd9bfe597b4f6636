// FrameRate: sets the game's target frame rate and shows a frames-per-second
// counter in the top-left corner of the screen.
//
// At creation it asks the engine for 60 frames per second (the engine and
// its SDL backend then hold that rate, with vsync where the window has it).
// The counter is recomputed at most every m_UpdateShowDeltaTime seconds of
// real time, as the frames counted since the last update over the real time
// that passed, and drawn as "FPS: <value>" at (0, 100) pixels from the
// screen's top-left, 100 x 100, in `style`. It draws on an overlay canvas of
// its own, one canvas unit per screen pixel, above every other canvas.
// Main thread only.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace Gs {
class Canvas;
class GameObject;
class Text;
}  // namespace Gs

namespace VoGameFrameworkHelper {

// How the counter's label looks.
struct GUIStyle {
  int fontSize = 0;  // 0: the text default
  Gs::Color textColor = Gs::Color::black();
};

class FrameRate : public Gs::Component {
 public:
  static constexpr int kTargetFrameRate = 60;
  static constexpr int kFontSize = 50;
  // The label's rectangle, in pixels from the screen's top-left.
  static constexpr float kLabelX = 0, kLabelY = 100, kLabelWidth = 100, kLabelHeight = 100;

  float m_LastUpdateShowTime = 0;       // real time of the last counter update
  float m_UpdateShowDeltaTime = 0.02f;  // minimum real seconds between updates
  int m_FrameUpdate = 0;                // frames since the last update
  float m_FPS = 0;
  GUIStyle style;

  // "FPS: " and the value in the number's default text form.
  std::string Label() const;
  // The label on screen (its text is set every frame).
  Gs::Text* labelText() const { return label.Get(); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Draw();
  Gs::Ref<Gs::GameObject> overlay;
  Gs::Ref<Gs::Canvas> overlayCanvas;
  Gs::Ref<Gs::Text> label;
};

}  // namespace VoGameFrameworkHelper
