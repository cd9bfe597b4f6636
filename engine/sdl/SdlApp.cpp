#include "engine/sdl/SdlApp.h"

#include <SDL.h>

#include <chrono>
#include <map>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/sdl/SdlCodecs.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/DrawList.h"

namespace Gs {

namespace {

constexpr int kReferenceW = kReferenceScreenWidth;
constexpr int kReferenceH = kReferenceScreenHeight;

KeyCode MapKey(SDL_Keycode sym) {
  if (sym == SDLK_AC_BACK) return KeyCode::Escape;  // a phone's back key cancels, like Escape
  if (sym == SDLK_UP) return KeyCode::UpArrow;
  if (sym == SDLK_DOWN) return KeyCode::DownArrow;
  if (sym == SDLK_LEFT) return KeyCode::LeftArrow;
  if (sym == SDLK_RIGHT) return KeyCode::RightArrow;
  // Printable keys, Escape, Return, Tab, Backspace and Delete share their ASCII values.
  if (sym > 0 && sym < 128) return static_cast<KeyCode>(sym);
  return KeyCode::None;
}

}  // namespace

struct SdlApp::Impl {
  Engine& engine;
  SdlAppOptions options;
  bool ok = false;
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdlRenderer = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<EventSystem> events;
  UIRenderer ui;
  DrawList list;
  std::string rendererName = "none";
  std::string pendingShot;
  int width = 0, height = 0;            // output pixels
  float pointerScaleX = 1, pointerScaleY = 1;  // window coordinates to output pixels
  std::map<SDL_FingerID, int> fingers;  // SDL finger ids to small, reused ids
  Vector2 lastMouse;
  bool pausedByUs = false;

  explicit Impl(Engine& e, SdlAppOptions o) : engine(e), options(std::move(o)) {}

  bool Start();
  void Stop();
  void UpdateSize();
  void Pump(InputQueue& q);
  void Handle(const SDL_Event& e, InputQueue& q);
  Vector2 FromWindow(float x, float y) const {
    return {x * pointerScaleX, static_cast<float>(height) - y * pointerScaleY};
  }
  int FingerId(SDL_FingerID id, bool create);
  void Draw();
  void RenderStep();
  std::vector<uint8_t> ReadPixels() const;
  bool SaveShot(const std::string& path);
};

bool SdlApp::Impl::Start() {
  Sdl::InstallCodecs();
  if (options.headless) {
    // The dummy driver needs no display; this wins over SDL_VIDEODRIVER in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  } else {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  int rc = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (options.headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (rc != 0) {
    Debug::LogError(std::string("SDL video could not start: ") + SDL_GetError());
    return false;
  }
  videoStarted = true;

  if (options.headless) {
    width = options.width > 0 ? options.width : kReferenceW;
    height = options.height > 0 ? options.height : kReferenceH;
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
      Debug::LogError(std::string("Headless surface could not be created: ") + SDL_GetError());
      return false;
    }
    sdlRenderer = SDL_CreateSoftwareRenderer(surface);
  } else {
    int w = options.width, h = options.height;
    if (w <= 0 || h <= 0) {
      // A portrait window of the reference shape, as tall as the display allows.
      SDL_Rect usable{0, 0, 0, 0};
      h = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 ? usable.h * 92 / 100 : 1218;
      w = h * kReferenceW / kReferenceH;
    }
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      Debug::LogError(std::string("Window could not be created: ") + SDL_GetError());
      return false;
    }
    if (!options.software) {
      Uint32 flags = SDL_RENDERER_ACCELERATED;
      if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
      sdlRenderer = SDL_CreateRenderer(window, -1, flags);
    }
    if (!sdlRenderer) {
      SDL_SetHint(SDL_HINT_RENDER_VSYNC, options.vsync ? "1" : "0");
      sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (!sdlRenderer) {
    Debug::LogError(std::string("Renderer could not be created: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(sdlRenderer, &info) == 0 && info.name) rendererName = info.name;
  renderer = std::make_unique<SdlRenderer>(sdlRenderer);
  UpdateSize();
  return true;
}

void SdlApp::Impl::Stop() {
  renderer.reset();
  if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
  if (surface) SDL_FreeSurface(surface);
  if (window) SDL_DestroyWindow(window);
  sdlRenderer = nullptr;
  surface = nullptr;
  window = nullptr;
  if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoStarted = false;
  if (pausedByUs) Application::SetPaused(false);
}

void SdlApp::Impl::UpdateSize() {
  if (window) {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(sdlRenderer, &ow, &oh);
    SDL_GetWindowSize(window, &ww, &wh);
    width = ow;
    height = oh;
    pointerScaleX = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1;
    pointerScaleY = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1;
  }
  engine.SetScreenSize(width, height);
}

int SdlApp::Impl::FingerId(SDL_FingerID id, bool create) {
  if (auto it = fingers.find(id); it != fingers.end()) return it->second;
  if (!create) return -1000;
  int smallest = 0;
  for (bool taken = true; taken; ++smallest) {
    taken = false;
    for (const auto& f : fingers) taken = taken || f.second == smallest;
    if (!taken) break;
  }
  fingers[id] = smallest;
  return smallest;
}

void SdlApp::Impl::Pump(InputQueue& q) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e, q);
}

void SdlApp::Impl::Handle(const SDL_Event& e, InputQueue& q) {
  switch (e.type) {
    case SDL_QUIT:
      engine.Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      pausedByUs = true;
      Application::SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      Application::SetPaused(false);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateSize();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          pausedByUs = true;
          Application::SetPaused(true);
          q.CancelAll();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          Application::SetPaused(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Application::SetFocused(false);
          // A press whose release goes to another window would never end.
          q.CancelAll();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Application::SetFocused(true);
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone; upload them again on first use.
      renderer = std::make_unique<SdlRenderer>(sdlRenderer);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      lastMouse = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      q.MouseMove(lastMouse);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      PointerButton b;
      if (e.button.button == SDL_BUTTON_LEFT) {
        b = PointerButton::Left;
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        b = PointerButton::Right;
      } else if (e.button.button == SDL_BUTTON_MIDDLE) {
        b = PointerButton::Middle;
      } else {
        break;
      }
      lastMouse = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        q.MouseDown(lastMouse, b);
      } else {
        q.MouseUp(lastMouse, b);
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      q.Scroll(lastMouse, {e.wheel.preciseX, e.wheel.preciseY});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vector2 p{e.tfinger.x * static_cast<float>(width), static_cast<float>(height) * (1 - e.tfinger.y)};
      int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id == -1000) break;
      if (e.type == SDL_FINGERDOWN) {
        q.TouchDown(id, p);
      } else if (e.type == SDL_FINGERMOTION) {
        q.TouchMove(id, p);
      } else {
        q.TouchUp(id, p);
        fingers.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyCode key = MapKey(e.key.keysym.sym);
      if (key == KeyCode::None) break;
      if (e.type == SDL_KEYDOWN) {
        q.KeyDown(key, e.key.repeat != 0);
      } else {
        q.KeyUp(key);
      }
      break;
    }
    default:
      break;
  }
}

void SdlApp::Impl::Draw() {
  if (!renderer) return;
  ui.Build(engine, list);
  renderer->Draw(list);
  // The software renderer draws queued commands only when flushed; headless
  // there is no present to do it.
  if (options.headless) SDL_RenderFlush(sdlRenderer);
}

std::vector<uint8_t> SdlApp::Impl::ReadPixels() const {
  std::vector<uint8_t> pixels;
  if (!sdlRenderer || width <= 0 || height <= 0) return pixels;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  if (SDL_RenderReadPixels(sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0) {
    Debug::LogError(std::string("Pixels could not be read: ") + SDL_GetError());
    pixels.clear();
  }
  return pixels;
}

bool SdlApp::Impl::SaveShot(const std::string& path) {
  std::vector<uint8_t> pixels = ReadPixels();
  std::string error = "no picture";
  if (!pixels.empty() && Sdl::SavePNG(path, width, height, pixels.data(), error)) return true;
  Debug::LogError("Screenshot '" + path + "' could not be written: " + error);
  return false;
}

void SdlApp::Impl::RenderStep() {
  if (options.headless) {
    // Headless draws only when someone looks.
    if (pendingShot.empty()) return;
    Draw();
    SaveShot(pendingShot);
    pendingShot.clear();
    return;
  }
  Draw();
  if (!pendingShot.empty()) {
    SaveShot(pendingShot);
    pendingShot.clear();
  }
  SDL_RenderPresent(sdlRenderer);
}

// ---- SdlApp ----

SdlApp::SdlApp(Engine& engine, SdlAppOptions options) : impl(std::make_unique<Impl>(engine, std::move(options))) {
  impl->ok = impl->Start();
  impl->events = std::make_unique<EventSystem>(engine);
  impl->events->SetEventSource([this](InputQueue& q) { impl->Pump(q); });
  engine.hooks().render = [this] {
    if (impl->ok) impl->RenderStep();
  };
}

SdlApp::~SdlApp() {
  impl->engine.hooks().render = nullptr;
  impl->events.reset();
  impl->Stop();
}

bool SdlApp::ok() const { return impl->ok; }
bool SdlApp::headless() const { return impl->options.headless; }
EventSystem& SdlApp::events() { return *impl->events; }
const std::string& SdlApp::rendererName() const { return impl->rendererName; }
int SdlApp::width() const { return impl->width; }
int SdlApp::height() const { return impl->height; }
SdlRenderer& SdlApp::renderer() { return *impl->renderer; }
SDL_Window* SdlApp::window() const { return impl->window; }

void SdlApp::RenderFrame() {
  if (impl->ok) impl->Draw();
}

bool SdlApp::Screenshot(const std::string& path) {
  if (!impl->ok) {
    Debug::LogError("Screenshot '" + path + "' could not be written: no renderer");
    return false;
  }
  impl->Draw();
  return impl->SaveShot(path);
}

void SdlApp::RequestScreenshot(const std::string& path) { impl->pendingShot = path; }

std::vector<uint8_t> SdlApp::ReadPixels() const { return impl->ReadPixels(); }

void SdlApp::Run() {
  using clock = std::chrono::steady_clock;
  Engine& engine = impl->engine;
  auto next = clock::now();
  while (!engine.IsQuitRequested()) {
    if (Application::isPaused()) {
      // Hidden or minimized: no frames, no time; wake for the event that brings the window back.
      SDL_WaitEventTimeout(nullptr, 100);
      impl->Pump(impl->events->queue());
      next = clock::now();
      continue;
    }
    engine.Step();
    if (!engine.clock().IsReal()) continue;
    int fps = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : 60;
    next += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto now = clock::now();
    // A slow frame does not make the next ones rush to catch up.
    if (next < now) next = now;
    std::this_thread::sleep_until(next);
  }
}

}  // namespace Gs
