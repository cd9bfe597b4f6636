// The frame-rate component: the target rate it sets, the counter over real
// time at several frame lengths, and where its label sits on screen.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/ui/Text.h"
#include "helper/input/FrameRate.h"

namespace {

using VoGameFrameworkHelper::FrameRate;

// Runs the frame-rate component inside a real engine and reads back what it did: the target rate
// it asked for, the rate it measured and where its label landed. The timing test swaps in a clock
// that advances by a fixed step, so each expected count follows from arithmetic and not from the
// machine's speed. In the tests that look at the label, the engine is stepped before it is
// fetched.
TEST(FramePacingTest, CreatingItAsksForSixtyFramesAndAFiftyPointLabel) {
  Gs::Engine engine;
  // Without this check the 60 below could simply be the engine's own default.
  ASSERT_NE(engine.targetFrameRate(), 60);
  FrameRate* fr = Gs::GameObject::Create("Fps")->AddComponent<FrameRate>();
  EXPECT_EQ(engine.targetFrameRate(), 60);
  EXPECT_EQ(fr->style.fontSize, 50);
  EXPECT_FLOAT_EQ(fr->m_UpdateShowDeltaTime, 0.02f);
  EXPECT_EQ(fr->m_FPS, 0);
}

TEST(FramePacingTest, CountsFramesOverRealTimeNoMoreOftenThanTheUpdateStep) {
  struct Case {
    double step;
    float fps;
    int framesPerUpdate;  // frames until 0.02 s have passed
  };
  // The step's multiple must reach 0.02 s: at 1/120 s two frames give 0.0167 s and three give
  // 0.025 s, so the value changes every third frame, 4 times in 12, and reads 3 / 0.025 = 120.
  const Case cases[] = {{1.0 / 60, 60, 2}, {1.0 / 30, 30, 1}, {1.0 / 120, 120, 3}, {0.25, 4, 1}};
  for (const Case& c : cases) {
    Gs::Engine engine(std::make_unique<Gs::FixedStepClock>(c.step));
    FrameRate* fr = Gs::GameObject::Create("Fps")->AddComponent<FrameRate>();
    engine.Step();  // Start takes the time, then the first frame counts
    int updates = 0;
    float lastShown = fr->m_LastUpdateShowTime;
    for (int i = 0; i < 12; ++i) {
      engine.Step();
      if (fr->m_LastUpdateShowTime != lastShown) {
        ++updates;
        lastShown = fr->m_LastUpdateShowTime;
      }
    }
    EXPECT_NEAR(fr->m_FPS, c.fps, c.fps * 1e-4f) << "step " << c.step;
    EXPECT_EQ(updates, 12 / c.framesPerUpdate) << "step " << c.step;
    ASSERT_NE(fr->labelText(), nullptr);
    EXPECT_EQ(fr->labelText()->text, fr->Label()) << "the label shows the value";
  }
}

TEST(FramePacingTest, LabelTextAndPlaceInScreenPixels) {
  Gs::Engine engine;
  engine.SetScreenSize(1080, 1920);
  FrameRate* fr = Gs::GameObject::Create("Fps")->AddComponent<FrameRate>();
  fr->m_FPS = 59.5f;
  EXPECT_EQ(fr->Label(), "FPS: 59.5");
  fr->m_FPS = 60;
  EXPECT_EQ(fr->Label(), "FPS: 60");

  engine.StepFrames(3);
  Gs::Text* text = fr->labelText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->fontSize, 50);
  // The expected corners make a 100 by 100 pixel box at the left edge, with its top at 1820 and
  // its bottom at 1720 on a 1920 pixel screen.
  auto corners = text->transform()->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
  EXPECT_NEAR(corners[1].x, 0, 1e-3f);
  EXPECT_NEAR(corners[1].y, 1920 - 100, 1e-3f) << "100 px below the top, whatever the canvas scale";
  EXPECT_NEAR(corners[3].x, 100, 1e-3f);
  EXPECT_NEAR(corners[3].y, 1920 - 200, 1e-3f);

  // It follows a resize, and goes away with its component.
  engine.SetScreenSize(720, 1280);
  engine.Step();
  EXPECT_NEAR(text->transform()->GetWorldCorners()[1].y, 1280 - 100, 1e-3f);
  fr->SetEnabled(false);
  EXPECT_FALSE(text->isActiveAndEnabled());
  fr->SetEnabled(true);
  EXPECT_TRUE(text->isActiveAndEnabled());
  Gs::Object::Destroy(fr->gameObject());
  // Only the component's own object was destroyed, so the overlay, looked up by name, must have
  // gone along with it.
  engine.StepFrames(2);
  EXPECT_EQ(Gs::GameObject::Find("FrameRateOverlay"), nullptr);
}

}  // namespace
