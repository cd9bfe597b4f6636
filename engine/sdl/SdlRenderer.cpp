#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/DrawList.h"

namespace Gs {

namespace {
constexpr uint32_t kEntryMagic = 0x47735458;  // marks a backendHandle made here
uint64_t NextRendererSerial() {
  static uint64_t next = 1;
  return next++;
}

uint8_t Luma(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint8_t>(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
}
}  // namespace

struct SdlRenderer::TextureEntry {
  uint32_t magic = kEntryMagic;
  uint64_t owner = 0;
  SDL_Texture* normal = nullptr;
  SDL_Texture* grey = nullptr;
  void Release() {
    if (normal) SDL_DestroyTexture(normal);
    if (grey) SDL_DestroyTexture(grey);
    normal = grey = nullptr;
  }
  ~TextureEntry() { Release(); }
};

SdlRenderer::SdlRenderer(SDL_Renderer* r) : renderer(r), serial(NextRendererSerial()) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    maxTextureW = info.max_texture_width;
    maxTextureH = info.max_texture_height;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
  // The SDL renderer goes away after this; its textures must not outlive it.
  for (auto& weak : made) {
    if (auto entry = weak.lock()) entry->Release();
  }
}

SDL_Texture* SdlRenderer::TextureFor(Texture2D& texture, bool grey) {
  auto* entry = static_cast<TextureEntry*>(texture.backendHandle.get());
  if (!entry || entry->magic != kEntryMagic || entry->owner != serial) {
    auto fresh = std::make_shared<TextureEntry>();
    fresh->owner = serial;
    entry = fresh.get();
    texture.backendHandle = fresh;
    made.push_back(fresh);
    if (made.size() > 256 && made.size() % 256 == 0) {
      std::erase_if(made, [](const std::weak_ptr<TextureEntry>& w) { return w.expired(); });
    }
  }
  SDL_Texture*& slot = grey ? entry->grey : entry->normal;
  if (slot) return slot;
  if (texture.width <= 0 || texture.height <= 0 ||
      texture.pixels.size() < static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4) {
    return nullptr;
  }
  if ((maxTextureW > 0 && texture.width > maxTextureW) || (maxTextureH > 0 && texture.height > maxTextureH)) {
    Debug::LogError("Texture '" + texture.name + "' is larger than the renderer allows (" + std::to_string(maxTextureW) +
                    "x" + std::to_string(maxTextureH) + ")");
    return nullptr;
  }
  slot = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width, texture.height);
  if (!slot) {
    Debug::LogError("Texture '" + texture.name + "' could not be created: " + SDL_GetError());
    return nullptr;
  }
  if (grey) {
    std::vector<uint8_t> pixels = texture.pixels;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
      uint8_t l = Luma(pixels[i], pixels[i + 1], pixels[i + 2]);
      pixels[i] = pixels[i + 1] = pixels[i + 2] = l;
    }
    SDL_UpdateTexture(slot, nullptr, pixels.data(), texture.width * 4);
  } else {
    SDL_UpdateTexture(slot, nullptr, texture.pixels.data(), texture.width * 4);
  }
  SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(slot, SDL_ScaleModeLinear);
  ++uploads;
  return slot;
}

const SDL_Color* SdlRenderer::ScaledAlpha(const DrawList& list, float alpha, bool toGrey) {
  scratchColors.resize(list.vertices.size() * 4);
  for (size_t i = 0; i < list.vertices.size(); ++i) {
    const DrawVertex& d = list.vertices[i];
    uint8_t* c = &scratchColors[i * 4];
    if (toGrey) {
      c[0] = c[1] = c[2] = Luma(d.r, d.g, d.b);
    } else {
      c[0] = d.r;
      c[1] = d.g;
      c[2] = d.b;
    }
    c[3] = static_cast<uint8_t>(std::lround(static_cast<float>(d.a) * std::clamp(alpha, 0.0f, 1.0f)));
  }
  return reinterpret_cast<const SDL_Color*>(scratchColors.data());
}

void SdlRenderer::Draw(const DrawList& list) {
  SDL_RenderSetClipRect(renderer, nullptr);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  SDL_SetRenderDrawColor(renderer, byte(list.clearColor.r), byte(list.clearColor.g), byte(list.clearColor.b), 255);
  SDL_RenderClear(renderer);
  if (list.vertices.empty()) return;

  static_assert(sizeof(SDL_Color) == 4, "vertex colours are passed to SDL as SDL_Color");
  const DrawVertex* v = list.vertices.data();
  const int vertexCount = static_cast<int>(list.vertices.size());
  const int stride = static_cast<int>(sizeof(DrawVertex));
  const SDL_Rect full{0, 0, list.width, list.height};
  const bool viewportClips = !(list.viewport.x <= 0 && list.viewport.y <= 0 && list.viewport.w >= list.width &&
                               list.viewport.h >= list.height);
  const SDL_Rect viewport{list.viewport.x, list.viewport.y, list.viewport.w, list.viewport.h};

  for (const DrawBatch& b : list.batches) {
    if (b.indexCount <= 0) continue;
    SDL_Rect clip = full;
    bool useClip = false;
    if (b.clipped) {
      clip = {b.clip.x, b.clip.y, b.clip.w, b.clip.h};
      useClip = true;
    }
    if (viewportClips) {
      // Nothing lands outside the camera's viewport.
      if (useClip) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&clip, &viewport, &both)) continue;
        clip = both;
      } else {
        clip = viewport;
      }
      useClip = true;
    }
    if (useClip && (clip.w <= 0 || clip.h <= 0)) continue;
    SDL_RenderSetClipRect(renderer, useClip ? &clip : nullptr);

    Texture2D* texture = b.texture >= 0 ? list.textures[static_cast<size_t>(b.texture)].get() : nullptr;
    const int* indices = list.indices.data() + b.firstIndex;
    auto geometry = [&](SDL_Texture* tex, const SDL_Color* colors, int colorStride) {
      SDL_RenderGeometryRaw(renderer, tex, &v->x, stride, colors, colorStride, &v->u, stride, vertexCount, indices,
                            b.indexCount, static_cast<int>(sizeof(int)));
    };
    const auto* vertexColors = reinterpret_cast<const SDL_Color*>(&v->r);

    if (texture) {
      if (b.grey < 1) {
        SDL_Texture* tex = TextureFor(*texture, false);
        if (!tex) continue;
        geometry(tex, vertexColors, stride);
      }
      if (b.grey > 0) {
        SDL_Texture* tex = TextureFor(*texture, true);
        if (!tex) continue;
        // Partly grey: the grey copy laid over the normal drawing at that strength.
        if (b.grey < 1) {
          geometry(tex, ScaledAlpha(list, b.grey, false), 4);
        } else {
          geometry(tex, vertexColors, stride);
        }
      }
    } else {
      if (b.grey < 1) geometry(nullptr, vertexColors, stride);
      if (b.grey > 0) geometry(nullptr, ScaledAlpha(list, b.grey, true), 4);
    }
  }
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace Gs
