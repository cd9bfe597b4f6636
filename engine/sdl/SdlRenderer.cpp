#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureDecodeQueue.h"
#include "engine/render/TextureUploadQueue.h"
#include "engine/sdl/SdlRendererRecord.h"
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
  int rowsUploaded = 0;     // of `normal`, from the top; its height once whole
  bool opaqueRows = true;   // every texel uploaded so far has alpha 255
  bool opaque = false;      // every texel's alpha is 255 (known once whole)
  bool greyUploaded = false;
  // Source rectangles found opaque (or not) while the pixels were at hand.
  std::vector<std::pair<SDL_Rect, bool>> rectOpacity;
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

SdlRenderer::TextureEntry& SdlRenderer::EntryFor(Texture2D& texture) {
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
  return *entry;
}

SDL_Texture* SdlRenderer::CreateSlot(Texture2D& texture, bool grey) {
  TextureEntry& entry = EntryFor(texture);
  SDL_Texture*& slot = grey ? entry.grey : entry.normal;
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
  SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(slot, SDL_ScaleModeLinear);
  ++uploads;
  return slot;
}

void SdlRenderer::UploadRows(Texture2D& texture, TextureEntry& entry, int rows) {
  const int from = entry.rowsUploaded;
  rows = std::min(rows, texture.height - from);
  if (rows <= 0) return;
  const SDL_Rect strip{0, from, texture.width, rows};
  const size_t pitch = static_cast<size_t>(texture.width) * 4;
  SDL_UpdateTexture(entry.normal, &strip, texture.pixels.data() + static_cast<size_t>(from) * pitch,
                    static_cast<int>(pitch));
  if (entry.opaqueRows) entry.opaqueRows = OpaqueRect(texture, strip);
  entry.rowsUploaded = from + rows;
  entry.opaque = entry.opaqueRows && entry.rowsUploaded == texture.height;
}

SDL_Texture* SdlRenderer::TextureFor(Texture2D& texture, bool grey) {
  SDL_Texture* slot = CreateSlot(texture, grey);
  if (!slot) return nullptr;
  TextureEntry& entry = EntryFor(texture);
  if (!grey) {
    // Whatever was not uploaded ahead goes up now: it is drawn this frame.
    UploadRows(texture, entry, texture.height);
    return slot;
  }
  if (!entry.greyUploaded) {
    std::vector<uint8_t> pixels = texture.pixels;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
      uint8_t l = Luma(pixels[i], pixels[i + 1], pixels[i + 2]);
      pixels[i] = pixels[i + 1] = pixels[i + 2] = l;
    }
    SDL_UpdateTexture(slot, nullptr, pixels.data(), texture.width * 4);
    entry.greyUploaded = true;
  }
  return slot;
}

void SdlRenderer::UploadAhead(size_t budgetBytes) {
  for (std::weak_ptr<Texture2D>& t : TextureUploadQueue::Take()) ahead.push_back(std::move(t));
  while (budgetBytes > 0 && !ahead.empty()) {
    std::shared_ptr<Texture2D> texture = ahead.front().lock();
    // Queued once decoded, so its pixels are only to be moved in.
    if (texture) TextureDecodeQueue::Finish(*texture, true);
    if (!texture || !CreateSlot(*texture, false)) {
      ahead.pop_front();
      continue;
    }
    TextureEntry& entry = EntryFor(*texture);
    const size_t pitch = static_cast<size_t>(texture->width) * 4;
    const int rows = static_cast<int>(std::max<size_t>(1, budgetBytes / pitch));
    const int before = entry.rowsUploaded;
    UploadRows(*texture, entry, rows);
    const size_t spent = static_cast<size_t>(entry.rowsUploaded - before) * pitch;
    budgetBytes = spent >= budgetBytes ? 0 : budgetBytes - spent;
    if (entry.rowsUploaded >= texture->height) ahead.pop_front();
  }
}

bool SdlRenderer::OpaqueRect(const Texture2D& texture, const SDL_Rect& r) {
  if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > texture.width || r.y + r.h > texture.height ||
      texture.pixels.size() < static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4) {
    return false;
  }
  const size_t pitch = static_cast<size_t>(texture.width) * 4;
  for (int y = r.y; y < r.y + r.h; ++y) {
    const uint8_t* p = texture.pixels.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(r.x) * 4 + 3;
    for (int x = 0; x < r.w; ++x, p += 4) {
      if (*p != 255) return false;
    }
  }
  return true;
}

bool SdlRenderer::WholeOpaque(const Texture2D& texture) {
  const auto* entry = static_cast<const TextureEntry*>(texture.backendHandle.get());
  return entry && entry->opaque;
}

bool SdlRenderer::CopiesOpaque(Texture2D& texture, const SDL_Rect& src) {
  auto* entry = static_cast<TextureEntry*>(texture.backendHandle.get());
  if (!entry) return false;
  if (entry->opaque) return true;
  for (const auto& [rect, opaque] : entry->rectOpacity) {
    if (rect.x == src.x && rect.y == src.y && rect.w == src.w && rect.h == src.h) return opaque;
  }
  // Without the pixels nothing can be known: blending is always right.
  if (texture.pixels.empty()) return false;
  const bool opaque = OpaqueRect(texture, src);
  if (entry->rectOpacity.size() < 64) entry->rectOpacity.push_back({src, opaque});
  return opaque;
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

namespace {
bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }
// A texel edge (uv times size) that lands on a whole pixel.
bool WholeTexel(float uv, int size, int& out) {
  float p = uv * static_cast<float>(size);
  out = static_cast<int>(std::lround(p));
  return std::fabs(p - static_cast<float>(out)) < 0.01f;
}
}  // namespace

const int* SdlRenderer::VisibleTriangles(const DrawList& list, const int* idx, int n, int& count) {
  const DrawVertex* v = list.vertices.data();
  auto hidden = [&](int i) { return v[idx[i]].a == 0 && v[idx[i + 1]].a == 0 && v[idx[i + 2]].a == 0; };
  int first = 0;
  while (first + 3 <= n && !hidden(first)) first += 3;
  if (first + 3 > n) {
    count = n;
    return idx;
  }
  scratchIndices.assign(idx, idx + first);
  for (int i = first; i + 3 <= n; i += 3) {
    if (!hidden(i)) scratchIndices.insert(scratchIndices.end(), idx + i, idx + i + 3);
  }
  count = static_cast<int>(scratchIndices.size());
  return scratchIndices.data();
}

// Upright rectangles of one colour (most sprites and texts) go through
// SDL_RenderCopy, which the software renderer blits far faster than it
// rasterizes triangles; everything else is drawn as geometry, in order.
void SdlRenderer::DrawTextured(const DrawList& list, const int* idx, int n, Texture2D& texture, SDL_Texture* tex) {
  const DrawVertex* v = list.vertices.data();
  const int texW = texture.width, texH = texture.height;
  const int stride = static_cast<int>(sizeof(DrawVertex));
  // Geometry keeps the colour modulation of the copy before it, as it always has.
  auto geometry = [&](int from, int to) {
    if (to <= from) return;
    Geometry(list, tex, reinterpret_cast<const SDL_Color*>(&v->r), stride, idx + from, to - from);
  };
  // The software renderer truncates a copy's float rect to whole pixels
  // (position and size apart), so neighbouring quads, such as the nine
  // parts of a sliced panel, open one-pixel seams between them. Rounding
  // each edge instead gives shared edges one pixel column; other renderers
  // take the floats as they are. A copy at its own size keeps its size, so
  // it stays a plain copy instead of a stretch by one pixel.
  SDL_RendererInfo info;
  const bool snapEdges = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  bool modded = false;
  int pending = 0;
  int i = 0;
  while (i + 3 <= n) {
    const int q = idx[i];
    bool quad = i + 6 <= n && idx[i + 1] == q + 1 && idx[i + 2] == q + 2 && idx[i + 3] == q + 2 &&
                idx[i + 4] == q + 3 && idx[i + 5] == q;
    SDL_Rect src;
    SDL_FRect dst;
    int flip = SDL_FLIP_NONE;
    if (quad) {
      const DrawVertex &bl = v[q], &tl = v[q + 1], &tr = v[q + 2], &br = v[q + 3];
      quad = Near(bl.x, tl.x) && Near(tr.x, br.x) && Near(tl.y, tr.y) && Near(bl.y, br.y) && Near(bl.u, tl.u) &&
             Near(tr.u, br.u) && Near(tl.v, tr.v) && Near(bl.v, br.v);
      for (int k = 1; quad && k < 4; ++k) {
        const DrawVertex& o = v[q + k];
        quad = o.r == bl.r && o.g == bl.g && o.b == bl.b && o.a == bl.a;
      }
      int u0, u1, v0, v1;
      if (quad) {
        quad = WholeTexel(std::min(bl.u, tr.u), texW, u0) && WholeTexel(std::max(bl.u, tr.u), texW, u1) &&
               WholeTexel(std::min(tl.v, bl.v), texH, v0) && WholeTexel(std::max(tl.v, bl.v), texH, v1);
      }
      if (quad) {
        src = {u0, v0, u1 - u0, v1 - v0};
        dst = {std::min(bl.x, tr.x), std::min(tl.y, bl.y), std::fabs(tr.x - bl.x), std::fabs(bl.y - tl.y)};
        // Reversed texture coordinates along an axis mean a mirror along it.
        if ((tr.x - bl.x) * (tr.u - bl.u) < 0) flip |= SDL_FLIP_HORIZONTAL;
        if ((bl.y - tl.y) * (bl.v - tl.v) < 0) flip |= SDL_FLIP_VERTICAL;
        quad = src.w > 0 && src.h > 0;
        if (snapEdges) dst = SnapEdges(dst, src);
      }
      if (quad) {
        geometry(pending, i);
        if (dst.w > 0 && dst.h > 0 && bl.a > 0) {
          modded = true;
          // An opaque image drawn at full alpha covers what is under it:
          // blending would only cost time. A stretched copy may filter in
          // texels from beyond its rectangle, so only a whole opaque
          // texture or a copy at its own size counts.
          const bool exact = dst.w == static_cast<float>(src.w) && dst.h == static_cast<float>(src.h);
          const bool cover = bl.a == 255 && (exact ? CopiesOpaque(texture, src) : WholeOpaque(texture));
          Copy(tex, src, dst, flip, {bl.r, bl.g, bl.b, bl.a}, !cover);
        }
        i += 6;
        pending = i;
        continue;
      }
    }
    i += 3;
  }
  geometry(pending, n);
  if (modded) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
}

void SdlRenderer::Copy(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, int flip, SDL_Color mod,
                       bool blend) {
  SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(tex, mod.a);
  if (!blend) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  if (flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(renderer, tex, &src, &dst);
  } else {
    SDL_RenderCopyExF(renderer, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
  if (!blend) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  if (!recording) return;
  SdlRecordedCall& c = recording->emplace_back();
  c.kind = SdlRecordedCall::Kind::Copy;
  c.texture = tex;
  c.rect = src;
  c.dst = dst;
  c.flip = flip;
  c.color = mod;
  c.blend = blend;
}

void SdlRenderer::Geometry(const DrawList& list, SDL_Texture* tex, const SDL_Color* colors, int colorStride,
                           const int* indices, int count) {
  const DrawVertex* v = list.vertices.data();
  const int stride = static_cast<int>(sizeof(DrawVertex));
  const int vertexCount = static_cast<int>(list.vertices.size());
  SDL_RenderGeometryRaw(renderer, tex, &v->x, stride, colors, colorStride, &v->u, stride, vertexCount, indices, count,
                        static_cast<int>(sizeof(int)));
  if (!recording) return;
  SdlRecordedCall& c = recording->emplace_back();
  c.kind = SdlRecordedCall::Kind::Geometry;
  c.texture = tex;
  for (int i = 0; i < vertexCount; ++i) {
    c.xy.insert(c.xy.end(), {v[i].x, v[i].y});
    c.uv.insert(c.uv.end(), {v[i].u, v[i].v});
    c.colors.push_back(*reinterpret_cast<const SDL_Color*>(reinterpret_cast<const uint8_t*>(colors) +
                                                          static_cast<ptrdiff_t>(i) * colorStride));
  }
  c.indices.assign(indices, indices + count);
}

void SdlRenderer::SetClip(const SDL_Rect* clip) {
  SDL_RenderSetClipRect(renderer, clip);
  if (!recording) return;
  SdlRecordedCall& c = recording->emplace_back();
  c.kind = SdlRecordedCall::Kind::Clip;
  c.hasRect = clip != nullptr;
  if (clip) c.rect = *clip;
}

SDL_FRect SdlRenderer::SnapEdges(const SDL_FRect& dst, const SDL_Rect& src) {
  // Halves round up on both sides of zero, so an edge shared by two quads
  // lands on the same column for both, and a whole width stays whole.
  auto edge = [](float v) { return std::floor(v + 0.5f); };
  const float x0 = edge(dst.x), y0 = edge(dst.y);
  float w = edge(dst.x + dst.w) - x0, h = edge(dst.y + dst.h) - y0;
  if (std::fabs(dst.w - static_cast<float>(src.w)) < 0.01f) w = static_cast<float>(src.w);
  if (std::fabs(dst.h - static_cast<float>(src.h)) < 0.01f) h = static_cast<float>(src.h);
  return {x0, y0, w, h};
}

std::vector<std::shared_ptr<Texture2D>> SdlRenderer::ShownTextures() const {
  std::vector<std::shared_ptr<Texture2D>> out;
  for (const auto& w : shown) {
    if (auto t = w.lock()) out.push_back(std::move(t));
  }
  return out;
}

bool SdlRenderer::TexturesReady(const DrawList& list) {
  scratchNeeded.clear();
  const DrawVertex* v = list.vertices.data();
  for (const DrawBatch& b : list.batches) {
    if (b.texture < 0 || b.indexCount <= 0) continue;
    Texture2D* texture = list.textures[static_cast<size_t>(b.texture)].get();
    if (!texture || std::find(scratchNeeded.begin(), scratchNeeded.end(), texture) != scratchNeeded.end()) continue;
    const int* idx = list.indices.data() + b.firstIndex;
    bool visible = false;
    for (int i = 0; i + 3 <= b.indexCount && !visible; i += 3) {
      visible = v[idx[i]].a != 0 || v[idx[i + 1]].a != 0 || v[idx[i + 2]].a != 0;
    }
    if (visible) scratchNeeded.push_back(texture);
  }
  // Every decode this frame needs runs at once, side by side.
  for (Texture2D* t : scratchNeeded) TextureDecodeQueue::Start(*t);
  if (!holdIncomplete) {
    for (Texture2D* t : scratchNeeded) TextureDecodeQueue::Finish(*t, true);
    return true;
  }
  const Uint64 start = SDL_GetPerformanceCounter();
  const auto budget = static_cast<Uint64>(kHeldUploadMs / 1000.0 * static_cast<double>(SDL_GetPerformanceFrequency()));
  bool ready = true;
  for (Texture2D* t : scratchNeeded) {
    if (!TextureDecodeQueue::Finish(*t, false)) {
      ready = false;
      continue;
    }
    // One that cannot be made draws as nothing; it is not waited for.
    if (!CreateSlot(*t, false)) continue;
    TextureEntry& entry = EntryFor(*t);
    const int strip = std::max(1, static_cast<int>((size_t{1} << 20) / (static_cast<size_t>(t->width) * 4)));
    while (entry.rowsUploaded < t->height && SDL_GetPerformanceCounter() - start < budget) {
      UploadRows(*t, entry, strip);
    }
    if (entry.rowsUploaded < t->height) ready = false;
  }
  return ready;
}

bool SdlRenderer::Draw(const DrawList& list) {
  if (!TexturesReady(list)) return false;
  shown.clear();
  for (Texture2D* needed : scratchNeeded) {
    auto it = std::find_if(list.textures.begin(), list.textures.end(), [&](const auto& t) { return t.get() == needed; });
    if (it != list.textures.end()) shown.push_back(*it);
  }
  if (!drewWholeFrame && !scratchNeeded.empty()) {
    drewWholeFrame = true;
    // The first screen is out: what it did not need may decode now.
    TextureDecodeQueue::StartTheRest();
  }
  SetClip(nullptr);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  const SDL_Color clear{byte(list.clearColor.r), byte(list.clearColor.g), byte(list.clearColor.b), 255};
  SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer);
  if (recording) {
    SdlRecordedCall& c = recording->emplace_back();
    c.kind = SdlRecordedCall::Kind::Clear;
    c.color = clear;
  }
  if (list.vertices.empty()) {
    UploadAhead(kUploadAheadBytes);
    return true;
  }

  static_assert(sizeof(SDL_Color) == 4, "vertex colours are passed to SDL as SDL_Color");
  const DrawVertex* v = list.vertices.data();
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
    // Triangles nobody can see (a fade at alpha 0) cost a full draw in software.
    int indexCount = 0;
    const int* indices = VisibleTriangles(list, list.indices.data() + b.firstIndex, b.indexCount, indexCount);
    if (indexCount == 0) continue;
    SetClip(useClip ? &clip : nullptr);

    Texture2D* texture = b.texture >= 0 ? list.textures[static_cast<size_t>(b.texture)].get() : nullptr;
    auto geometry = [&](SDL_Texture* tex, const SDL_Color* colors, int colorStride) {
      Geometry(list, tex, colors, colorStride, indices, indexCount);
    };
    const auto* vertexColors = reinterpret_cast<const SDL_Color*>(&v->r);

    if (texture) {
      if (b.grey >= 1 || b.grey <= 0) {
        // Fully normal or fully grey: one texture, with the rectangle fast path.
        SDL_Texture* tex = TextureFor(*texture, b.grey >= 1);
        if (tex) DrawTextured(list, indices, indexCount, *texture, tex);
        continue;
      }
      {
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
  SetClip(nullptr);
  UploadAhead(kUploadAheadBytes);
  return true;
}

}  // namespace Gs
