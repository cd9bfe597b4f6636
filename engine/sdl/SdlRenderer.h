// SdlRenderer: draws a DrawList with an SDL renderer: one
// SDL_RenderGeometry call per batch, textures uploaded on first use and
// kept with the Texture2D (its backendHandle), grey versions made once per
// texture when a material asks for them. Destroying the renderer releases
// every texture it made, even those whose Texture2D lives on.
// Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Color;

namespace Gs {

struct DrawBatch;
struct DrawList;
class Texture2D;

class SdlRenderer {
 public:
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Draw(const DrawList& list);
  SDL_Renderer* sdl() const { return renderer; }
  int textureUploads() const { return uploads; }

  struct TextureEntry;

 private:
  SDL_Texture* TextureFor(Texture2D& texture, bool grey);
  void DrawTextured(const DrawList& list, const DrawBatch& batch, SDL_Texture* tex, int texW, int texH);
  // Vertex colours with alpha scaled (and turned grey), for the grey overlay.
  const SDL_Color* ScaledAlpha(const DrawList& list, float alpha, bool toGrey);

  SDL_Renderer* renderer;
  uint64_t serial;
  int maxTextureW = 0, maxTextureH = 0;
  int uploads = 0;
  std::vector<std::weak_ptr<TextureEntry>> made;
  std::vector<uint8_t> scratchColors;
};

}  // namespace Gs
