// The 26 heroes: one figure (the same bones for all) and 26 looks, told apart
// at a glance by colour and by silhouette: ears, hats, tails, capes, scarves.
//
// Figure space: pixels, origin on the ground between the feet, y DOWN (cairo),
// the hero facing right. At its natural size a hero is about 190 px tall; the
// game shows it at half size in a run.
// Parts are drawn one by one into their own sprites ("juese_N/<part>") with the
// pivot on the part's joint, so a skeleton can pose them; the shop picture
// "juese_N" is the same parts in the rest pose.
#pragma once
#include <string>
#include <vector>

#include "content/tools/art/Atlas.h"
#include "content/tools/art/Draw.h"

namespace ContentTool {

constexpr int kHeroCount = 26;

// Parts in drawing order, back to front.
enum class HeroPart { Cape, Wings, Tail, BandTail, LegBack, LegFront, Body, Head, Arm, Count };
const char* HeroPartName(HeroPart p);  // "cape", "wings", "tail", "band_tail", "leg_l", "leg_r", "body", "head", "arm"

// A joint of the rest pose in figure space (y down).
struct Joint {
  double x, y;
};
// Where each part hangs: the joint its bone rotates about, in the rest pose.
Joint HeroPartJoint(int hero, HeroPart p);
// The band's tails hang from the head (headbands, bandanas) or, for scarves, from the neck.
bool HeroBandTailOnHead(int hero);
// The tip of the arm, where the hand holds the stick.
Joint HeroHandPoint();

// One drawn part: its sprite name, the figure-space position of the sprite's
// top-left pixel and its size, so an attachment can be placed relative to its joint.
struct HeroPartSprite {
  int hero;
  HeroPart part;
  std::string name;
  double originX, originY;  // figure space of the sprite's top-left corner
  int width, height;
};

// True when hero n (1..26) has that part (every hero has legs, body, head, arm).
bool HeroHasPart(int hero, HeroPart p);
// A short English description for the contact sheet and the docs.
const char* HeroTitle(int hero);

// Sprites of the "HeroFigure" atlas, with `layout` describing each one.
std::vector<SpriteImage> DrawHeroFigureSprites(std::vector<HeroPartSprite>* layout = nullptr);
// The shop pictures "juese_1".."juese_26" for the main atlas.
std::vector<SpriteImage> DrawHeroIcons();
// Draws hero n in its rest pose with its feet at (x, y) and the given scale.
void DrawHeroAt(cairo_t* cr, int hero, double x, double y, double scale);

}  // namespace ContentTool
