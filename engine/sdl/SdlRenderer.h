// SdlRenderer: draws a DrawList with an SDL renderer: one
// SDL_RenderGeometry call per batch, textures uploaded on first use and
// kept with the Texture2D (its backendHandle), grey versions made once per
// texture when a material asks for them. Textures queued on
// TextureUploadQueue go up a strip per frame before their first draw. Destroying the renderer releases
// every texture it made, even those whose Texture2D lives on.
//
// Textures whose pixels are still encoded (TextureDecodeQueue) start
// decoding together when a frame first needs them. Normally the frame waits
// for them. A renderer that holds incomplete frames (a window's) instead
// leaves such a frame undrawn while they decode and go up, a few
// milliseconds of uploading a frame, and the previous picture (the loading
// screen, at start-up) stays: no frame stalls on them. After its first whole
// frame the renderer lets the textures nobody has drawn yet decode in the
// background.
//
// What nobody can see is not drawn (triangles whose vertices are all at
// alpha 0); a copy at its own size stays an exact copy; an opaque image at
// full alpha is written without blending (same pixels, less work).
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Color;
struct SDL_Rect;
struct SDL_FRect;

namespace Gs {

struct DrawBatch;
struct SdlRecordedCall;
struct DrawList;
class Texture2D;

class SdlRenderer {
 public:
  // Bytes of queued textures uploaded after each frame's drawing: about a
  // millisecond or two of copying, so a frame keeps its budget while the
  // pages it will soon draw go up.
  static constexpr size_t kUploadAheadBytes = size_t{4} << 20;
  // Time a held frame spends uploading what it is waiting for: it draws
  // nothing, so most of a frame's budget is free for it.
  static constexpr double kHeldUploadMs = 8.0;

  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Draws the list; false when the frame is held (nothing drawn: do not present).
  bool Draw(const DrawList& list);
  // Holds frames whose textures are not all decoded and uploaded yet (see above).
  void HoldIncompleteFrames(bool on) { holdIncomplete = on; }
  SDL_Renderer* sdl() const { return renderer; }
  int textureUploads() const { return uploads; }
  // The textures the last drawn frame showed, in the order first drawn.
  std::vector<std::shared_ptr<Texture2D>> ShownTextures() const;
  // Keeps the SDL calls of every later Draw in `calls` (appended; none stops).
  void Record(std::vector<SdlRecordedCall>* calls) { recording = calls; }

  struct TextureEntry;

 private:
  SDL_Texture* TextureFor(Texture2D& texture, bool grey);
  TextureEntry& EntryFor(Texture2D& texture);
  // The SDL texture, made (not filled) when missing; none when it cannot be.
  SDL_Texture* CreateSlot(Texture2D& texture, bool grey);
  // The next `rows` rows of the normal texture not uploaded yet.
  void UploadRows(Texture2D& texture, TextureEntry& entry, int rows);
  // Up to `budgetBytes` of the queued textures (TextureUploadQueue), a strip at a time.
  void UploadAhead(size_t budgetBytes);
  // Whether every texture the list shows has its pixels and (when holding)
  // is uploaded; starts their decodes and uploads what it can first.
  bool TexturesReady(const DrawList& list);
  void DrawTextured(const DrawList& list, const int* indices, int count, Texture2D& texture, SDL_Texture* tex);
  // The triangles of `indices` with any vertex above alpha 0 (the input itself when all are).
  const int* VisibleTriangles(const DrawList& list, const int* indices, int count, int& visible);
  // Whether `src` of the texture holds only opaque texels, known once per rectangle.
  static bool OpaqueRect(const Texture2D& texture, const SDL_Rect& src);
  bool CopiesOpaque(Texture2D& texture, const SDL_Rect& src);
  static bool WholeOpaque(const Texture2D& texture);
  void Copy(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, int flip, SDL_Color mod, bool blend);
  void Geometry(const DrawList& list, SDL_Texture* tex, const SDL_Color* colors, int colorStride, const int* indices,
                int count);
  void SetClip(const SDL_Rect* clip);
  static SDL_FRect SnapEdges(const SDL_FRect& dst, const SDL_Rect& src);
  // Vertex colours with alpha scaled (and turned grey), for the grey overlay.
  const SDL_Color* ScaledAlpha(const DrawList& list, float alpha, bool toGrey);

  SDL_Renderer* renderer;
  uint64_t serial;
  int maxTextureW = 0, maxTextureH = 0;
  int uploads = 0;
  std::vector<std::weak_ptr<TextureEntry>> made;
  std::vector<uint8_t> scratchColors;
  std::vector<int> scratchIndices;
  std::vector<SdlRecordedCall>* recording = nullptr;
  std::deque<std::weak_ptr<Texture2D>> ahead;  // textures being uploaded before their first draw
  std::vector<Texture2D*> scratchNeeded;
  std::vector<std::weak_ptr<Texture2D>> shown;
  bool holdIncomplete = false;
  bool drewWholeFrame = false;  // a frame with textures has been drawn
};

}  // namespace Gs
