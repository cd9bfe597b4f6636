// SdlApp: the engine on SDL2, in a window or headless. It opens the window
// (portrait, resizable; the GPU renderer with vsync where there is one,
// the software renderer otherwise) or, headless, SDL's dummy video driver
// with the software renderer drawing into a surface; plugs SDL's events
// into the engine's input step and its renderer into the render step; and
// tells the engine the screen size (again on every resize). With
// maxAspect set, a window wider than that shape shows the picture at that
// shape, centred between black bars; the engine's screen is the picture,
// and pointer positions are mapped into it. With `audio` it opens the sound
// device (SdlAudio) and installs it on the engine until the app ends.
//
// Headless, a frame is drawn only when asked (Screenshot, RenderFrame, or a
// screenshot requested for the next frame), so tests and bots run at the
// speed of the game logic. Hiding or minimizing the window pauses the
// application (Gs::Application): Run stops stepping frames and the clock
// (a PausingClock) stops, so no time passes for the game.
// Main thread only; one SdlApp per engine.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace Gs {

class Engine;
class EventSystem;
class SdlRenderer;

struct SdlAppOptions {
  bool headless = false;
  int width = 0;   // pixels; 0 picks: headless 1125 x 2436, windowed a portrait fit to the display
  int height = 0;
  std::string title = "Gapstride";
  bool vsync = true;
  bool software = false;  // windowed: use the software renderer even with a GPU
  // Widest width / height the picture takes; a wider window letterboxes it. 0: the whole window.
  float maxAspect = 0;
  // Windowed: the smallest size the window may be made, in window units.
  int minWidth = 222;
  int minHeight = 480;
  // Open the sound device: windowed SDL's choice of driver, headless SDL's
  // dummy driver (so the mixer runs everywhere) unless SDL_AUDIODRIVER names
  // another (the disk driver records what plays). No device is one warning.
  bool audio = false;
  // Whether a failure to start is logged; error() holds it either way.
  bool logStartError = true;
};

class SdlApp {
 public:
  SdlApp(Engine& engine, SdlAppOptions options = {});
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  // False when SDL, the window or the renderer could not be created (logged
  // unless told otherwise). A windowed app never falls back to SDL's
  // offscreen or dummy video driver unless SDL_VIDEODRIVER asks for it:
  // without a display it fails.
  bool ok() const;
  // Why it failed to start; empty when ok.
  const std::string& error() const;
  bool headless() const;
  EventSystem& events();
  const std::string& rendererName() const;
  // The picture's size in pixels (the engine's screen): the window's output
  // size, less any letterbox bars.
  int width() const;
  int height() const;

  // Draws the current state now (outside the frame loop).
  void RenderFrame();
  // Draws the current state and writes it to a PNG file; false (logged) on failure.
  bool Screenshot(const std::string& path);
  // The next frame's render step writes its picture to `path`.
  void RequestScreenshot(const std::string& path);
  // The last drawn output as RGBA8, row 0 at the top, bars included (so
  // outputWidth() x outputHeight() pixels; the same as width() x height()
  // without bars). Screenshots are the same output.
  std::vector<uint8_t> ReadPixels() const;
  int outputWidth() const;
  int outputHeight() const;

  // Steps frames until the engine quits or the window closes, holding the
  // engine's target frame rate with vsync or a sleep (never a busy wait).
  // In a browser it returns at once, and the browser calls each frame as it
  // draws until the engine quits: the caller keeps the engine and the app
  // alive after Run returns.
  void Run();

  SdlRenderer& renderer();
  // The window, or none headless.
  SDL_Window* window() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace Gs
