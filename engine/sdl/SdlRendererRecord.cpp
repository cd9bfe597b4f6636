/*
 * Walks the recorded list once, in order, and issues each entry's SDL calls together with the
 * state that entry needs, so a Copy does not rely on modulation left by an earlier one.
 */
#include "engine/sdl/SdlRendererRecord.h"

namespace Gs {

void ReplaySdlCalls(SDL_Renderer* renderer, const std::vector<SdlRecordedCall>& calls) {
  for (const SdlRecordedCall& c : calls) {
    switch (c.kind) {
      case SdlRecordedCall::Kind::Clear:
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderClear(renderer);
        break;
      case SdlRecordedCall::Kind::Clip:
        // A null rect turns clipping off.
        SDL_RenderSetClipRect(renderer, c.hasRect ? &c.rect : nullptr);
        break;
      case SdlRecordedCall::Kind::Copy:
        // SDL keeps modulation and blend mode on the texture, so they are set before the copy.
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        SDL_SetTextureBlendMode(c.texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        if (c.flip == SDL_FLIP_NONE) {
          SDL_RenderCopyF(renderer, c.texture, &c.rect, &c.dst);
        } else {
          SDL_RenderCopyExF(renderer, c.texture, &c.rect, &c.dst, 0, nullptr, static_cast<SDL_RendererFlip>(c.flip));
        }
        break;
      case SdlRecordedCall::Kind::Geometry:
        // xy and uv hold pairs, hence the stride of two floats. The vertex count comes from
        // colors: 3 colours need 6 floats in each.
        SDL_RenderGeometryRaw(renderer, c.texture, c.xy.data(), 2 * sizeof(float), c.colors.data(), sizeof(SDL_Color),
                              c.uv.data(), 2 * sizeof(float), static_cast<int>(c.colors.size()), c.indices.data(),
                              static_cast<int>(c.indices.size()), sizeof(int));
        break;
    }
  }
}

}  // namespace Gs
