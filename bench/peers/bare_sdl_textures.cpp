// The peer of the memory benchmark: a bare SDL2 program holding the same
// textures the game held at its peak. It opens SDL headless (dummy video
// driver, software renderer into a surface of the game's size), creates and
// fills one RGBA texture of each size given, draws them all once, and prints
// "ready". Nothing else: no content, no sound, no fonts.
//
//   bench_peer_bare_textures WxH WxH ...   (the first is the surface)
#include <SDL.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  std::vector<SDL_Rect> sizes;
  for (int i = 1; i < argc; ++i) {
    SDL_Rect r{0, 0, 0, 0};
    if (std::sscanf(argv[i], "%dx%d", &r.w, &r.h) != 2 || r.w <= 0 || r.h <= 0) {
      std::fprintf(stderr, "not a size: %s\n", argv[i]);
      return 2;
    }
    sizes.push_back(r);
  }
  if (sizes.empty()) {
    std::fprintf(stderr, "usage: bench_peer_bare_textures SCREEN_WxH [TEXTURE_WxH ...]\n");
    return 2;
  }
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, sizes[0].w, sizes[0].h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "renderer: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<SDL_Texture*> textures;
  for (size_t i = 1; i < sizes.size(); ++i) {
    const SDL_Rect& r = sizes[i];
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, r.w, r.h);
    if (!t) {
      std::fprintf(stderr, "texture %dx%d: %s\n", r.w, r.h, SDL_GetError());
      return 1;
    }
    // Filled from a buffer that is let go at once, as a program that decodes and uploads would.
    std::vector<Uint8> pixels(static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4, 0x80);
    SDL_UpdateTexture(t, nullptr, pixels.data(), r.w * 4);
    textures.push_back(t);
  }
  SDL_RenderClear(renderer);
  for (SDL_Texture* t : textures) SDL_RenderCopy(renderer, t, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  std::printf("ready\n");
  std::fflush(stdout);
  for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  SDL_Quit();
  return 0;
}
