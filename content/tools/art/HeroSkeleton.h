// The heroes' skeleton: "HeroFigure.json" in the engine's figure format (see
// engine/figure/FigureData.h): one set of bones and slots, the 26 skins
// "juese_1".."juese_26" whose region attachments are the parts of the
// "HeroFigure" atlas, the hand bones "juese1".."juese26" the bone followers
// use, and the animations the game plays:
//   "1idle"        breathing, band tails fluttering (loop)
//   "2elongation"  a pumping crouch while the stick grows (loop)
//   "3fall down"   the kick that topples the stick (once)
//   "4walk"        the walk across the bridge (loop)
//   "zhuan"        the tucked pose of the two-flip jump (the view spins it)
//   "kan_idle"     blade raised, ready (loop)
//   "kan_idle2"    the blade swing (loop)
// Units are figure pixels (y up, origin between the feet); angles in degrees.
#pragma once
#include <string>
#include <vector>

#include "content/tools/art/Heroes.h"

namespace ContentTool {

const std::vector<std::string>& HeroAnimationNames();
// Builds the figure file from the drawn parts' layout.
std::string HeroFigureJson(const std::vector<HeroPartSprite>& layout);
// Draws a strip of key poses of every animation for a few heroes, evaluated
// from the same JSON the game loads, so the motion can be checked by eye.
void WriteHeroPosePreview(const std::string& json, const std::vector<SpriteImage>& parts, const std::string& file);

}  // namespace ContentTool
