// ReferenceScreen: the screen every layout, UI template and piece of art is
// made for, a portrait phone of 1125 x 2436 canvas units. Canvases scale to
// it, a headless screen has its size, and views shift their children when
// the real screen is shorter. The one place these two numbers are written in
// code (content files carry them as data).
#pragma once

namespace Gs {

inline constexpr int kReferenceScreenWidth = 1125;
inline constexpr int kReferenceScreenHeight = 2436;

}  // namespace Gs
