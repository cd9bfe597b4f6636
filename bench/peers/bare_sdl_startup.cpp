// The peer of the start-up benchmark: the least a program can do to reach the
// same point as the game's first home-screen frame. It opens SDL headless
// (dummy video driver, software renderer into a 1125 x 2436 surface), reads
// the bytes of the manifest and the four content packages, takes the images
// the home screen shows out of the sprite-atlas package (a zip archive),
// decodes them side by side (one thread each, as the game does), uploads
// them, draws one frame that shows each of them, and prints "ready" on
// stdout. Then it prints the cost of one more such frame.
//
//   bench_peer_bare_sdl ROOT [IMAGE...]
//
// ROOT holds the packages with their heads already descrambled (the
// benchmark writes such a copy: undoing 50 bytes costs nothing, and the
// bundle key stays out of this program); IMAGE names entries of
// spriteatlas/spriteatlas.ab.
#include <SDL.h>
#include <png.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Image {
  std::string name;
  std::vector<unsigned char> encoded;
  std::vector<unsigned char> rgba;
  int width = 0, height = 0;
  bool ok = false;
};

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ReadEntry(zip_t* zip, const std::string& name, std::vector<unsigned char>& out) {
  zip_stat_t st;
  if (zip_stat(zip, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
  zip_file_t* file = zip_fopen(zip, name.c_str(), 0);
  if (!file) return false;
  out.resize(st.size);
  const zip_int64_t got = zip_fread(file, out.data(), st.size);
  zip_fclose(file);
  return got == static_cast<zip_int64_t>(st.size);
}

void Decode(Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, image.encoded.data(), image.encoded.size())) return;
  png.format = PNG_FORMAT_RGBA;
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  image.ok = png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  png_image_free(&png);
}

}  // namespace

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
  std::vector<char> atlasPackage;
  for (const char* name : {"ab_local", "spriteatlas/spriteatlas.ab", "uitemplate/uitemplate.ab", "csv/csv.ab",
                           "music/clip.ab"}) {
    std::vector<char> data = ReadFile(root + "/" + name);
    if (data.empty()) {
      std::fprintf(stderr, "cannot read %s/%s\n", root.c_str(), name);
      return 1;
    }
    bytes += data.size();
    if (std::string(name) == "spriteatlas/spriteatlas.ab") atlasPackage = std::move(data);
  }

  std::vector<Image> images;
  for (int i = 2; i < argc; ++i) images.push_back({argv[i], {}, {}, 0, 0, false});
  if (!images.empty()) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(atlasPackage.data(), atlasPackage.size(), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!zip) {
      std::fprintf(stderr, "cannot open the sprite-atlas package: %s\n", zip_error_strerror(&error));
      return 1;
    }
    for (Image& image : images) {
      if (!ReadEntry(zip, image.name, image.encoded)) {
        std::fprintf(stderr, "no entry %s in the sprite-atlas package\n", image.name.c_str());
        return 1;
      }
    }
    zip_discard(zip);
    zip_error_fini(&error);
    std::vector<std::thread> threads;
    for (Image& image : images) threads.emplace_back(Decode, std::ref(image));
    for (std::thread& t : threads) t.join();
  }
  std::vector<SDL_Texture*> textures;
  std::vector<SDL_Rect> places;
  for (Image& image : images) {
    if (!image.ok) {
      std::fprintf(stderr, "cannot decode %s\n", image.name.c_str());
      return 1;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                       image.height);
    if (!t || SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4) != 0) {
      std::fprintf(stderr, "cannot upload %s: %s\n", image.name.c_str(), SDL_GetError());
      return 1;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    textures.push_back(t);
    places.push_back({0, 0, image.width, image.height});
  }
  auto drawFrame = [&] {
    SDL_SetRenderDrawColor(renderer, 250, 236, 210, 255);
    SDL_RenderClear(renderer);
    // Each image once, at its own size from the top-left corner.
    for (size_t i = 0; i < textures.size(); ++i) SDL_RenderCopy(renderer, textures[i], nullptr, &places[i]);
    SDL_RenderFlush(renderer);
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
  for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  SDL_Quit();
  return 0;
}
