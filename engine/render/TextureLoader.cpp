/*
 * Makes textures from encoded bytes, files or a single colour, and sprites that point into them.
 * Encoded images go through one installed decoder, either at once in LoadFromMemory, which
 * LoadFromFile feeds, or later through TextureDecodeQueue. SetDecoder therefore has to run before
 * images are loaded; Solid and CreateSprite work without it.
 */
#include "engine/render/TextureLoader.h"

#include <fstream>
#include <iterator>

#include "engine/log/Log.h"
#include "engine/render/TextureDecodeQueue.h"

namespace Gs {

namespace {
// Empty until SetDecoder is called, which is the state HasDecoder tests for.
ImageDecoder& InstalledDecoder() {
  static ImageDecoder decoder;
  return decoder;
}
}  // namespace

void TextureLoader::SetDecoder(ImageDecoder decoder) { InstalledDecoder() = std::move(decoder); }
bool TextureLoader::HasDecoder() { return static_cast<bool>(InstalledDecoder()); }

// Each failing branch only sets the reason and falls through to the single log line at the end;
// the last branch alone returns a texture. The pixel check demands exactly four bytes per pixel,
// so a 2x3 image must come with 24.
std::shared_ptr<Texture2D> TextureLoader::LoadFromMemory(const std::string& name, const uint8_t* data, size_t size) {
  std::string error;
  DecodedImage image;
  if (!HasDecoder()) {
    error = "no image decoder installed";
  } else if (!data || size == 0) {
    error = "no data";
  } else if (!InstalledDecoder()(data, size, image, error)) {
    if (error.empty()) error = "not a readable image";
  } else if (image.width <= 0 || image.height <= 0 ||
             image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    error = "decoder returned no pixels";
  } else {
    auto texture = std::make_shared<Texture2D>(image.width, image.height, std::move(image.rgba));
    texture->name = name;
    return texture;
  }
  Debug::LogError("Image '" + name + "' could not be decoded: " + error);
  return nullptr;
}

// Returns null without logging when there is no decoder or the queue does not accept the bytes, so
// reporting is left to the caller. The queue gets its own copy of the decoder, and a later
// SetDecoder does not affect images already deferred.
std::shared_ptr<Texture2D> TextureLoader::LoadDeferred(const std::string& name, std::vector<uint8_t> bytes) {
  if (!HasDecoder()) return nullptr;
  return TextureDecodeQueue::Defer(name, std::move(bytes), InstalledDecoder());
}

std::shared_ptr<Texture2D> TextureLoader::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Debug::LogError("Image '" + path + "' could not be decoded: file not found");
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The path doubles as the texture's name and as the name in any decode error.
  return LoadFromMemory(path, bytes);
}

std::shared_ptr<Texture2D> TextureLoader::Solid(const std::string& name, int width, int height, uint8_t r, uint8_t g,
                                                uint8_t b, uint8_t a) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
    pixels[i + 3] = a;
  }
  auto texture = std::make_shared<Texture2D>(width, height, std::move(pixels));
  texture->name = name;
  return texture;
}

std::shared_ptr<Sprite> TextureLoader::CreateSprite(const std::string& name, std::shared_ptr<Texture2D> texture,
                                                    Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = name;
  sprite->texture = std::move(texture);
  sprite->textureRect = rect;
  sprite->pivot = pivot;
  // Zero and negative values fall back to 100, so the stored value is always positive.
  sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  sprite->border = border;
  return sprite;
}

std::shared_ptr<Sprite> TextureLoader::CreateSprite(const std::string& name, std::shared_ptr<Texture2D> texture) {
  // The size is read before the pointer is moved on the next line; a null texture gives an empty
  // rect.
  Rect rect{0, 0, texture ? static_cast<float>(texture->width) : 0, texture ? static_cast<float>(texture->height) : 0};
  return CreateSprite(name, std::move(texture), rect);
}

}  // namespace Gs
