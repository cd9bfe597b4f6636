#include "engine/render/TextureResidency.h"

#include <chrono>
#include <future>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/TextureLoader.h"
#include "engine/render/TextureUploadQueue.h"

namespace Gs {

struct TextureDecodeJob {
  std::future<DecodedImage> result;
};

namespace {

// Decodes dropped while under way, kept until they end: a future from
// std::async waits in its destructor, and the main thread must not.
std::vector<std::shared_ptr<TextureDecodeJob>>& Retired() {
  static std::vector<std::shared_ptr<TextureDecodeJob>> jobs;
  return jobs;
}

void PruneRetired() {
  std::erase_if(Retired(), [](const std::shared_ptr<TextureDecodeJob>& job) {
    return job->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
}

// Pixels that do not match the texture's size are refused: the renderer would read past them.
bool Install(Texture2D& texture, DecodedImage image) {
  if (image.width != texture.width || image.height != texture.height) return false;
  texture.pixels = std::move(image.rgba);
  return true;
}

}  // namespace

bool TextureResidency::Unload(Texture2D& texture) {
  if (!texture.encoded) return false;
  PruneRetired();
  if (texture.restoring) Retired().push_back(std::move(texture.restoring));
  texture.pixels.clear();
  texture.pixels.shrink_to_fit();
  texture.backendHandle.reset();
  return true;
}

bool TextureResidency::IsLoaded(const Texture2D& texture) {
  return !texture.pixels.empty() || texture.backendHandle != nullptr || texture.restoring != nullptr;
}

void TextureResidency::LoadInBackground(const std::shared_ptr<Texture2D>& texture) {
  if (!texture || !texture->encoded || IsLoaded(*texture)) return;
  auto job = std::make_shared<TextureDecodeJob>();
  job->result = std::async(std::launch::async, [name = texture->name, bytes = texture->encoded] {
    DecodedImage image;
    TextureLoader::Decode(name, bytes->data(), bytes->size(), image);
    return image;
  });
  texture->restoring = std::move(job);
  TextureUploadQueue::Add(texture);
}

bool TextureResidency::TakePixels(Texture2D& texture, bool wait) {
  if (!texture.pixels.empty()) return true;
  if (texture.restoring) {
    std::future<DecodedImage>& result = texture.restoring->result;
    if (!wait && result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    DecodedImage image = result.get();
    texture.restoring.reset();
    return Install(texture, std::move(image));
  }
  if (!wait || !texture.encoded) return false;
  DecodedImage image;
  if (!TextureLoader::Decode(texture.name, texture.encoded->data(), texture.encoded->size(), image)) return false;
  return Install(texture, std::move(image));
}

}  // namespace Gs
