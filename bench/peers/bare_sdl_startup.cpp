// The peer of the start-up benchmark: the least a program can do to reach the
// same point as the game's first home-screen frame. It opens SDL headless
// (dummy video driver, software renderer into a 1125 x 2436 surface), reads
// the bytes of the manifest and the four content packages, draws one frame,
// and prints "ready" on stdout. It neither parses nor decodes anything.
#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::string root = argc > 1 ? argv[1] : "ab_local";
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1125, 2436, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "renderer: %s\n", SDL_GetError());
    return 1;
  }
  size_t bytes = 0;
  for (const char* name : {"ab_local", "spriteatlas/spriteatlas.ab", "uitemplate/uitemplate.ab", "csv/csv.ab",
                           "music/clip.ab"}) {
    std::ifstream in(root + "/" + name, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) {
      std::fprintf(stderr, "cannot read %s/%s\n", root.c_str(), name);
      return 1;
    }
    bytes += data.size();
  }
  auto drawFrame = [renderer] {
    SDL_SetRenderDrawColor(renderer, 250, 236, 210, 255);
    SDL_RenderClear(renderer);
    SDL_Rect r{412, 1100, 300, 300};
    SDL_SetRenderDrawColor(renderer, 30, 30, 36, 255);
    SDL_RenderFillRect(renderer, &r);
    SDL_RenderPresent(renderer);
  };
  drawFrame();
  std::printf("ready %zu\n", bytes);
  std::fflush(stdout);
  // Then the cost of one such frame, the floor of any frame at this size.
  const int frames = 60;
  const Uint64 t0 = SDL_GetPerformanceCounter();
  for (int i = 0; i < frames; ++i) drawFrame();
  const double us = static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1e6 /
                    static_cast<double>(SDL_GetPerformanceFrequency()) / frames;
  std::printf("frame_us %.1f\n", us);
  std::fflush(stdout);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  SDL_Quit();
  return 0;
}
