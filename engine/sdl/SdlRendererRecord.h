// SdlRendererRecord: the SDL calls one SdlRenderer::Draw made, kept when a
// recording is asked for (SdlRenderer::Record), so that a benchmark can
// replay them as a bare SDL program would draw the same picture: the same
// textures, copies, geometry and clip rects, with none of the engine's work.
// The textures belong to the renderer that recorded them: replay on it,
// while it lives. Main thread only.
#pragma once
#include <SDL.h>

#include <vector>

namespace Gs {

struct SdlRecordedCall {
  enum class Kind { Clear, Clip, Copy, Geometry };
  Kind kind = Kind::Clear;
  SDL_Texture* texture = nullptr;
  SDL_Color color{255, 255, 255, 255};  // Clear: the colour; Copy: colour and alpha modulation
  bool blend = true;                    // Copy: blended, or written as it is
  int flip = SDL_FLIP_NONE;             // Copy
  bool hasRect = false;                 // Clip: false clears the clip
  SDL_Rect rect{};                      // Clip: the clip; Copy: the source
  SDL_FRect dst{};                      // Copy
  std::vector<float> xy, uv;            // Geometry: every vertex of the list
  std::vector<SDL_Color> colors;
  std::vector<int> indices;
};

// Issues the recorded calls on `renderer`, in order.
void ReplaySdlCalls(SDL_Renderer* renderer, const std::vector<SdlRecordedCall>& calls);

}  // namespace Gs
