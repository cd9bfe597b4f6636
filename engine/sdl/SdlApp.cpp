#include "engine/sdl/SdlApp.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/sdl/SdlAudio.h"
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

// SDL's stand-ins that draw nowhere: a windowed app on one of them would run
// invisibly, so it takes them only when SDL_VIDEODRIVER asks for them.
bool DrawsNowhere(const char* driver) {
  const std::string name = driver ? driver : "";
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

std::string DisplayName() {
  if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
    return std::string("WAYLAND_DISPLAY=\"") + wayland + "\"";
  }
  const char* x = std::getenv("DISPLAY");
  return x && *x ? std::string("DISPLAY=\"") + x + "\"" : std::string("DISPLAY is not set");
}

// The sound drivers worth trying, as a hint list: SDL's own choice when
// the machine has a sound card (/dev/snd); without one only the sound
// servers, since the card drivers (ALSA, sndio) cannot play then and would
// each print their own complaints. Empty: nothing to try.
std::string SoundDrivers() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return "";
  std::string list;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string name = SDL_GetAudioDriver(i);
    if (name == "pulseaudio" || name == "pipewire" || name == "jack") list += (list.empty() ? "" : ",") + name;
  }
  return list.empty() ? "none" : list;
}

// The largest rect of at most `maxAspect` (width / height) centred in w x h.
SDL_Rect PictureRect(int w, int h, float maxAspect) {
  SDL_Rect r{0, 0, w, h};
  if (maxAspect > 0 && h > 0 && static_cast<float>(w) > maxAspect * static_cast<float>(h)) {
    r.w = std::max(1, static_cast<int>(std::lround(maxAspect * static_cast<float>(h))));
    r.x = (w - r.w) / 2;
  }
  return r;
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
  std::string error;
  std::shared_ptr<SdlAudio> audio;
  int outW = 0, outH = 0;               // output pixels
  SDL_Rect picture{0, 0, 0, 0};         // the engine's screen inside the output
  int width = 0, height = 0;            // the picture's size
  float pointerScaleX = 1, pointerScaleY = 1;  // window coordinates to output pixels
  std::map<SDL_FingerID, int> fingers;  // SDL finger ids to small, reused ids
  Vector2 lastMouse;
  bool pausedByUs = false;

  explicit Impl(Engine& e, SdlAppOptions o) : engine(e), options(std::move(o)) {}

  bool Start();
  bool Fail(const std::string& why);
  bool StartVideo();
  void StartAudio();
  void Stop();
  void UpdateSize();
  void Pump(InputQueue& q);
  void Handle(const SDL_Event& e, InputQueue& q);
  // Window units to the picture's y-up pixels.
  Vector2 FromWindow(float x, float y) const {
    return {x * pointerScaleX - static_cast<float>(picture.x),
            static_cast<float>(height) - (y * pointerScaleY - static_cast<float>(picture.y))};
  }
  int FingerId(SDL_FingerID id, bool create);
  bool Draw();  // false when the renderer held the frame
  bool DrawWhole();  // the same, never held
  void MakeRenderer();
  void RenderStep();
  std::vector<uint8_t> ReadPixels() const;
  bool SaveShot(const std::string& path);
};

bool SdlApp::Impl::Fail(const std::string& why) {
  error = why;
  if (options.logStartError) Debug::LogError(why);
  return false;
}

bool SdlApp::Impl::Start() {
  if (!StartVideo()) return false;
  if (options.audio) StartAudio();
  return true;
}

void SdlApp::Impl::StartAudio() {
  SdlAudio::Options audioOptions;
  // Hints, so SDL_AUDIODRIVER in the environment still wins.
  if (options.headless) {
    audioOptions.driver = "dummy";
  } else {
    audioOptions.driver = SoundDrivers();
    if (audioOptions.driver == "none" && !std::getenv("SDL_AUDIODRIVER")) {
      Debug::LogWarning("SdlAudio: no audio, sound is off: this machine has no sound device");
      return;
    }
  }
  audio = SdlAudio::Open(audioOptions);  // none: the warning says sound is off
  if (audio) engine.audio().SetDevice(audio);
}

bool SdlApp::Impl::StartVideo() {
  Sdl::InstallCodecs();
  if (options.headless) {
    // The dummy driver needs no display; this wins over SDL_VIDEODRIVER in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  } else {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    if (!(wayland && *wayland)) {
      // Probing Wayland without a compositor prints its own complaint; say
      // plainly instead that there is no display at all.
      if (!(x && *x) && !std::getenv("SDL_VIDEODRIVER")) {
        return Fail("No window can be opened: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
      }
      if (x && *x) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");  // the environment's SDL_VIDEODRIVER still wins
    }
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  int rc = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (options.headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (rc != 0) {
    if (!options.headless) return Fail("No window can be opened (" + DisplayName() + "): " + SDL_GetError());
    return Fail(std::string("SDL video could not start: ") + SDL_GetError());
  }
  videoStarted = true;
  const char* askedFor = std::getenv("SDL_VIDEODRIVER");
  if (!options.headless && DrawsNowhere(SDL_GetCurrentVideoDriver()) && !(askedFor && *askedFor)) {
    return Fail("No window can be opened: no display could be reached (" + DisplayName() + ")");
  }

  if (options.headless) {
    width = options.width > 0 ? options.width : kReferenceW;
    height = options.height > 0 ? options.height : kReferenceH;
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Fail(std::string("Headless surface could not be created: ") + SDL_GetError());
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
    if (!window) return Fail("No window can be opened (" + DisplayName() + "): " + SDL_GetError());
    SDL_SetWindowMinimumSize(window, options.minWidth, options.minHeight);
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
  if (!sdlRenderer) return Fail(std::string("Renderer could not be created: ") + SDL_GetError());
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(sdlRenderer, &info) == 0 && info.name) rendererName = info.name;
  MakeRenderer();
  UpdateSize();
  return true;
}

void SdlApp::Impl::Stop() {
  if (audio) {
    // The engine lets go of it here, so the device closes before SDL's video does.
    if (engine.audio().device() == audio.get()) engine.audio().SetDevice(nullptr);
    audio.reset();
  }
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
    int ww = 0, wh = 0;
    SDL_GetRendererOutputSize(sdlRenderer, &outW, &outH);
    SDL_GetWindowSize(window, &ww, &wh);
    pointerScaleX = ww > 0 ? static_cast<float>(outW) / static_cast<float>(ww) : 1;
    pointerScaleY = wh > 0 ? static_cast<float>(outH) / static_cast<float>(wh) : 1;
  } else {
    outW = surface ? surface->w : 0;
    outH = surface ? surface->h : 0;
  }
  picture = PictureRect(outW, outH, options.maxAspect);
  width = picture.w;
  height = picture.h;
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
      MakeRenderer();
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
      Vector2 p{e.tfinger.x * static_cast<float>(outW) - static_cast<float>(picture.x),
                static_cast<float>(height) - (e.tfinger.y * static_cast<float>(outH) - static_cast<float>(picture.y))};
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

void SdlApp::Impl::MakeRenderer() {
  renderer = std::make_unique<SdlRenderer>(sdlRenderer);
  // On screen, a frame still waiting for its textures keeps the last
  // picture up rather than stalling; headless pictures are always whole.
  renderer->HoldIncompleteFrames(!options.headless);
}

bool SdlApp::Impl::DrawWhole() {
  if (!renderer) return false;
  renderer->HoldIncompleteFrames(false);
  const bool drawn = Draw();
  renderer->HoldIncompleteFrames(!options.headless);
  return drawn;
}

bool SdlApp::Impl::Draw() {
  if (!renderer) return false;
  ui.Build(engine, list);
  const bool bars = picture.w != outW || picture.h != outH;
  if (bars) SDL_RenderSetViewport(sdlRenderer, &picture);
  if (!renderer->Draw(list)) {
    if (bars) SDL_RenderSetViewport(sdlRenderer, nullptr);
    return false;
  }
  if (bars) {
    // Clearing filled the whole output; the bars beside the picture are black.
    SDL_RenderSetViewport(sdlRenderer, nullptr);
    SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, 255);
    const SDL_Rect sides[2] = {{0, 0, picture.x, outH}, {picture.x + picture.w, 0, outW - picture.x - picture.w, outH}};
    SDL_RenderFillRects(sdlRenderer, sides, 2);
  }
  // The software renderer draws queued commands only when flushed; headless
  // there is no present to do it.
  if (options.headless) SDL_RenderFlush(sdlRenderer);
  return true;
}

std::vector<uint8_t> SdlApp::Impl::ReadPixels() const {
  std::vector<uint8_t> pixels;
  if (!sdlRenderer || outW <= 0 || outH <= 0) return pixels;
  pixels.resize(static_cast<size_t>(outW) * static_cast<size_t>(outH) * 4);
  // Read relative to the whole output, bars included.
  SDL_RenderSetViewport(sdlRenderer, nullptr);
  const SDL_Rect all{0, 0, outW, outH};
  if (SDL_RenderReadPixels(sdlRenderer, &all, SDL_PIXELFORMAT_RGBA32, pixels.data(), outW * 4) != 0) {
    Debug::LogError(std::string("Pixels could not be read: ") + SDL_GetError());
    pixels.clear();
  }
  return pixels;
}

bool SdlApp::Impl::SaveShot(const std::string& path) {
  std::vector<uint8_t> pixels = ReadPixels();
  std::string why = "no picture";
  if (!pixels.empty() && Sdl::SavePNG(path, outW, outH, pixels.data(), why)) return true;
  Debug::LogError("Screenshot '" + path + "' could not be written: " + why);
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
  // A held frame leaves the last picture on screen (and a screenshot waits for a whole one).
  if (!Draw()) return;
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
const std::string& SdlApp::error() const { return impl->error; }
int SdlApp::outputWidth() const { return impl->outW; }
int SdlApp::outputHeight() const { return impl->outH; }
bool SdlApp::headless() const { return impl->options.headless; }
EventSystem& SdlApp::events() { return *impl->events; }
const std::string& SdlApp::rendererName() const { return impl->rendererName; }
int SdlApp::width() const { return impl->width; }
int SdlApp::height() const { return impl->height; }
SdlRenderer& SdlApp::renderer() { return *impl->renderer; }
SDL_Window* SdlApp::window() const { return impl->window; }

void SdlApp::RenderFrame() {
  if (impl->ok) impl->DrawWhole();
}

bool SdlApp::Screenshot(const std::string& path) {
  if (!impl->ok) {
    Debug::LogError("Screenshot '" + path + "' could not be written: no renderer");
    return false;
  }
  impl->DrawWhole();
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
