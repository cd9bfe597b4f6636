// SdlApp: the engine on SDL2, in a window or headless. It opens the window
// (portrait, resizable; the GPU renderer with vsync where there is one,
// the software renderer otherwise) or, headless, SDL's dummy video driver
// with the software renderer drawing into a surface; plugs SDL's events
// into the engine's input step and its renderer into the render step; and
// tells the engine the screen size (again on every resize).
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
};

class SdlApp {
 public:
  SdlApp(Engine& engine, SdlAppOptions options = {});
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  // False when SDL, the window or the renderer could not be created (logged).
  bool ok() const;
  bool headless() const;
  EventSystem& events();
  const std::string& rendererName() const;
  int width() const;
  int height() const;

  // Draws the current state now (outside the frame loop).
  void RenderFrame();
  // Draws the current state and writes it to a PNG file; false (logged) on failure.
  bool Screenshot(const std::string& path);
  // The next frame's render step writes its picture to `path`.
  void RequestScreenshot(const std::string& path);
  // The last drawn picture as RGBA8, row 0 at the top.
  std::vector<uint8_t> ReadPixels() const;

  // Steps frames until the engine quits or the window closes, holding the
  // engine's target frame rate with vsync or a sleep (never a busy wait).
  void Run();

  SdlRenderer& renderer();
  // The window, or none headless.
  SDL_Window* window() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace Gs
