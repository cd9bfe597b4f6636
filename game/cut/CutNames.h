// The names of the cut mode's content that both of its views use: the
// hero's animations and the nodes of a platform and of a watermelon slot.
#pragma once

namespace CutNames {

constexpr const char* kAnimJump = "zhuan";      // turning in the air
constexpr const char* kAnimIdle = "kan_idle";   // standing with the blade
constexpr const char* kAnimSwing = "kan_idle2";  // swinging it
constexpr const char* kCherry = "Cherry";
constexpr const char* kDust = "huichen1";
constexpr const char* kMelonImage = "Sub1";
constexpr const char* kMelonBurst = "xigua";
constexpr const char* kMelonAppear = "xiguachuxian1";

}  // namespace CutNames
