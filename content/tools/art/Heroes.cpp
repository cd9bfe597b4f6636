/*
 * Paints the heroes from a table of styles and cuts them into sprites. A hero number selects a
 * HeroStyle, HeroHasPart tells which parts that style needs, and DrawPart sends each part to its
 * painter. The painters share one figure space, y down with the feet at y = 0, so separately drawn
 * parts fit together without further placement. DrawHeroFigureSprites records each part to measure
 * its ink, crops it to a sprite and reports the origin and size that the skeleton needs.
 * DrawHeroIcons records the assembled hero and fits it into a picture.
 */
#include "content/tools/art/Heroes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "content/tools/core/Parallel.h"

namespace ContentTool {

// ---------------------------------------------------------------------------
// [SECTION] Hero table
// ---------------------------------------------------------------------------
namespace {
constexpr double kPi = 3.14159265358979323846;

// Some hats also steer other painters: Antenna adds the chest light, Helmet the breastplate and a
// dark visor, Bandana the ribbons at the head, and Horns and Crown choose the beard colour.
enum class Hat { None, Straw, Chef, Crown, Horns, Bubble, Topknot, Jester, Helmet, Cowboy, Wizard, Flowers, Antenna,
                 Antennae, Bandana };
enum class Ears { None, Cat, Bunny, Round, Fox, Mouse, Monkey, FrogEyes };
enum class Tail { None, Cat, Fox, Curl, Spikes, Thin, Stub };
// Visor and BigEyes replace the usual pair of eyes; Panda and EyePatch add to it or take one away.
// Beak and Beard keep both eyes and are finished in DrawHead.
enum class Face { Eyes, Panda, EyePatch, Visor, BigEyes, Beard, Beak };
// Scarf gives the hero a BandTail part as well as the cloth on the body, while Kerchief is painted
// on the body alone.
enum class Neck { None, Scarf, Kerchief };
enum class Cape { None, Short, Long };
enum class Back { None, Katana, Pack };

struct HeroStyle {
  const char* title;
  uint32_t body;      // the silhouette colour
  uint32_t accent;    // band, scarf, cape
  uint32_t accent2;   // hat, horns, details
  bool band;          // the ninja headband with its two tails
  Hat hat;
  Ears ears;
  Tail tail;
  Face face;
  Neck neck;
  Cape cape;
  Back back;
  // Since 0 means none, pure black cannot be a belly colour. Panda and Beak faces reuse this value
  // for the face patch without testing it, so those rows need a colour here.
  uint32_t belly;     // 0: none
  bool wings;
};

// Bodies stay dark (the hero is a silhouette on bright skies); the accents carry the colour.
const HeroStyle kHeroes[kHeroCount] = {
    {"Ninja", 0x22232b, 0xe63946, 0xe63946, true, Hat::None, Ears::None, Tail::None, Face::Eyes, Neck::None, Cape::None, Back::None, 0, false},
    {"Cat", 0x333a52, 0x2ec4b6, 0xff9fb2, false, Hat::None, Ears::Cat, Tail::Cat, Face::Eyes, Neck::Scarf, Cape::None, Back::None, 0, false},
    {"Ronin", 0x3d3027, 0xb5443a, 0xe4b45e, false, Hat::Straw, Ears::None, Tail::None, Face::Eyes, Neck::Scarf, Cape::None, Back::None, 0, false},
    {"Bunny", 0x4a3a5e, 0xff8fb1, 0xffc2d4, false, Hat::None, Ears::Bunny, Tail::Stub, Face::Eyes, Neck::Scarf, Cape::None, Back::None, 0, false},
    {"Panda", 0x1d1d22, 0x57cc99, 0xf4f4f0, true, Hat::None, Ears::Round, Tail::None, Face::Panda, Neck::None, Cape::None, Back::None, 0xf4f4f0, false},
    {"Fox", 0x7a3518, 0xffb347, 0xfff3e0, false, Hat::None, Ears::Fox, Tail::Fox, Face::Eyes, Neck::Scarf, Cape::None, Back::None, 0, false},
    {"Pirate", 0x33231f, 0xd62828, 0xf6c244, false, Hat::Bandana, Ears::None, Tail::None, Face::EyePatch, Neck::None, Cape::None, Back::None, 0, false},
    {"Chef", 0x393a41, 0xe63946, 0xf6f6f2, false, Hat::Chef, Ears::None, Tail::None, Face::Eyes, Neck::Kerchief, Cape::None, Back::None, 0, false},
    {"Bear", 0x4f3320, 0xf4a261, 0xc89a6e, false, Hat::None, Ears::Round, Tail::Stub, Face::Eyes, Neck::Scarf, Cape::None, Back::None, 0xc89a6e, false},
    {"Robot", 0x36454f, 0x7cf7ff, 0xffb703, false, Hat::Antenna, Ears::None, Tail::None, Face::Visor, Neck::None, Cape::None, Back::None, 0, false},
    {"King", 0x4a1f3d, 0xc1121f, 0xf6c244, false, Hat::Crown, Ears::None, Tail::None, Face::Beard, Neck::None, Cape::Long, Back::None, 0, false},
    {"Viking", 0x41301f, 0x3a86ff, 0xefe6d2, false, Hat::Horns, Ears::None, Tail::None, Face::Beard, Neck::None, Cape::Short, Back::None, 0, false},
    {"Frog", 0x2d5a3a, 0xb5e48c, 0xb5e48c, false, Hat::None, Ears::FrogEyes, Tail::None, Face::BigEyes, Neck::Scarf, Cape::None, Back::None, 0x7fb069, false},
    {"Astronaut", 0x34405a, 0xf77f00, 0xdfe9f5, false, Hat::Bubble, Ears::None, Tail::None, Face::Eyes, Neck::None, Cape::None, Back::Pack, 0, false},
    {"Samurai", 0x4a1c1c, 0xf1e3c6, 0x1d1d22, true, Hat::Topknot, Ears::None, Tail::None, Face::Eyes, Neck::None, Cape::None, Back::Katana, 0, false},
    {"Monkey", 0x5a3c28, 0xffd23f, 0xe9c39b, true, Hat::None, Ears::Monkey, Tail::Curl, Face::Eyes, Neck::None, Cape::None, Back::None, 0xe9c39b, false},
    {"Dino", 0x2f6b4f, 0xf9c74f, 0xf9c74f, false, Hat::None, Ears::None, Tail::Spikes, Face::Eyes, Neck::None, Cape::None, Back::None, 0xf9c74f, false},
    {"Jester", 0x4a2a62, 0xe63946, 0xffd23f, false, Hat::Jester, Ears::None, Tail::None, Face::Eyes, Neck::Kerchief, Cape::None, Back::None, 0, false},
    {"Cyber Ninja", 0x1b2238, 0x00f0ff, 0xff2e88, true, Hat::None, Ears::None, Tail::None, Face::Visor, Neck::None, Cape::None, Back::None, 0, false},
    {"Knight", 0x4a5563, 0xd62828, 0xc9d2dc, false, Hat::Helmet, Ears::None, Tail::None, Face::Visor, Neck::None, Cape::Short, Back::None, 0, false},
    {"Mouse", 0x4a4e57, 0x8ecae6, 0xffb4c2, false, Hat::None, Ears::Mouse, Tail::Thin, Face::Eyes, Neck::Scarf, Cape::None, Back::None, 0, false},
    {"Cowboy", 0x3f2c20, 0xd62828, 0xc68b59, false, Hat::Cowboy, Ears::None, Tail::None, Face::Eyes, Neck::Kerchief, Cape::None, Back::None, 0, false},
    {"Penguin", 0x1f2430, 0xffa62b, 0xf7f7f2, false, Hat::None, Ears::None, Tail::None, Face::Beak, Neck::Scarf, Cape::None, Back::None, 0xf7f7f2, false},
    {"Wizard", 0x2d2a5c, 0x5e60ce, 0xffd166, false, Hat::Wizard, Ears::None, Tail::None, Face::Beard, Neck::None, Cape::Long, Back::None, 0, false},
    {"Fairy", 0x28474a, 0xff85a1, 0xbdf6ff, false, Hat::Flowers, Ears::None, Tail::None, Face::Eyes, Neck::None, Cape::None, Back::None, 0, true},
    {"Alien", 0x37553f, 0xb8f35d, 0xb8f35d, false, Hat::Antennae, Ears::None, Tail::None, Face::BigEyes, Neck::None, Cape::None, Back::None, 0, false},
};

// Hero numbers start at 1, so hero 1 is row 0 of the table and the row order fixes the numbering.
// Numbers outside 1..kHeroCount throw before the table is read.
const HeroStyle& Style(int hero) {
  if (hero < 1 || hero > kHeroCount) throw std::out_of_range("hero number");
  return kHeroes[hero - 1];
}

// The rest pose (figure space, y down).
constexpr double kHipY = -44;
constexpr double kNeckY = -100;
// The head is 94 wide and 86 high. It reaches further to the right of x = 0 than to the left,
// which supports the pose facing right.
constexpr double kHeadL = -44, kHeadR = 50, kHeadT = -186, kHeadB = -100;
// Works out to (3, -143), so hats built around kHeadCX sit 3 pixels right of the figure's origin.
constexpr double kHeadCX = (kHeadL + kHeadR) / 2, kHeadCY = (kHeadT + kHeadB) / 2;
constexpr double kEyeY = -142;
constexpr Joint kShoulder{10, -92};
// Straight below the shoulder, so the arm hangs vertically at rest and an arm angle of 0 means
// hanging down.
constexpr Joint kHand{10, -54};
// At the back edge of the head and within the height of the headband, so the ribbons seem to leave
// the band itself.
constexpr Joint kKnot{kHeadL + 2, -156};
// Lies inside the scarf band that DrawNeck paints from y = -110 to -94, which hides where the
// ribbons begin.
constexpr Joint kScarfKnot{-28, -100};

const Color kWhite = Hex(0xffffff);
const Color kInk = Hex(0x111118);

// The head fill, its clip, the steel helmet and the bandana share this outline; a change here
// keeps them aligned.
void HeadShapePath(cairo_t* cr) { RoundedRectPath(cr, kHeadL, kHeadT, kHeadR - kHeadL, kHeadB - kHeadT, 36); }
}  // namespace

// These strings are more than labels: they end the sprite names, and the skeleton uses them as
// slot and bone names, apart from the band tail of scarf wearers. Renaming one here alone breaks
// the bone lookup.
const char* HeroPartName(HeroPart p) {
  switch (p) {
    case HeroPart::Cape: return "cape";
    case HeroPart::Wings: return "wings";
    case HeroPart::Tail: return "tail";
    case HeroPart::BandTail: return "band_tail";
    case HeroPart::LegBack: return "leg_l";
    case HeroPart::LegFront: return "leg_r";
    case HeroPart::Body: return "body";
    case HeroPart::Head: return "head";
    case HeroPart::Arm: return "arm";
    case HeroPart::Count: break;
  }
  return "?";
}

// Decides between the two ribbon knots. The skeleton asks the same question to choose the slot, so
// the joint, the drawing and the slot have to follow one rule.
bool HeroBandTailOnHead(int hero) {
  const auto& s = Style(hero);
  return s.band || s.hat == Hat::Bandana;
}

// Gives the point a part turns around, used both as the bone origin and as the sprite pivot. Only
// BandTail looks at the hero, which is why painters and skeleton may ask with hero 1 for the other
// parts.
Joint HeroPartJoint(int hero, HeroPart p) {
  if (p == HeroPart::BandTail && !HeroBandTailOnHead(hero)) return kScarfKnot;
  switch (p) {
    case HeroPart::Cape: return {-6, kNeckY};
    case HeroPart::Wings: return {-22, -92};
    case HeroPart::Tail: return {-30, -52};
    case HeroPart::BandTail: return kKnot;
    case HeroPart::LegBack: return {-11, kHipY};
    case HeroPart::LegFront: return {12, kHipY};
    case HeroPart::Body: return {0, kHipY};
    case HeroPart::Head: return {2, kNeckY};
    case HeroPart::Arm: return kShoulder;
    case HeroPart::Count: break;
  }
  return {0, 0};
}

Joint HeroHandPoint() { return kHand; }

// Callers filter with this before DrawPart, which does not check by itself. The body, head, arm
// and legs fall to the default and exist for each hero; Count gives false.
bool HeroHasPart(int hero, HeroPart p) {
  const auto& s = Style(hero);
  switch (p) {
    case HeroPart::Cape: return s.cape != Cape::None;
    case HeroPart::Wings: return s.wings;
    case HeroPart::Tail: return s.tail != Tail::None;
    // A hero with both a headband and a scarf would still have a single ribbon part, and
    // HeroPartJoint would put it at the head.
    case HeroPart::BandTail: return s.band || s.hat == Hat::Bandana || s.neck == Neck::Scarf;
    default: return p != HeroPart::Count;
  }
}

const char* HeroTitle(int hero) { return Style(hero).title; }

// ---------------------------------------------------------------------------
// [SECTION] Part painters (figure space)
// ---------------------------------------------------------------------------
namespace {

void DrawLeg(cairo_t* cr, const HeroStyle& s, bool front) {
  Joint j = HeroPartJoint(1, front ? HeroPart::LegFront : HeroPart::LegBack);
  // The leg further from the viewer is darker, so the two stay distinguishable when they cross in
  // the walk.
  Color c = front ? Hex(s.body) : Darken(Hex(s.body), 0.28);
  if (s.face == Face::Beak) c = Hex(0xffa62b);  // penguin feet
  double w = 20;
  // Runs from y = -48 to -6. The top disappears under the body, which ends at -38, and the bottom
  // under the shoe, which starts at -13, so the leg can turn without opening a gap.
  RoundedRectPath(cr, j.x - w / 2, j.y - 4, w, -j.y + 4 - 6, 8);
  // For the Beak face `c` holds the foot colour, so the leg goes back to the body colour here and
  // only the shoe uses `c`.
  SetColor(cr, s.face == Face::Beak ? Darken(Hex(s.body), front ? 0 : 0.28) : c);
  cairo_fill(cr);
  // The shoe: a little forward of the leg so the hero reads as facing right.
  RoundedRectPath(cr, j.x - w / 2 - 1, -13, w + 9, 13, 6.5);
  SetColor(cr, s.face == Face::Beak ? c : Darken(c, 0.18));
  cairo_fill(cr);
}

// Whatever is worn on the back is painted first so the torso covers its inner edge; belly, chest
// details and back spikes follow on top.
void DrawBody(cairo_t* cr, const HeroStyle& s) {
  Color body = Hex(s.body);
  if (s.back == Back::Pack) {
    FillRoundedRect(cr, -50, -102, 30, 52, 10, Hex(s.accent));
    FillRoundedRect(cr, -46, -94, 10, 30, 4, Darken(Hex(s.accent), 0.25));
  }
  if (s.back == Back::Katana) {
    cairo_save(cr);
    cairo_translate(cr, -8, -72);
    // A negative angle turns counter-clockwise on screen, so the grip, which lies at negative y
    // here, points up and back over the shoulder at about 49 degrees from vertical.
    cairo_rotate(cr, -0.85);
    FillRoundedRect(cr, -6, -74, 12, 96, 5, Hex(0x2b2b33));
    // An accent2 of exactly 0x1d1d22 would hardly show against the dark sheath, so the guard takes
    // a lighter colour in that case.
    FillRoundedRect(cr, -10, -40, 20, 7, 3, Hex(s.accent2 == 0x1d1d22 ? 0xc9a227 : s.accent2));
    FillRoundedRect(cr, -5, -74, 10, 34, 4, Hex(s.accent));
    cairo_restore(cr);
  }
  // Spans y = -106 to -38, 6 pixels beyond both the neck and the hip joint, so the head and legs
  // keep overlapping it while they turn.
  RoundedRectPath(cr, -32, -106, 64, 68, 20);
  SetColor(cr, body);
  cairo_fill(cr);
  if (s.belly) FillEllipse(cr, 8, -70, 20, 25, Hex(s.belly));
  // Both tests are needed: other heroes have a visor too, but without the antenna they get no
  // chest light.
  if (s.face == Face::Visor && s.hat == Hat::Antenna) {
    // Robot chest light and bolts.
    FillRoundedRect(cr, -2, -88, 24, 18, 5, Darken(body, 0.3));
    FillCircle(cr, 10, -79, 5, Hex(s.accent2));
  }
  if (s.hat == Hat::Helmet) {
    // Knight: a breastplate shine and a belt.
    FillRoundedRect(cr, -32, -58, 64, 9, 3, Darken(body, 0.3));
    FillRoundedRect(cr, 2, -98, 18, 30, 8, Lighten(body, 0.18));
  }
  if (s.tail == Tail::Spikes) {
    for (int i = 0; i < 3; ++i) {
      // The spikes start at y = -100, -80 and -60, each 16 high, leaving 4 pixels between
      // neighbours. Their tips reach x = -46, behind the torso edge at -32.
      double y = -100 + i * 20;
      PolygonPath(cr, {{-30, y}, {-46, y + 8}, {-30, y + 16}});
    }
    SetColor(cr, Hex(s.accent));
    cairo_fill(cr);
  }
}

// Visor and BigEyes finish inside the switch. The other faces go on to the shared eyes below, and
// Panda first lays dark patches under them.
void DrawEyes(cairo_t* cr, const HeroStyle& s) {
  switch (s.face) {
    case Face::Visor: {
      // A glowing band across the eyes.
      RoundedRectPath(cr, -6, kEyeY - 11, kHeadR - (-6) + 3, 22, 11);
      SetColor(cr, Darken(Hex(s.body), 0.5));
      cairo_fill(cr);
      // The lit strip, x = 4 to 48, lies inside the dark band that runs from -6 to 53, so the band
      // frames it. It ends 3 pixels past the front of the head.
      RoundedRectPath(cr, 4, kEyeY - 6, kHeadR - 4 - 2, 12, 6);
      SetColor(cr, s.hat == Hat::Helmet ? Hex(0x111118) : Hex(s.accent));
      cairo_fill(cr);
      // The helmet's slit is painted dark, so it gets no glint.
      if (s.hat != Hat::Helmet) FillEllipse(cr, 34, kEyeY, 8, 3, Lighten(Hex(s.accent), 0.7));
      return;
    }
    case Face::BigEyes: {
      // DrawEars has already painted those eyes together with the bumps; going on would give the
      // frog a second pair.
      if (s.ears == Ears::FrogEyes) return;  // the frog's eyes sit on its bumps
      for (double ex : {14.0, 38.0}) {
        FillEllipse(cr, ex, kEyeY + 2, 11, 14, kInk);
        FillEllipse(cr, ex + 3, kEyeY - 4, 4, 5, kWhite);
      }
      return;
    }
    case Face::Panda:
      for (double ex : {16.0, 37.0}) FillEllipse(cr, ex + 1, kEyeY + 1, 10, 12, kInk);
      break;
    default:
      break;
  }
  double eyes[] = {16, 37};
  for (size_t i = 0; i < 2; ++i) {
    double ex = eyes[i];
    // Leaves out the front eye at x = 37, whose place the patch at x = 38 takes.
    if (s.face == Face::EyePatch && i == 1) continue;
    FillEllipse(cr, ex, kEyeY, 7.5, 10, kWhite);
    // Pupil and highlight sit to the right of the white's centre, so the hero looks the way it
    // walks.
    FillEllipse(cr, ex + 2.2, kEyeY + 1, 3.8, 5.6, kInk);
    FillCircle(cr, ex + 3.4, kEyeY - 2, 1.5, kWhite);
  }
  if (s.face == Face::EyePatch) {
    // Keeps the strap's line width from carrying over into whatever is drawn next.
    cairo_save(cr);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, kHeadL + 6, -168);
    cairo_line_to(cr, kHeadR, -132);
    cairo_stroke(cr);
    cairo_restore(cr);
    FillEllipse(cr, 38, kEyeY, 10, 11, kInk);
  }
}

// Runs before the head is filled, so the lower ends of the ears may reach below the head's top
// edge and are covered by it. Shapes added here must still show outside the head outline.
void DrawEars(cairo_t* cr, const HeroStyle& s) {
  Color body = Hex(s.body), inner = Hex(s.accent2);
  switch (s.ears) {
    case Ears::Cat:
      for (double ex : {-22.0, 26.0}) {
        // For ex = -22 the base lies near y = -176, 10 pixels below the top of the head, and the
        // tip at (-26, -214).
        PolygonPath(cr, {{ex - 20, -176}, {ex - 4, -214}, {ex + 18, -178}});
        SetColor(cr, body);
        cairo_fill(cr);
        PolygonPath(cr, {{ex - 11, -180}, {ex - 4, -202}, {ex + 8, -181}});
        SetColor(cr, inner);
        cairo_fill(cr);
      }
      break;
    case Ears::Fox:
      for (double ex : {-20.0, 28.0}) {
        PolygonPath(cr, {{ex - 24, -172}, {ex - 6, -232}, {ex + 20, -174}});
        SetColor(cr, body);
        cairo_fill(cr);
        PolygonPath(cr, {{ex - 12, -178}, {ex - 6, -214}, {ex + 8, -178}});
        SetColor(cr, Hex(0xfff3e0));
        cairo_fill(cr);
      }
      break;
    case Ears::Bunny:
      for (int i = 0; i < 2; ++i) {
        double ex = i == 0 ? -14 : 18, tilt = i == 0 ? -0.28 : 0.12;
        cairo_save(cr);
        // Moving to the base of the ear first makes it tilt around that point, so the lower end
        // stays tucked behind the head.
        cairo_translate(cr, ex, -178);
        cairo_rotate(cr, tilt);
        // The ear on the left is a little darker, which sets it behind the other one.
        FillEllipse(cr, 0, -42, 13, 46, i == 0 ? Darken(body, 0.12) : body);
        FillEllipse(cr, 0, -40, 6, 34, inner);
        cairo_restore(cr);
      }
      break;
    case Ears::Round:
      for (double ex : {-30.0, 34.0}) {
        // Panda ears are solid ink without an inner circle, since the panda's accent2 is the light
        // colour of its patches.
        FillCircle(cr, ex, -180, 17, s.face == Face::Panda ? kInk : body);
        if (s.face != Face::Panda) FillCircle(cr, ex, -180, 8, Hex(s.accent2));
      }
      break;
    case Ears::Mouse:
      for (double ex : {-32.0, 30.0}) {
        FillCircle(cr, ex, -184, 27, body);
        FillCircle(cr, ex, -184, 16, inner);
      }
      break;
    case Ears::Monkey:
      // Only the ear at the back edge is drawn, level with the eyes; the monkey's face patch fills
      // the front of the head.
      FillCircle(cr, kHeadL + 2, -140, 17, body);
      FillCircle(cr, kHeadL + 2, -140, 9, Hex(s.accent2));
      break;
    case Ears::FrogEyes:
      for (double ex : {-8.0, 30.0}) {
        FillCircle(cr, ex, -184, 19, body);
        FillEllipse(cr, ex + 2, -186, 11, 12, kWhite);
        FillEllipse(cr, ex + 5, -185, 5, 7, kInk);
      }
      break;
    case Ears::None:
      break;
  }
}

// DrawHead calls this before the eyes for the helmet and after them for the other hats, so a hat
// that must not cover the eyes has to stay above them or be handled like the helmet.
void DrawHat(cairo_t* cr, const HeroStyle& s) {
  Color a = Hex(s.accent), a2 = Hex(s.accent2);
  switch (s.hat) {
    case Hat::Straw: {
      // A wide conical hat, pulled low over the eyes' line.
      cairo_new_path(cr);
      cairo_move_to(cr, -84, -160);
      cairo_curve_to(cr, -40, -178, -10, -222, 6, -228);
      cairo_curve_to(cr, 22, -222, 52, -178, 94, -160);
      cairo_curve_to(cr, 40, -170, -30, -170, -84, -160);
      cairo_close_path(cr);
      SetColor(cr, a2);
      cairo_fill(cr);
      cairo_move_to(cr, -40, -174);
      cairo_curve_to(cr, -10, -181, 20, -181, 52, -174);
      SetColor(cr, Darken(a2, 0.3));
      cairo_set_line_width(cr, 5);
      cairo_stroke(cr);
      break;
    }
    case Hat::Chef:
      FillRoundedRect(cr, -36, -206, 76, 26, 6, a2);
      FillCircle(cr, -20, -222, 24, a2);
      FillCircle(cr, 24, -222, 24, a2);
      FillCircle(cr, 2, -238, 28, a2);
      FillRoundedRect(cr, -36, -190, 76, 8, 3, Darken(a2, 0.12));
      break;
    case Hat::Crown:
      PolygonPath(cr, {{-30, -180}, {-34, -222}, {-14, -200}, {4, -232}, {22, -200}, {42, -222}, {38, -180}});
      SetColor(cr, a2);
      cairo_fill(cr);
      FillCircle(cr, 4, -194, 6, Hex(0xe63946));
      FillCircle(cr, -18, -192, 4, Hex(0x3a86ff));
      FillCircle(cr, 26, -192, 4, Hex(0x3a86ff));
      break;
    case Hat::Horns: {
      cairo_new_path(cr);
      // With y down, angles from pi to 2 pi sweep over the top, giving the upper half of a circle.
      // Its radius of 52 exceeds half the head's width of 47, so the cap stands out 5 pixels on
      // each side.
      cairo_arc(cr, kHeadCX, -162, 52, kPi, 2 * kPi);
      cairo_close_path(cr);
      SetColor(cr, Hex(0x8d99ae));
      cairo_fill(cr);
      FillRoundedRect(cr, kHeadL - 6, -168, kHeadR - kHeadL + 12, 12, 5, Hex(0x6c7a91));
      for (int side = -1; side <= 1; side += 2) {
        // `side` mirrors the horn around the head's centre: the bases are at x = -41 and x = 47.
        double bx = kHeadCX + side * 44;
        cairo_new_path(cr);
        cairo_move_to(cr, bx, -186);
        cairo_curve_to(cr, bx + side * 22, -196, bx + side * 34, -222, bx + side * 26, -246);
        cairo_curve_to(cr, bx + side * 18, -224, bx + side * 8, -210, bx - side * 6, -200);
        cairo_close_path(cr);
        SetColor(cr, a2);
        cairo_fill(cr);
      }
      break;
    }
    case Hat::Bubble: {
      // A glass helmet: a faint fill and a bright rim, with a shine.
      FillCircle(cr, kHeadCX, kHeadCY, 68, Hex(0xcfe8ff, 0.22));
      cairo_save(cr);
      cairo_set_line_width(cr, 5);
      SetColor(cr, Hex(0xeaf4ff, 0.9));
      cairo_arc(cr, kHeadCX, kHeadCY, 68, 0, 2 * kPi);
      cairo_stroke(cr);
      cairo_set_line_width(cr, 7);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      SetColor(cr, Hex(0xffffff, 0.85));
      // These angles lie in the upper left quarter, and the radius of 54 keeps the shine clear of
      // the rim stroke.
      cairo_arc(cr, kHeadCX, kHeadCY, 54, -2.6, -1.9);
      cairo_stroke(cr);
      cairo_restore(cr);
      FillRoundedRect(cr, kHeadCX - 52, kHeadB - 6, 104, 14, 6, Hex(0xdfe9f5));
      break;
    }
    case Hat::Topknot:
      FillCircle(cr, -10, -196, 13, Hex(s.body));
      FillRoundedRect(cr, -20, -190, 20, 7, 3, a);
      break;
    case Hat::Jester:
      for (int side = 0; side < 2; ++side) {
        double dir = side == 0 ? -1 : 1;
        cairo_new_path(cr);
        // The two horns of the cap share the centre line: one spans x = -27 to 3 and the other 3
        // to 33. Each ends in a ball of the other horn's colour.
        cairo_move_to(cr, kHeadCX - 30 * (1 - side), -180);
        cairo_curve_to(cr, kHeadCX + dir * 20, -240, kHeadCX + dir * 64, -236, kHeadCX + dir * 76, -200);
        cairo_curve_to(cr, kHeadCX + dir * 48, -214, kHeadCX + dir * 24, -200, kHeadCX + 30 * side, -180);
        cairo_close_path(cr);
        SetColor(cr, side == 0 ? a : a2);
        cairo_fill(cr);
        FillCircle(cr, kHeadCX + dir * 76, -198, 9, side == 0 ? a2 : a);
      }
      FillRoundedRect(cr, kHeadL - 2, -188, kHeadR - kHeadL + 4, 14, 6, a2);
      break;
    case Hat::Helmet: {
      // The whole head is steel; a plume on top.
      HeadShapePath(cr);
      SetColor(cr, Hex(0x8d99ae));
      cairo_fill(cr);
      FillRoundedRect(cr, kHeadL + 8, kHeadT + 8, 30, 20, 10, Hex(0xb7c2d0));
      cairo_new_path(cr);
      cairo_move_to(cr, kHeadCX - 4, kHeadT + 2);
      cairo_curve_to(cr, kHeadCX - 20, -230, kHeadCX - 60, -230, kHeadCX - 78, -196);
      cairo_curve_to(cr, kHeadCX - 54, -212, kHeadCX - 26, -206, kHeadCX + 12, kHeadT + 4);
      cairo_close_path(cr);
      SetColor(cr, a);
      cairo_fill(cr);
      break;
    }
    case Hat::Cowboy:
      FillEllipse(cr, kHeadCX, -176, 82, 12, a2);
      RoundedRectPath(cr, kHeadCX - 38, -224, 76, 52, 18);
      SetColor(cr, a2);
      cairo_fill(cr);
      FillRoundedRect(cr, kHeadCX - 38, -190, 76, 10, 2, Darken(a2, 0.4));
      break;
    case Hat::Wizard: {
      FillEllipse(cr, kHeadCX, -178, 74, 13, a);
      cairo_new_path(cr);
      cairo_move_to(cr, kHeadCX - 44, -180);
      cairo_curve_to(cr, kHeadCX - 20, -230, kHeadCX - 20, -262, kHeadCX - 58, -290);
      cairo_curve_to(cr, kHeadCX + 6, -276, kHeadCX + 28, -230, kHeadCX + 44, -180);
      cairo_close_path(cr);
      SetColor(cr, a);
      cairo_fill(cr);
      SetColor(cr, a2);
      StarPath(cr, kHeadCX + 2, -214, 11, 4.5, 5, 0.2);
      cairo_fill(cr);
      StarPath(cr, kHeadCX - 22, -246, 7, 3, 5, -0.3);
      cairo_fill(cr);
      break;
    }
    case Hat::Flowers: {
      const uint32_t petals[] = {0xff85a1, 0xffd166, 0xbdf6ff, 0xff85a1, 0xffd166};
      for (int i = 0; i < 5; ++i) {
        // The flowers are 20 apart from x = -32 to 48. The sine lifts them by 0, 4.2, 6, 4.2 and 0
        // pixels, so the wreath follows the curve of the head.
        double fx = kHeadL + 12 + i * 20, fy = -184 - std::sin(i * kPi / 4) * 6;
        for (int k = 0; k < 5; ++k) {
          // Five petals stand 72 degrees apart, and the centre is painted after them to cover
          // where they meet.
          double ang = k * 2 * kPi / 5;
          FillCircle(cr, fx + std::cos(ang) * 6, fy + std::sin(ang) * 6, 5.5, Hex(petals[i]));
        }
        FillCircle(cr, fx, fy, 4, Hex(0xfff3b0));
      }
      break;
    }
    case Hat::Antenna:
      FillRoundedRect(cr, kHeadCX - 3, -214, 6, 30, 3, Lighten(Hex(s.body), 0.2));
      // Inner and outer colours differ only in alpha, so the glow fades out without changing hue.
      FillRadialGlow(cr, kHeadCX, -218, 22, Hex(s.accent2, 0.8), Hex(s.accent2, 0));
      FillCircle(cr, kHeadCX, -218, 9, Hex(s.accent2));
      break;
    case Hat::Antennae:
      cairo_save(cr);
      SetColor(cr, Hex(s.body));
      cairo_set_line_width(cr, 6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, -12, -184);
      cairo_curve_to(cr, -18, -206, -32, -214, -36, -226);
      cairo_move_to(cr, 24, -184);
      cairo_curve_to(cr, 28, -206, 40, -214, 46, -226);
      cairo_stroke(cr);
      cairo_restore(cr);
      FillCircle(cr, -36, -228, 10, a);
      FillCircle(cr, 46, -228, 10, a);
      break;
    case Hat::Bandana:
      cairo_save(cr);
      HeadShapePath(cr);
      // The cloth is a plain rectangle wider than the head; clipping gives it the head's rounded
      // top corners.
      cairo_clip(cr);
      cairo_rectangle(cr, kHeadL - 2, kHeadT - 2, kHeadR - kHeadL + 4, 36);
      SetColor(cr, a);
      cairo_fill(cr);
      // Dots are 19 apart from x = -30, and odd ones sit 9 lower, so they form a zigzag.
      for (int i = 0; i < 5; ++i) FillCircle(cr, kHeadL + 14 + i * 19, kHeadT + 14 + (i % 2) * 9, 3.5, kWhite);
      // Drops the clip as well as the colour, so the earring near the head's edge is not cut off.
      cairo_restore(cr);
      FillCircle(cr, kHeadR - 4, -148, 5, Hex(s.accent2));  // the gold earring
      break;
    case Hat::None:
      break;
  }
}

// The paint order carries the design: ears under the head, patches and headband clipped to it,
// then eyes, beak, beard and finally the hat.
void DrawHead(cairo_t* cr, const HeroStyle& s) {
  Color body = Hex(s.body);
  DrawEars(cr, s);
  if (s.hat == Hat::Straw || s.hat == Hat::Cowboy) {
    // A thin chin strap under the wide hats, drawn before the head covers its ends.
  }
  HeadShapePath(cr);
  SetColor(cr, body);
  cairo_fill(cr);
  // A flat shine on the crown of the head.
  cairo_save(cr);
  HeadShapePath(cr);
  // Everything up to the restore is trimmed to the head, so the face patches and headband may be
  // larger than the visible area.
  cairo_clip(cr);
  FillEllipse(cr, kHeadL + 26, kHeadT + 18, 24, 10, WithAlpha(kWhite, 0.08));
  if (s.face == Face::Panda) FillEllipse(cr, 24, -136, 38, 34, Hex(s.belly));
  if (s.face == Face::Beak) FillEllipse(cr, 28, -138, 30, 28, Hex(s.belly));
  if (s.ears == Ears::Monkey) FillEllipse(cr, 28, -134, 28, 30, Hex(s.accent2));
  if (s.band) {
    // Comes after the face patches so the band stays unbroken across them, and starts 2 pixels
    // outside the head so no gap shows at the edge.
    cairo_rectangle(cr, kHeadL - 2, -166, kHeadR - kHeadL + 4, 15);
    SetColor(cr, Hex(s.accent));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // Has to follow the restore: the knot is centred almost on the head's edge, and the clip would
  // cut off its back half.
  if (s.band) FillCircle(cr, kKnot.x, kKnot.y, 9, Darken(Hex(s.accent), 0.12));
  // The helmet covers the whole head, so drawing it after the eyes would hide the visor.
  if (s.hat == Hat::Helmet) DrawHat(cr, s);
  DrawEyes(cr, s);
  if (s.face == Face::Beak) {
    PolygonPath(cr, {{kHeadR - 6, -132}, {kHeadR + 20, -124}, {kHeadR - 6, -116}});
    SetColor(cr, Hex(s.accent));
    cairo_fill(cr);
  }
  if (s.face == Face::Beard) {
    Color beard = s.hat == Hat::Horns ? Hex(0xe07b39) : (s.hat == Hat::Crown ? Hex(0xd9d4c7) : Hex(0xf1f1f1));
    cairo_new_path(cr);
    cairo_move_to(cr, -10, -122);
    // The beard falls below the head's lower edge at y = -100, so the head sprite of a bearded
    // hero reaches down over the chest.
    cairo_curve_to(cr, 0, -106, 40, -106, kHeadR + 4, -124);
    cairo_curve_to(cr, kHeadR + 4, -98, 30, -72, 10, -80);
    cairo_curve_to(cr, -4, -86, -12, -104, -10, -122);
    cairo_close_path(cr);
    SetColor(cr, beard);
    cairo_fill(cr);
  }
  if (s.hat != Hat::Helmet) DrawHat(cr, s);
}

void DrawBandTail(cairo_t* cr, const HeroStyle& s) {
  // Two ribbons streaming back from the knot; scarves stream from the neck instead.
  Color c = Hex(s.accent);
  // Must remain the opposite of HeroBandTailOnHead; otherwise the ribbons would start away from
  // the joint they turn around.
  bool scarf = !s.band && s.hat != Hat::Bandana;
  Joint k = scarf ? kScarfKnot : kKnot;
  cairo_save(cr);
  cairo_translate(cr, k.x, k.y);
  for (int i = 0; i < 2; ++i) {
    // The first ribbon is longer and flatter, the second shorter, hanging 18 pixels lower and
    // darker, so the pair reads as two. Scarf ribbons are wider than headband ones.
    double len = i == 0 ? 52 : 42, drop = i == 0 ? 6 : 24, w = scarf ? 14 : 10;
    cairo_new_path(cr);
    cairo_move_to(cr, 2, -w / 2);
    cairo_curve_to(cr, -len * 0.35, -w / 2 - 6 + drop * 0.2, -len * 0.7, drop * 0.6 - 8, -len, drop - 4);
    cairo_line_to(cr, -len + 6, drop + w * 0.6);
    cairo_curve_to(cr, -len * 0.65, drop * 0.7 + 4, -len * 0.3, w / 2 + 2, 2, w / 2);
    cairo_close_path(cr);
    SetColor(cr, i == 0 ? c : Darken(c, 0.15));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Painted together with the body, not as a part of its own, so neckwear follows the body bone. The
// head slot is drawn later and covers the scarf's upper edge.
void DrawNeck(cairo_t* cr, const HeroStyle& s) {
  if (s.neck == Neck::Scarf) {
    FillRoundedRect(cr, -34, -110, 70, 16, 8, Hex(s.accent));
  } else if (s.neck == Neck::Kerchief) {
    PolygonPath(cr, {{-10, -106}, {34, -106}, {14, -82}});
    SetColor(cr, Hex(s.accent));
    cairo_fill(cr);
  }
}

void DrawArm(cairo_t* cr, const HeroStyle& s) {
  // Slightly lighter than the torso, since the arm hangs in front of it and would vanish in the
  // same colour.
  Color c = Lighten(Hex(s.body), 0.07);
  // Starts 6 pixels above the shoulder joint and ends 2 below the hand's centre, so the round hand
  // covers the lower end.
  RoundedRectPath(cr, kShoulder.x - 8, kShoulder.y - 6, 16, kHand.y - kShoulder.y + 8, 8);
  SetColor(cr, c);
  cairo_fill(cr);
  FillCircle(cr, kHand.x, kHand.y, 9.5, c);
}

void DrawTail(cairo_t* cr, const HeroStyle& s) {
  Joint j = HeroPartJoint(1, HeroPart::Tail);
  Color c = Hex(s.body);
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, c);
  switch (s.tail) {
    case Tail::Cat:
      cairo_set_line_width(cr, 11);
      // The tail begins at x = -26, inside the torso whose back edge is at -32, so the joint stays
      // hidden as the tail swings.
      cairo_move_to(cr, j.x + 4, j.y);
      cairo_curve_to(cr, j.x - 30, j.y + 4, j.x - 40, j.y - 30, j.x - 22, j.y - 56);
      cairo_stroke(cr);
      break;
    case Tail::Thin:
      SetColor(cr, Hex(s.accent2));
      cairo_set_line_width(cr, 5);
      cairo_move_to(cr, j.x + 4, j.y);
      cairo_curve_to(cr, j.x - 40, j.y + 20, j.x - 60, j.y - 10, j.x - 46, j.y - 40);
      cairo_stroke(cr);
      break;
    case Tail::Curl:
      cairo_set_line_width(cr, 9);
      cairo_move_to(cr, j.x + 4, j.y);
      cairo_curve_to(cr, j.x - 40, j.y + 6, j.x - 52, j.y - 40, j.x - 30, j.y - 46);
      cairo_curve_to(cr, j.x - 14, j.y - 50, j.x - 14, j.y - 30, j.x - 26, j.y - 30);
      cairo_stroke(cr);
      break;
    case Tail::Fox: {
      cairo_new_path(cr);
      cairo_move_to(cr, j.x + 6, j.y - 6);
      cairo_curve_to(cr, j.x - 20, j.y + 20, j.x - 70, j.y + 6, j.x - 74, j.y - 40);
      cairo_curve_to(cr, j.x - 50, j.y - 34, j.x - 20, j.y - 26, j.x + 6, j.y - 18);
      cairo_close_path(cr);
      cairo_fill(cr);
      FillEllipse(cr, j.x - 66, j.y - 30, 12, 13, Hex(0xfff3e0));
      break;
    }
    case Tail::Spikes: {
      cairo_new_path(cr);
      cairo_move_to(cr, j.x + 8, j.y - 12);
      cairo_curve_to(cr, j.x - 30, j.y - 10, j.x - 56, j.y + 6, j.x - 78, j.y + 30);
      cairo_curve_to(cr, j.x - 48, j.y + 22, j.x - 20, j.y + 16, j.x + 8, j.y + 16);
      cairo_close_path(cr);
      cairo_fill(cr);
      SetColor(cr, Hex(s.accent));
      for (int i = 0; i < 3; ++i) {
        double t = 0.2 + i * 0.25;
        // Follows the tail's upper edge: t = 0.2, 0.45 and 0.7 put the spikes 14, 31.5 and 49
        // pixels behind the joint, each lower than the one before because of the squared term.
        double x = j.x - 70 * t, y = j.y - 10 + 28 * t * t;
        PolygonPath(cr, {{x + 8, y - 2}, {x - 2, y - 16}, {x - 8, y + 4}});
        cairo_fill(cr);
      }
      break;
    }
    case Tail::Stub:
      // The bear has a belly colour and uses it here; the bunny has none and falls back to
      // accent2.
      FillCircle(cr, j.x - 4, j.y, 11, s.belly ? Hex(s.belly) : Hex(s.accent2));
      break;
    case Tail::None:
      break;
  }
  cairo_restore(cr);
}

void DrawCape(cairo_t* cr, const HeroStyle& s) {
  Joint j = HeroPartJoint(1, HeroPart::Cape);
  // A long cape ends 12 pixels above the ground and a short one just above the hip. Capeless
  // heroes are filtered out by HeroHasPart; here None would be drawn as a short cape.
  double bottom = s.cape == Cape::Long ? -12 : -46;
  cairo_new_path(cr);
  cairo_move_to(cr, j.x + 14, j.y - 4);
  cairo_curve_to(cr, j.x - 30, j.y, j.x - 44, bottom - 30, j.x - 60, bottom);
  cairo_curve_to(cr, j.x - 40, bottom - 8, j.x - 24, bottom + 4, j.x - 8, bottom - 4);
  cairo_line_to(cr, j.x + 10, j.y + 20);
  cairo_close_path(cr);
  SetColor(cr, Hex(s.accent));
  cairo_fill(cr);
}

void DrawWings(cairo_t* cr, const HeroStyle& s) {
  Joint j = HeroPartJoint(1, HeroPart::Wings);
  Color c = WithAlpha(Hex(s.accent2), 0.75);
  cairo_save(cr);
  cairo_translate(cr, j.x, j.y);
  // Both leaves point left, behind the hero. The second starts 6 pixels lower, is smaller and
  // fainter, and lets the first show through where they overlap.
  LeafPath(cr, 0, 0, 86, 70, -kPi * 0.82);
  SetColor(cr, c);
  cairo_fill(cr);
  LeafPath(cr, 0, 6, 62, 44, kPi * 0.86);
  SetColor(cr, WithAlpha(Hex(s.accent2), 0.6));
  cairo_fill(cr);
  cairo_restore(cr);
}

// An invalid hero number throws from Style; a part the hero lacks is not rejected, so check
// HeroHasPart first.
void DrawPart(cairo_t* cr, int hero, HeroPart p) {
  const auto& s = Style(hero);
  switch (p) {
    case HeroPart::Cape: DrawCape(cr, s); break;
    case HeroPart::Wings: DrawWings(cr, s); break;
    case HeroPart::Tail: DrawTail(cr, s); break;
    case HeroPart::BandTail: DrawBandTail(cr, s); break;
    case HeroPart::LegBack: DrawLeg(cr, s, false); break;
    case HeroPart::LegFront: DrawLeg(cr, s, true); break;
    case HeroPart::Body:
      DrawBody(cr, s);
      DrawNeck(cr, s);
      break;
    case HeroPart::Head: DrawHead(cr, s); break;
    case HeroPart::Arm: DrawArm(cr, s); break;
    case HeroPart::Count: break;
  }
}

// Records a part's drawing to learn its ink bounds.
struct RecordedPart {
  // Owned by this object and released in the destructor, so a RecordedPart has to live until the
  // last drawing that uses the surface as its source.
  cairo_surface_t* rec = nullptr;
  double x = 0, y = 0, w = 0, h = 0;
  RecordedPart() = default;
  // A copy would own the same surface and destroy it a second time.
  RecordedPart(const RecordedPart&) = delete;
  RecordedPart& operator=(const RecordedPart&) = delete;
  ~RecordedPart() {
    if (rec) cairo_surface_destroy(rec);
  }
};

void Record(int hero, HeroPart p, RecordedPart& out) {
  // Null extents make the recording unbounded, so parts with negative coordinates, which is most
  // of the figure, are captured without knowing their size beforehand.
  out.rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  {
    cairo_t* cr = cairo_create(out.rec);
    DrawPart(cr, hero, p);
    cairo_destroy(cr);
  }
  // Gives the box that was really painted, in figure space; x and y are therefore usually
  // negative.
  cairo_recording_surface_ink_extents(out.rec, &out.x, &out.y, &out.w, &out.h);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Sprites
// ---------------------------------------------------------------------------
void DrawHeroAt(cairo_t* cr, int hero, double x, double y, double scale) {
  // The point (x, y) receives the figure's origin on the ground between the feet, not a corner of
  // the hero.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  // Later enum values cover earlier ones, so the order of HeroPart doubles as the paint order of
  // the assembled hero.
  for (int p = 0; p < static_cast<int>(HeroPart::Count); ++p) {
    auto part = static_cast<HeroPart>(p);
    if (HeroHasPart(hero, part)) DrawPart(cr, hero, part);
  }
  cairo_restore(cr);
}

std::vector<SpriteImage> DrawHeroFigureSprites(std::vector<HeroPartSprite>* layout) {
  struct Job {
    int hero;
    HeroPart part;
  };
  // The list is built before the parallel part so each job has a fixed index. The result order
  // then depends on hero and part alone, not on which thread finishes first.
  std::vector<Job> jobs;
  for (int h = 1; h <= kHeroCount; ++h) {
    for (int p = 0; p < static_cast<int>(HeroPart::Count); ++p) {
      if (HeroHasPart(h, static_cast<HeroPart>(p))) jobs.push_back({h, static_cast<HeroPart>(p)});
    }
  }
  // Both vectors get their full size up front; workers write only their own element and nothing is
  // reallocated, so no lock is needed.
  std::vector<SpriteImage> out(jobs.size());
  std::vector<HeroPartSprite> info(jobs.size());
  ParallelFor(jobs.size(), [&](size_t i) {
    RecordedPart rp;
    Record(jobs[i].hero, jobs[i].part, rp);
    // One pixel of clear margin keeps the anti-aliased edge inside the sprite.
    double ox = std::floor(rp.x) - 1, oy = std::floor(rp.y) - 1;
    // Ink from x = -31.4 to 31.5 gives ox = -33 and a width of 32 + 33 + 1 = 66.
    int w = static_cast<int>(std::ceil(rp.x + rp.w) - ox) + 1;
    int h = static_cast<int>(std::ceil(rp.y + rp.h) - oy) + 1;
    // The same name goes into the layout, and the skeleton writes it as the attachment's region,
    // so the two have to match exactly.
    std::string name = "juese_" + std::to_string(jobs[i].hero) + "/" + HeroPartName(jobs[i].part);
    out[i] = MakeSprite(name, w, h, [&](cairo_t* cr) {
      // Shifts the recording so that figure point (ox, oy) lands on the sprite's top left pixel.
      cairo_set_source_surface(cr, rp.rec, -ox, -oy);
      cairo_paint(cr);
    });
    Joint j = HeroPartJoint(jobs[i].hero, jobs[i].part);
    // Body example with origin (-33, -107) and size 66 x 70: the joint (0, -44) gives a pivot of
    // 33 / 66 = 0.5 across and 1 - 63 / 70 = 0.1 up.
    out[i].pivotX = (j.x - ox) / w;
    out[i].pivotY = 1.0 - (j.y - oy) / h;  // the engine's pivot counts up from the bottom
    info[i] = {jobs[i].hero, jobs[i].part, name, ox, oy, w, h};
  });
  // Pass null when only the pictures are wanted. Entry i of the layout describes sprite i of the
  // result.
  if (layout) *layout = std::move(info);
  return out;
}

std::vector<SpriteImage> DrawHeroIcons() {
  std::vector<SpriteImage> out(kHeroCount);
  ParallelFor(out.size(), [&](size_t i) {
    int hero = static_cast<int>(i) + 1;
    out[i] = MakeSprite("juese_" + std::to_string(hero), 300, 300, [&](cairo_t* cr) {
      // Centre the hero's ink in the picture, feet on a soft ground shadow.
      RecordedPart all;
      all.rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
      {
        cairo_t* rc = cairo_create(all.rec);
        // Recorded at scale 1 so the ink can be measured first; the size in the picture follows
        // from it.
        DrawHeroAt(rc, hero, 0, 0, 1);
        cairo_destroy(rc);
      }
      cairo_recording_surface_ink_extents(all.rec, &all.x, &all.y, &all.w, &all.h);
      // The ink has to fit 250 x 262. At 100 x 240 the height decides with 262 / 240 = 1.09; at
      // 100 x 200 the result of 1.31 is cut to 1.3 below, so small heroes are not blown up.
      double scale = std::min(250.0 / all.w, 262.0 / all.h);
      scale = std::min(scale, 1.3);
      double cx = 150 - (all.x + all.w / 2) * scale;
      // This is where figure y = 0 lands once the ink is centred vertically. Ink from -190 to 0 at
      // scale 1.3 gives 150 + 123.5 = 273.5.
      double feet = 150 + (all.h * scale) / 2 - (all.y + all.h) * scale;
      // Drawn before the transform and the hero, so its position is in picture pixels and the feet
      // cover it.
      FillEllipse(cr, 150, feet + 2, 62 * scale, 9 * scale, Hex(0x000000, 0.18));
      cairo_translate(cr, cx, feet);
      cairo_scale(cr, scale, scale);
      cairo_set_source_surface(cr, all.rec, 0, 0);
      cairo_paint(cr);
    });
  });
  return out;
}

}  // namespace ContentTool
