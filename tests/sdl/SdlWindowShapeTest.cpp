// A window wider than the picture may be: the picture keeps its widest
// shape, centred between black bars, the engine's screen is the picture,
// pointers land in picture pixels, and the window has a smallest size.
// Windowed, on SDL's dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/TextureLoader.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/support/ScopedEnv.h"

namespace {

struct Px {
  int r, g, b;
};

Px At(const std::vector<uint8_t>& pixels, int width, int x, int yDown) {
  const uint8_t* p = &pixels[static_cast<size_t>((yDown * width + x) * 4)];
  return {p[0], p[1], p[2]};
}

TEST(SdlWindowShapeTest, AWideWindowLetterboxesThePictureAndMapsPointersIntoIt) {
  GsTest::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  Gs::Engine engine;
  Gs::SdlAppOptions options;
  options.width = 300;
  options.height = 600;
  options.maxAspect = 0.5f;
  options.minWidth = 120;
  options.minHeight = 240;
  Gs::SdlApp app(engine, options);
  ASSERT_TRUE(app.ok()) << app.error();
  Gs::GameObject* canvasGo = Gs::GameObject::Create("Canvas");
  canvasGo->AddComponent<Gs::Canvas>()->matchWidthOrHeight = 0;
  Gs::GameObject* fill = Gs::GameObject::Create("Fill", canvasGo->transform());
  Gs::Transform* t = fill->transform();
  t->anchorMin = {0, 0};
  t->anchorMax = {1, 1};
  t->sizeDelta = {0, 0};
  fill->AddComponent<Gs::Image>()->sprite =
      Gs::TextureLoader::CreateSprite("w", Gs::TextureLoader::Solid("w", 2, 2, 255, 255, 255));

  struct Case {
    int w, h;           // the window
    int pictureW;       // what the engine gets (the height is the window's)
  };
  for (const Case c : {Case{300, 600, 300}, Case{1000, 500, 250}, Case{400, 1000, 400}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    SDL_SetWindowSize(app.window(), c.w, c.h);
    engine.Step();
    EXPECT_EQ(engine.screenWidth(), c.pictureW);
    EXPECT_EQ(engine.screenHeight(), c.h);
    EXPECT_EQ(app.outputWidth(), c.w);
    app.RenderFrame();
    const std::vector<uint8_t> pixels = app.ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(c.w * c.h * 4));
    const int bar = (c.w - c.pictureW) / 2;
    EXPECT_EQ(At(pixels, c.w, c.w / 2, c.h / 2).r, 255) << "the picture fills the middle";
    EXPECT_EQ(At(pixels, c.w, bar + 1, 1).g, 255) << "the picture reaches its left edge";
    EXPECT_EQ(At(pixels, c.w, bar + c.pictureW - 2, c.h - 2).b, 255) << "and its right edge";
    if (bar > 0) {
      EXPECT_EQ(At(pixels, c.w, bar / 2, c.h / 2).r, 0) << "a bar is black";
      EXPECT_EQ(At(pixels, c.w, c.w - bar / 2, c.h / 2).r, 0) << "a bar is black";
    }
    // A pointer over the picture's top-left quarter, in window units (the
    // dummy driver has one pixel per unit).
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = SDL_GetWindowID(app.window());
    move.motion.x = bar + c.pictureW / 4;
    move.motion.y = c.h / 4;
    SDL_PushEvent(&move);
    engine.Step();
    EXPECT_NEAR(Gs::Input::mousePosition().x, static_cast<float>(c.pictureW) / 4, 1);
    EXPECT_NEAR(Gs::Input::mousePosition().y, static_cast<float>(c.h) * 0.75f, 1);
  }

  SDL_SetWindowSize(app.window(), 20, 20);
  int w = 0, h = 0;
  SDL_GetWindowSize(app.window(), &w, &h);
  EXPECT_EQ(w, 120);
  EXPECT_EQ(h, 240) << "the window has a smallest size";
}

}  // namespace
