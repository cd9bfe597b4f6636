/*
 * Keeps one process-wide list of weak texture references behind a mutex: loading threads append to
 * it, and the renderer takes the whole list at once.
 */
#include "engine/render/TextureUploadQueue.h"

#include <mutex>
#include <utility>

namespace Gs {

namespace {
struct Queue {
  std::mutex mutex;
  std::vector<std::weak_ptr<Texture2D>> textures;
};
Queue& Shared() {
  static Queue* queue = new Queue();  // never destroyed: pages may be queued during static tear-down
  return *queue;
}
}  // namespace

void TextureUploadQueue::Add(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return;
  Queue& q = Shared();
  std::lock_guard lock(q.mutex);
  q.textures.push_back(texture);
}

void TextureUploadQueue::Add(std::weak_ptr<Texture2D> texture) {
  Queue& q = Shared();
  std::lock_guard lock(q.mutex);
  q.textures.push_back(std::move(texture));
}

std::vector<std::weak_ptr<Texture2D>> TextureUploadQueue::Take() {
  Queue& q = Shared();
  std::lock_guard lock(q.mutex);
  // Leaves an empty list behind, so each entry is handed out once; expired entries are left to the
  // caller.
  return std::exchange(q.textures, {});
}

}  // namespace Gs
