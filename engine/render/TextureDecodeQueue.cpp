#include "engine/render/TextureDecodeQueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/log/Log.h"
#include "engine/render/TextureUploadQueue.h"

namespace Gs {

struct PendingPixels {
  enum class State { Waiting, Decoding, Done };
  std::mutex mutex;
  std::condition_variable done;
  State state = State::Waiting;
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> encoded;  // until decoded
  ImageDecoder decoder;          // a copy: the installed one may be gone at exit
  DecodedImage image;            // once done
  std::string error;             // once done, when it did not decode
  std::weak_ptr<Texture2D> texture;
};

namespace {

using State = PendingPixels::State;

struct Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<PendingPixels>> waiting;  // in the order deferred
  bool restStarted = false;
  bool backgroundRunning = false;
};

Registry& Shared() {
  static Registry* registry = new Registry();  // never destroyed: decodes may end during static tear-down
  return *registry;
}

// Decodes an image taken by this thread (state Decoding) and says it is done.
void Decode(PendingPixels& p) {
  DecodedImage image;
  std::string error;
  if (!p.decoder(p.encoded.data(), p.encoded.size(), image, error)) {
    if (error.empty()) error = "not a readable image";
  } else if (image.width != p.width || image.height != p.height ||
             image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    error = "the pixels are not the size its header says";
  }
  std::shared_ptr<Texture2D> texture;
  {
    std::lock_guard lock(p.mutex);
    if (error.empty()) p.image = std::move(image);
    p.error = std::move(error);
    p.encoded = {};
    p.state = State::Done;
    texture = p.texture.lock();
  }
  p.done.notify_all();
  if (texture) TextureUploadQueue::Add(texture);
}

// Takes the decode when nobody has; true when this caller now owns it.
bool Take(PendingPixels& p) {
  std::lock_guard lock(p.mutex);
  if (p.state != State::Waiting) return false;
  p.state = State::Decoding;
  return true;
}

void StartThread(std::shared_ptr<PendingPixels> p) {
  std::thread([p = std::move(p)] { Decode(*p); }).detach();
}

// The background decoder: the oldest waiting image nobody took, one at a
// time, until none is left.
void RunBackground() {
  Registry& r = Shared();
  for (;;) {
    std::shared_ptr<PendingPixels> next;
    {
      std::lock_guard lock(r.mutex);
      // Entries gone, or taken by a draw meanwhile, leave the list as they are met.
      while (r.restStarted && !next && !r.waiting.empty()) {
        std::shared_ptr<PendingPixels> p = r.waiting.front().lock();
        r.waiting.erase(r.waiting.begin());
        if (p && Take(*p)) next = std::move(p);
      }
      if (!next) {
        r.backgroundRunning = false;
        return;
      }
    }
    Decode(*next);
  }
}

// Starts the background decoder when there is work for it and it is allowed (lock held).
void WakeBackground(Registry& r) {
  if (!r.restStarted || r.backgroundRunning || r.waiting.empty()) return;
  r.backgroundRunning = true;
  std::thread(RunBackground).detach();
}

}  // namespace

bool TextureDecodeQueue::PngSize(const uint8_t* data, size_t size, int& width, int& height) {
  // The signature, then the IHDR chunk: length, type, width, height (big-endian).
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!data || size < 24 || !std::equal(kSignature, kSignature + 8, data)) return false;
  if (!std::equal(data + 12, data + 16, reinterpret_cast<const uint8_t*>("IHDR"))) return false;
  auto be32 = [&](size_t at) {
    return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) | (uint32_t{data[at + 2]} << 8) | data[at + 3];
  };
  const uint32_t w = be32(16), h = be32(20);
  // The decoder's own limit: anything larger is refused by it anyway.
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

std::shared_ptr<Texture2D> TextureDecodeQueue::Defer(const std::string& name, std::vector<uint8_t> encoded,
                                                     ImageDecoder decoder) {
  int width = 0, height = 0;
  if (!decoder || !PngSize(encoded.data(), encoded.size(), width, height)) return nullptr;
  auto pending = std::make_shared<PendingPixels>();
  pending->name = name;
  pending->width = width;
  pending->height = height;
  pending->encoded = std::move(encoded);
  pending->decoder = std::move(decoder);
  auto texture = std::make_shared<Texture2D>(width, height, std::vector<uint8_t>{});
  texture->name = name;
  texture->pending = pending;
  pending->texture = texture;
  Registry& r = Shared();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.waiting, [](const std::weak_ptr<PendingPixels>& w) { return w.expired(); });
  r.waiting.push_back(pending);
  WakeBackground(r);
  return texture;
}

void TextureDecodeQueue::Start(const Texture2D& texture) {
  std::shared_ptr<PendingPixels> p = texture.pending;
  if (p && Take(*p)) StartThread(std::move(p));
}

bool TextureDecodeQueue::Finish(Texture2D& texture, bool wait) {
  if (!texture.pending) return true;
  std::shared_ptr<PendingPixels> p = texture.pending;
  if (wait && Take(*p)) Decode(*p);
  std::unique_lock lock(p->mutex);
  if (p->state != State::Done) {
    if (!wait) return false;
    p->done.wait(lock, [&] { return p->state == State::Done; });
  }
  const std::string error = std::move(p->error);
  texture.pixels = std::move(p->image.rgba);
  lock.unlock();
  texture.pending.reset();
  if (!error.empty()) Debug::LogError("Image '" + texture.name + "' could not be decoded: " + error);
  return true;
}

void TextureDecodeQueue::StartTheRest() {
  Registry& r = Shared();
  std::lock_guard lock(r.mutex);
  r.restStarted = true;
  WakeBackground(r);
}

bool TextureDecodeQueue::TheRestStarted() {
  Registry& r = Shared();
  std::lock_guard lock(r.mutex);
  return r.restStarted;
}

void TextureDecodeQueue::HoldTheRest() {
  Registry& r = Shared();
  std::lock_guard lock(r.mutex);
  r.restStarted = false;
}

}  // namespace Gs
