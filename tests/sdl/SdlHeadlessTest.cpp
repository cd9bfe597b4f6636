// The SDL backend headless: what lands in the picture (position, colour,
// grey-out, clipping, the mirror, the camera viewport), PNG output, SDL
// events turned into engine pointer events, and the pause on a hidden window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventInterfaces.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/TextureLoader.h"
#include "engine/sdl/PausingClock.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"

namespace {

using namespace Gs;

// SetUp gives the same pair to the app, the canvas and the engine's screen, and At uses kW as the
// row length, so the sizes have to change together.
constexpr int kW = 200;
constexpr int kH = 400;

struct Rgb {
  int r, g, b;
};

class SdlHeadlessTest : public ::testing::Test {
 protected:
  // A fatal failure on ok() leaves camera and root null; googletest then skips the test body, so
  // no test runs on a half-built fixture.
  void SetUp() override {
    SdlAppOptions options;
    options.headless = true;
    options.width = kW;
    options.height = kH;
    app = std::make_unique<SdlApp>(engine, options);
    ASSERT_TRUE(app->ok());
    GameObject* camGo = GameObject::Create("Camera");
    camera = camGo->AddComponent<Camera>();
    camera->backgroundColor = Color::FromBytes(0, 0, 0);
    GameObject* canvasGo = GameObject::Create("Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->referenceResolution = {kW, kH};  // one unit per pixel
    engine.SetScreenSize(kW, kH);
    root = canvasGo->transform();
  }
  void TearDown() override { app.reset(); }

  // The centre is in canvas pixels from the bottom left, y up, even for a child:
  // MaskClipsThePicture gives a parent and its child the same centre. With both anchors on one
  // point, sizeDelta is the whole size and not an addition to an anchor span.
  Image* Box(const std::string& name, Vector2 centre, Vector2 size, Color color, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent ? parent : root);
    Transform* t = go->transform();
    t->anchorMin = t->anchorMax = {0, 0};
    t->SetPosition({centre.x, centre.y, 0});
    t->sizeDelta = size;
    auto* img = go->AddComponent<Image>();
    img->color = color;
    return img;
  }
  // The pixel at (x, y) counted from the top-left, after drawing now.
  Rgb At(int x, int yDown) {
    // The picture is drawn once and kept for later calls. A test that changes the scene after its
    // first At must call Redraw, or it reads the old pixels.
    if (pixels.empty()) {
      app->RenderFrame();
      pixels = app->ReadPixels();
    }
    // Four bytes a pixel, top row first: (50, 100) starts at byte (100 * 200 + 50) * 4 = 80200.
    // The caller keeps x and yDown inside the picture.
    const uint8_t* p = &pixels[static_cast<size_t>((yDown * kW + x) * 4)];
    return {p[0], p[1], p[2]};
  }
  void Redraw() { pixels.clear(); }

  // Declared before app, so it is destroyed after it, even without the reset in TearDown.
  Engine engine;
  std::unique_ptr<SdlApp> app;
  Camera* camera = nullptr;
  Transform* root = nullptr;
  std::vector<uint8_t> pixels;
};

void ExpectRgb(Rgb got, Rgb want, int tolerance = 2) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
}

// Top half red, bottom half blue: shows which way up a sprite is drawn.
std::shared_ptr<Sprite> TwoToneSprite() {
  // The vector starts zeroed, so green stays 0 without being written. Row 0 is the top row of the
  // sprite.
  std::vector<uint8_t> px(16 * 16 * 4);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = &px[static_cast<size_t>((y * 16 + x) * 4)];
      p[0] = y < 8 ? 255 : 0;
      p[2] = y < 8 ? 0 : 255;
      p[3] = 255;
    }
  }
  auto tex = std::make_shared<Texture2D>(16, 16, std::move(px));
  return TextureLoader::CreateSprite("twotone", tex);
}

TEST_F(SdlHeadlessTest, ImagesLandWhereTheEngineSaysYUp) {
  Box("Red", {50, 300}, {40, 20}, Color::FromBytes(255, 0, 0));
  // y-up 300 is 100 px from the top.
  ExpectRgb(At(50, 100), {255, 0, 0});
  // This is where the box would show if y were not flipped.
  ExpectRgb(At(50, 300), {0, 0, 0});
  // The box covers x 30 to 70 and, from the top, y 90 to 110. This point is 5 px outside its left
  // edge; the next is 5 px inside its top-left corner.
  ExpectRgb(At(25, 100), {0, 0, 0});
  ExpectRgb(At(35, 95), {255, 0, 0});
}

TEST_F(SdlHeadlessTest, RotatedAndUprightSpritesDrawInTheirOrder) {
  auto white = TextureLoader::CreateSprite("white", TextureLoader::Solid("white", 4, 4, 255, 255, 255));
  Image* under = Box("Under", {100, 200}, {60, 60}, Color::FromBytes(0, 255, 0));
  under->sprite = white;
  Image* stick = Box("Stick", {100, 200}, {10, 200}, Color::FromBytes(255, 0, 0));
  stick->sprite = white;
  stick->transform()->SetLocalEulerAngles({0, 0, -45});  // clockwise: the top end leans right
  Image* over = Box("Over", {100, 200}, {8, 8}, Color::FromBytes(0, 0, 255));
  over->sprite = white;  // one batch: upright, rotated, upright
  // 35 right and 35 up lies on the leaning stick's axis, about 49 px along its half length of 100,
  // and beyond the green box, which ends at x 130.
  ExpectRgb(At(135, 200 - 35), {255, 0, 0});
  // The mirrored point turns red if the rotation runs the wrong way.
  ExpectRgb(At(65, 200 - 35), {0, 0, 0});
  // Inside the green box, whose half size is 30, but about 35 px off the stick's axis, so the
  // stick must not cover it.
  ExpectRgb(At(100 - 25, 200 - 25), {0, 255, 0});
  ExpectRgb(At(100, 200), {0, 0, 255});
}

TEST_F(SdlHeadlessTest, HeadlessDrawsOnlyWhenAsked) {
  Image* img = Box("Sprite", {100, 200}, {50, 50}, Color::white());
  img->sprite = TwoToneSprite();
  // The upload counter stands in for drawing: a texture goes up when a frame first needs it, so 0
  // after thirty steps means that no step rendered.
  engine.StepFrames(30);
  EXPECT_EQ(app->renderer().textureUploads(), 0) << "no frame was drawn";
  app->RenderFrame();
  EXPECT_EQ(app->renderer().textureUploads(), 1);
  app->RenderFrame();
  EXPECT_EQ(app->renderer().textureUploads(), 1) << "textures stay uploaded";
}

TEST_F(SdlHeadlessTest, GreyRateDrawsAGreyscaleVersion) {
  auto red = TextureLoader::CreateSprite("red", TextureLoader::Solid("red", 4, 4, 255, 0, 0));
  Image* img = Box("Red", {100, 200}, {60, 60}, Color::white());
  img->sprite = red;
  Image* flat = Box("Flat", {100, 300}, {60, 60}, Color::FromBytes(255, 0, 0));
  auto mat = std::make_shared<Material>();
  // One material serves a red texture tinted white and a plain box tinted red, so a single
  // SetFloat changes both, and both ways of getting red must turn grey alike.
  img->material = flat->material = mat;
  // Full grey is red's usual luma weight, 0.299 * 255 = 76. Rate 0.5 is the midpoint: (255 + 76) /
  // 2 is about 166 for red, and 76 / 2 = 38 for green and blue.
  struct {
    float rate;
    Rgb want;
  } cases[] = {{0, {255, 0, 0}}, {1, {76, 76, 76}}, {0.5f, {166, 38, 38}}};
  for (const auto& c : cases) {
    mat->SetFloat(Material::kGreyRate, c.rate);
    Redraw();
    ExpectRgb(At(100, 200), c.want, 3);
    // The flat box is centred at y-up 300, which is 100 px from the top.
    ExpectRgb(At(100, 100), c.want, 3);
  }
}

TEST_F(SdlHeadlessTest, MaskClipsThePicture) {
  Image* view = Box("View", {100, 200}, {100, 100}, Color::FromBytes(0, 0, 255));
  view->gameObject()->AddComponent<RectMask2D>();
  // The child reaches from 50 to 350 in height while the masked parent covers only 150 to 250, so
  // 100 px are cut off at each end.
  Box("Tall", {100, 200}, {20, 300}, Color::FromBytes(0, 255, 0), view->transform());
  ExpectRgb(At(100, 200), {0, 255, 0});
  // 155 from the top is y-up 245, just inside the mask; 145 is y-up 255, still within the child
  // but past the mask's edge at 250.
  ExpectRgb(At(100, 155), {0, 255, 0});
  ExpectRgb(At(100, 145), {0, 0, 0});  // above the mask
  ExpectRgb(At(70, 200), {0, 0, 255});
}

TEST_F(SdlHeadlessTest, UpsideDownMirrorFlipsTopAndBottomOnly) {
  Image* img = Box("Hero", {100, 200}, {64, 64}, Color::white());
  img->sprite = TwoToneSprite();
  ExpectRgb(At(100, 180), {255, 0, 0});
  ExpectRgb(At(100, 220), {0, 0, 255});
  // The half turn about z reverses x and y, and the one about y reverses x again, which leaves
  // only y reversed.
  img->transform()->SetLocalEulerAngles({0, 180, 180});
  Redraw();
  ExpectRgb(At(100, 180), {0, 0, 255});
  ExpectRgb(At(100, 220), {255, 0, 0});
}

TEST_F(SdlHeadlessTest, CameraViewportMovesTheWholePicture) {
  Box("Red", {50, 200}, {20, 20}, Color::FromBytes(255, 0, 0));
  camera->backgroundColor = Color::FromBytes(10, 20, 30);
  ExpectRgb(At(50, 200), {255, 0, 0});
  camera->rect.x = 0.1f;  // 20 px to the right
  Redraw();
  // The box covered x 40 to 60 and now covers 60 to 80. Pixel 50 is still right of the viewport's
  // new left edge at 20, so it shows the camera's background.
  ExpectRgb(At(50, 200), {10, 20, 30});
  ExpectRgb(At(70, 200), {255, 0, 0});
}

TEST_F(SdlHeadlessTest, ScreenshotWritesAPngThatReadsBack) {
  Box("Red", {50, 300}, {40, 20}, Color::FromBytes(255, 0, 0));
  std::filesystem::create_directories(GAPSTRIDE_TEST_TMP);
  std::string path = std::string(GAPSTRIDE_TEST_TMP) + "/headless_shot.png";
  ASSERT_TRUE(app->Screenshot(path));
  auto tex = TextureLoader::LoadFromFile(path);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width, kW);
  EXPECT_EQ(tex->height, kH);
  // Row 100, column 50 is the box's centre counted from the top, so this also checks that the file
  // is not written upside down.
  const uint8_t* p = &tex->pixels[static_cast<size_t>((100 * kW + 50) * 4)];
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[3], 255);

  // A screenshot asked for the next frame is written by that frame's render step.
  std::string next = std::string(GAPSTRIDE_TEST_TMP) + "/headless_next.png";
  // A file left by an earlier run would make the check before the step fail.
  std::filesystem::remove(next);
  app->RequestScreenshot(next);
  EXPECT_FALSE(std::filesystem::exists(next));
  engine.Step();
  EXPECT_TRUE(std::filesystem::exists(next));
}

// ---- SDL events into engine pointer events ----

struct Seen {
  std::vector<std::string> events;
  std::vector<Vector2> positions;
};
// AddComponent builds the Probe without arguments, so it finds its log through this pointer. It
// must point at a live Seen whenever an event can reach a Probe; tests set it to a local and clear
// it at their end.
Seen* gSeen = nullptr;

class Probe : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("click", e); }

 private:
  // Both lists grow together, so the same index in each describes one event.
  void Note(const char* what, const PointerEventData& e) {
    gSeen->events.push_back(gameObject()->name + ":" + what);
    gSeen->positions.push_back(e.position);
  }
};

// SDL gives finger positions as fractions of the window, from 0 to 1. Down and up carry the same
// touch and finger ids, so they form one press. The event is only queued here; the next engine
// step handles it.
void PushFinger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 42;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  // Any id but SDL_TOUCH_MOUSEID marks a real mouse and not one that SDL derives from a touch.
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

TEST_F(SdlHeadlessTest, SdlTouchMouseAndSpaceBecomePointerEventsInEngineSpace) {
  Seen seen;
  gSeen = &seen;
  Box("Top", {100, 300}, {100, 100}, Color::white())->gameObject()->AddComponent<Probe>();
  Box("Bottom", {100, 100}, {100, 100}, Color::white())->gameObject()->AddComponent<Probe>();
  engine.Step();

  PushFinger(SDL_FINGERDOWN, 0.5f, 0.25f);  // 100 px down from the top: y-up 300
  // Press and release wait in the queue together, so a tap that begins and ends within one frame
  // must still give all three events, in order.
  PushFinger(SDL_FINGERUP, 0.5f, 0.25f);
  engine.Step();
  // Fatal on a mismatch, because positions[0] is read next.
  ASSERT_EQ(seen.events, (std::vector<std::string>{"Top:down", "Top:up", "Top:click"}));
  EXPECT_FLOAT_EQ(seen.positions[0].x, 100);
  EXPECT_FLOAT_EQ(seen.positions[0].y, 300);

  seen = {};
  PushMouse(SDL_MOUSEBUTTONDOWN, 100, 300);  // y-up 100
  PushMouse(SDL_MOUSEBUTTONUP, 100, 300);
  engine.Step();
  EXPECT_EQ(seen.events, (std::vector<std::string>{"Bottom:down", "Bottom:up", "Bottom:click"}));

  seen = {};
  // Space carries no position, so the press goes where the mouse was last, over Bottom.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&key);
  engine.Step();
  EXPECT_EQ(seen.events, (std::vector<std::string>{"Bottom:down"})) << "the finger lands at the last pointer";
  key.type = SDL_KEYUP;
  SDL_PushEvent(&key);
  engine.Step();
  EXPECT_EQ(seen.events, (std::vector<std::string>{"Bottom:down", "Bottom:up", "Bottom:click"}));
  gSeen = nullptr;
}

TEST_F(SdlHeadlessTest, HiddenWindowPausesAndLostFocusEndsPresses) {
  Seen seen;
  gSeen = &seen;
  Box("Button", {100, 100}, {100, 100}, Color::white())->gameObject()->AddComponent<Probe>();
  engine.Step();
  std::vector<bool> pauses;
  // The handler writes to a local by reference, so it is removed before the test returns.
  // Comparing the whole list later also catches a repeated pause or resume call.
  int id = Application::AddPauseHandler([&](bool p) { pauses.push_back(p); });
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&e);
  engine.Step();
  EXPECT_TRUE(Application::isPaused());
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&e);
  engine.Step();
  EXPECT_FALSE(Application::isPaused());
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  Application::RemoveHandler(id);

  PushMouse(SDL_MOUSEBUTTONDOWN, 100, 300);
  // Queued behind the press and handled in the same step: the press has to end with an up, but
  // must not count as a click.
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  engine.Step();
  EXPECT_EQ(seen.events, (std::vector<std::string>{"Button:down", "Button:up"})) << "no click after focus loss";
  // Focus is read through a static call and not from this fixture, so the test gives it back
  // before it ends.
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  engine.Step();
  EXPECT_TRUE(Application::isFocused());
  gSeen = nullptr;
}

TEST(PausingClockTest, StandsStillWhilePausedAndResumesWithoutAJump) {
  PausingClock clock;
  Application::SetPaused(true);
  double atPause = clock.Now();
  // A clock test needs real time to pass; 30 ms of it.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Exact equality is meant: a paused clock returns the same value however much time passes.
  EXPECT_EQ(clock.Now(), atPause);
  Application::SetPaused(false);
  double afterResume = clock.Now();
  EXPECT_GE(afterResume, atPause);
  // The limit of 20 ms is below the 30 ms slept, so a clock that counted the pause would fail
  // here.
  EXPECT_LT(afterResume - atPause, 0.02) << "the paused time must not count";
}

}  // namespace

namespace {

// The windowed path, on SDL's dummy driver: a window, a renderer that falls
// back to software, drawing and presenting every frame, and resizes.
TEST(SdlWindowTest, WindowedAppDrawsEveryFrameAndFollowsResizes) {
  // SDL reads this when its video starts, so it has to be set before the app is built.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Gs::Engine engine;
  Gs::SdlAppOptions options;
  options.width = 300;
  options.height = 600;
  Gs::SdlApp app(engine, options);
  ASSERT_TRUE(app.ok());
  EXPECT_FALSE(app.headless());
  EXPECT_EQ(engine.screenWidth(), 300);
  EXPECT_EQ(engine.screenHeight(), 600);
  Gs::GameObject* canvasGo = Gs::GameObject::Create("Canvas");
  auto* canvas = canvasGo->AddComponent<Gs::Canvas>();
  // The height sets the scale: 600 / 2436 is about 0.246. After the resize it is 500 / 2436, about
  // 0.205, although the width has grown from 300 to 400.
  EXPECT_NEAR(canvas->scaleFactor(), 600.0f / 2436.0f, 1e-6);
  Gs::GameObject* box = Gs::GameObject::Create("Box", canvasGo->transform());
  box->AddComponent<Gs::Image>()->sprite =
      Gs::TextureLoader::CreateSprite("w", Gs::TextureLoader::Solid("w", 2, 2, 255, 255, 255));
  engine.StepFrames(3);
  // The test never calls RenderFrame, so the upload can only come from the steps themselves, and
  // three frames share the one texture.
  EXPECT_EQ(app.renderer().textureUploads(), 1) << "a window draws every frame";

  SDL_Window* window = app.window();
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 400, 500);
  engine.Step();
  EXPECT_EQ(engine.screenWidth(), 400);
  EXPECT_EQ(engine.screenHeight(), 500);
  EXPECT_NEAR(canvas->scaleFactor(), 500.0f / 2436.0f, 1e-6) << "the canvas keeps the layout by height";
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
