#include "engine/render/TextureResidency.h"

#include "engine/render/Texture.h"
#include "engine/render/TextureDecodeQueue.h"
#include "engine/render/TextureLoader.h"

namespace Gs {

bool TextureResidency::Unload(Texture2D& texture) {
  if (!texture.encoded) return false;
  // A decode under way ends on its own thread; it finds the texture no longer waits for it.
  texture.pending.reset();
  texture.pixels.clear();
  texture.pixels.shrink_to_fit();
  texture.backendHandle.reset();
  return true;
}

bool TextureResidency::IsLoaded(const Texture2D& texture) {
  return !texture.pixels.empty() || texture.backendHandle != nullptr || texture.pending != nullptr;
}

void TextureResidency::LoadInBackground(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return;
  // A page still deferred since it was loaded starts decoding now too.
  if (texture->pending || TextureLoader::DeferAgain(texture)) TextureDecodeQueue::Start(*texture);
}

void TextureResidency::Reload(const std::shared_ptr<Texture2D>& texture) {
  if (texture && texture->pixels.empty() && !texture->pending) TextureLoader::DeferAgain(texture);
}

}  // namespace Gs
