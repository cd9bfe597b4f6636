// GameMainAtlas, part 1: the logo, buttons, panels and shop art. The play art
// (platforms, stick, cherry, watermelon, effects, badges) is in PlayArt.cpp.
#include "content/tools/art/MainAtlas.h"

#include <cmath>
#include <functional>

#include "content/tools/art/Heroes.h"
#include "content/tools/art/PlayArt.h"
#include "content/tools/art/ui/UiKit.h"
#include "content/tools/core/Parallel.h"

namespace ContentTool {

namespace {
// Builds the atlas's sprite list from a table of recipes, each holding a name, a canvas size, a
// drawing callback and optional border margins. Three helpers wrap a button face and an icon
// callback into a recipe, while one-off pictures are written inline. DrawMainAtlasSprites fills
// the table first, renders it through ParallelFor, then appends the sprites of DrawPlaySprites and
// DrawHeroIcons. The callbacks run only in that render step, after the helpers have returned, so
// they must own copies of whatever they use.
constexpr double kPi = 3.14159265358979323846;

struct Recipe {
  // Kept as a bare pointer, so it has to outlive the recipe; the string literals passed here do.
  const char* name;
  int w, h;
  std::function<void(cairo_t*)> draw;
  // Stays all zero for recipes that give no margins. Where margins are given, they exceed the
  // corner radius, so the rounded corners of a panel keep their shape when its middle stretches.
  std::array<int, 4> border{0, 0, 0, 0};
};

// A white squircle button with an icon in the middle.
Recipe SideButton(const char* name, std::function<void(cairo_t*, double, double, double)> icon) {
  // The icon callback is captured by value because the parameter is gone by the time the recipe is
  // drawn. The face leaves 6 px free at each side, 4 above and 8 below.
  return {name, 160, 168, [icon](cairo_t* cr) {
            double faceH = ButtonFace(cr, 6, 4, 148, 156, 44, Ui::Face(), Ui::Lip());
            // Centres the icon on the height ButtonFace returns, not on the canvas, so it follows
            // the face if the lip changes.
            icon(cr, 80, 4 + faceH / 2, 84);
          }};
}

// A round coloured button with an icon.
Recipe RoundButton(const char* name, int d, Color face, Color lip,
                   std::function<void(cairo_t*, double, double, double)> icon) {
  // The canvas grows with the diameter: d = 330 gives 342 x 342, with the icon centred at x = 171
  // and sized 165.
  return {name, d + 12, d + 12, [=](cairo_t* cr) {
            double faceH = RoundFace(cr, 6, 4, d, face, lip);
            icon(cr, 6 + d / 2.0, 4 + faceH / 2, d * 0.5);
          }};
}

// A pill with an icon at its left; the label is the game's text on top of it.
Recipe PillButton(const char* name, Color face, Color lip, std::function<void(cairo_t*, double, double, double)> icon) {
  return {name, 470, 160, [=](cairo_t* cr) {
            double faceH = ButtonFace(cr, 6, 4, 458, 150, 66, face, lip);
            // A translucent disc behind the icon, sized from the face height so that it keeps a 14
            // px rim above and below. With a face 130 high, its centre would be (75, 69) and its
            // radius 51.
            FillCircle(cr, 4 + faceH / 2 + 6, 4 + faceH / 2, faceH / 2 - 14, Hex(0xffffff, 0.22));
            icon(cr, 4 + faceH / 2 + 6, 4 + faceH / 2, 72);
          }};
}

}  // namespace

// Positions and text sizes are fractions of w and h, so the logo scales with its canvas; only the
// small corner radii are fixed pixels. Text size depends on h alone, so a narrower w does not
// shrink the letters.
void DrawLogo(cairo_t* cr, double w, double h) {
  // Two lines, "GAP" over "STRIDE", a stick bridging under the first line with
  // the hero striding across it. White letters, dark outline, soft shadow:
  // readable on every theme.
  const Color outline = Hex(0x1f2233), fillTop = Hex(0xffffff), fillBottom = Hex(0xffe6bf);
  double cx = w / 2;
  TextStyle big{FontId::Display, h * 0.46, fillTop, outline, h * 0.03, Hex(0x000000, 0.28), h * 0.025, fillBottom};
  // Copied before the size changes, so both lines share the same colours, outline and shadow
  // settings.
  TextStyle small = big;
  small.size = h * 0.33;
  // Platforms and the bridge, behind the letters' lower edge.
  double bridgeY = h * 0.53;
  // The platforms' inner edges lie 0.34 w either side of the centre, exactly where the bridge
  // begins and ends. At w = 960 the bridge runs from 153.6 to 806.4. Change these fractions
  // together or a gap opens.
  FillRoundedRect(cr, cx - w * 0.46, bridgeY, w * 0.12, h * 0.09, 6, outline);
  FillRoundedRect(cr, cx + w * 0.34, bridgeY, w * 0.12, h * 0.09, 6, outline);
  // Centred on the right platform: 0.385 + 0.015 equals 0.34 + 0.06.
  FillRoundedRect(cr, cx + w * 0.385, bridgeY, w * 0.03, h * 0.022, 3, Ui::CherryRed());
  FillRoundedRect(cr, cx - w * 0.34, bridgeY - h * 0.005, w * 0.68, h * 0.025, 4, Hex(0x3a2e28));
  DrawText(cr, "GAP", cx, h * 0.47, TextAlign::Center, big);
  DrawText(cr, "STRIDE", cx, h * 0.93, TextAlign::Center, small);
  // Drawn last, so the hero stands in front of the letters. At h = 470 the scale is about 0.79,
  // which makes a 190 px hero about 150 px tall; his feet are at x = 768, still on the bridge.
  DrawHeroAt(cr, 1, cx + w * 0.3, bridgeY, h * 0.0016 * 1.05);
}

std::vector<SpriteImage> DrawMainAtlasSprites() {
  std::vector<Recipe> r;
  // The size is given twice, once for the canvas and once for DrawLogo; keep the two equal or the
  // logo no longer fits its sprite.
  r.push_back({"stick1", 960, 470, [](cairo_t* cr) { DrawLogo(cr, 960, 470); }});

  // Home screen.
  r.push_back(RoundButton("btn_play", 330, Ui::Coral(), Ui::CoralLip(),
                          [](cairo_t* cr, double x, double y, double s) { IconPlay(cr, x + s * 0.06, y, s * 0.95, Ui::Face()); }));
  r.push_back({"btn_cut", 420, 170, [](cairo_t* cr) {
                 double faceH = ButtonFace(cr, 6, 4, 408, 160, 72, Ui::Green(), Ui::GreenLip());
                 double cy = 4 + faceH / 2;
                 FillCircle(cr, 120, cy + 4, 58, Hex(0xffffff, 0.2));
                 DrawWatermelon(cr, 120, cy + 4, 52, 46);
                 IconBlade(cr, 280, cy, 120, Hex(0xeef3f8));
                 // Slash marks across the melon.
                 cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                 SetColor(cr, Hex(0xffffff, 0.9));
                 cairo_set_line_width(cr, 7);
                 cairo_move_to(cr, 70, cy + 40);
                 cairo_line_to(cr, 180, cy - 36);
                 cairo_stroke(cr);
               }});
  r.push_back({"icon_new", 130, 130, [](cairo_t* cr) {
                 StarPath(cr, 65, 65, 62, 48, 14, 0);
                 SetColor(cr, Ui::CherryRed());
                 cairo_fill(cr);
               }});
  r.push_back({"text_new", 130, 60, [](cairo_t* cr) {
                 DrawText(cr, "NEW", 65, 48, TextAlign::Center,
                          {FontId::Display, 46, Hex(0xffffff), Hex(0xa8151f), 4});
               }});
  r.push_back({"badge_new", 140, 140, [](cairo_t* cr) {
                 StarPath(cr, 70, 70, 66, 52, 14, 0);
                 SetColor(cr, Ui::CherryRed());
                 cairo_fill(cr);
                 cairo_save(cr);
                 // Moving the origin to the star's centre first makes the tilt turn about that
                 // point. A negative angle turns counterclockwise with y down, here by about 14
                 // degrees.
                 cairo_translate(cr, 70, 70);
                 cairo_rotate(cr, -0.25);
                 DrawText(cr, "NEW", 0, 15, TextAlign::Center, {FontId::Display, 40, Hex(0xffffff)});
                 cairo_restore(cr);
               }});
  r.push_back(SideButton("btn_hero_shop", [](cairo_t* cr, double x, double y, double s) {
    IconHeroHead(cr, x + 4, y, s * 1.05, Ui::Ink(), Ui::CherryRed());
  }));
  r.push_back(SideButton("btn_cherry_shop", [](cairo_t* cr, double x, double y, double s) { IconCherry(cr, x, y, s); }));
  r.push_back(SideButton("btn_guide", [](cairo_t* cr, double x, double y, double s) { IconQuestion(cr, x, y, s, Ui::Ink()); }));
  r.push_back(SideButton("yinxiaokai", [](cairo_t* cr, double x, double y, double s) {
    IconSpeaker(cr, x, y, s, Ui::Ink(), true);
  }));
  r.push_back(SideButton("yinxiaoguan", [](cairo_t* cr, double x, double y, double s) {
    IconSpeaker(cr, x, y, s, Hex(0x8a90a0), false);
  }));
  r.push_back({"btn_privacy", 120, 126, [](cairo_t* cr) {
                 double faceH = ButtonFace(cr, 6, 4, 108, 116, 34, Hex(0xffffff, 0.92), Ui::Lip());
                 IconShield(cr, 60, 4 + faceH / 2, 64, Ui::Blue());
               }});
  r.push_back({"btn_guide_classic", 210, 218, [](cairo_t* cr) {
                 double faceH = ButtonFace(cr, 6, 4, 198, 206, 50, Ui::Face(), Ui::Lip());
                 IconStickBridge(cr, 105, 4 + faceH / 2, 130, Ui::Ink());
               }});
  r.push_back({"btn_guide_cut", 210, 218, [](cairo_t* cr) {
                 double faceH = ButtonFace(cr, 6, 4, 198, 206, 50, Ui::Face(), Ui::Lip());
                 double cy = 4 + faceH / 2;
                 // The melon sits low and left of the face's centre and the blade high and right,
                 // drawn second so that it overlaps the melon.
                 DrawWatermelon(cr, 92, cy + 16, 50, 44);
                 IconBlade(cr, 132, cy - 24, 96, Ui::Ink());
               }});

  // Panels and masks, nine-sliced.
  r.push_back({"panel", 128, 128, [](cairo_t* cr) { FillRoundedRect(cr, 0, 0, 128, 128, 48, Hex(0xffffff)); },
               {52, 52, 52, 52}});
  r.push_back({"panel_tinted", 128, 128, [](cairo_t* cr) {
                 FillRoundedRect(cr, 0, 0, 128, 128, 48, Hex(0xf3efe6));
               }, {52, 52, 52, 52}});
  r.push_back({"panel_dark", 96, 96, [](cairo_t* cr) { FillRoundedRect(cr, 0, 0, 96, 96, 36, Hex(0x14151c, 0.55)); },
               {40, 40, 40, 40}});
  r.push_back({"panel_header", 160, 120, [](cairo_t* cr) {
                 // A ribbon-like title band: coral with a darker lip.
                 FillRoundedRect(cr, 0, 10, 160, 110, 40, Ui::CoralLip());
                 // Ends 16 px above the lip's bottom edge, which leaves that strip of darker
                 // colour showing.
                 FillRoundedRect(cr, 0, 0, 160, 104, 40, Ui::Coral());
               }, {60, 50, 60, 50}});
  r.push_back({"white", 16, 16, [](cairo_t* cr) {
                 SetColor(cr, Hex(0xffffff));
                 cairo_paint(cr);
               }, {6, 6, 6, 6}});
  // Fades from 75% black at the top to clear at the bottom. Every column is alike, so it can be
  // stretched sideways without a visible change.
  r.push_back({"mask_fade", 32, 256, [](cairo_t* cr) {
                 FillVerticalGradient(cr, 0, 0, 32, 256, {{0, Hex(0x000000, 0.75)}, {1, Hex(0x000000, 0)}});
               }});

  // Fail screen.
  r.push_back(RoundButton("btn_restart", 240, Ui::Green(), Ui::GreenLip(),
                          [](cairo_t* cr, double x, double y, double s) { IconRestart(cr, x, y, s * 1.1, Ui::Face()); }));
  r.push_back(SideButton("btn_home", [](cairo_t* cr, double x, double y, double s) { IconHouse(cr, x, y, s, Ui::Ink()); }));
  r.push_back(SideButton("btn_rate", [](cairo_t* cr, double x, double y, double s) {
    IconStar(cr, x, y, s, Hex(0xffc53d));
  }));
  r.push_back(SideButton("btn_leaderboard", [](cairo_t* cr, double x, double y, double s) {
    IconPodium(cr, x, y, s, Ui::Blue());
  }));
  r.push_back(SideButton("btn_share", [](cairo_t* cr, double x, double y, double s) { IconShare(cr, x, y, s, Ui::Ink()); }));
  r.push_back(PillButton("btn_video", Ui::Orange(), Ui::OrangeLip(),
                         [](cairo_t* cr, double x, double y, double s) { IconFilm(cr, x, y, s, Ui::Face()); }));
  r.push_back(PillButton("btn_share_wide", Ui::Blue(), Ui::BlueLip(),
                         [](cairo_t* cr, double x, double y, double s) { IconShare(cr, x, y, s * 0.9, Ui::Face()); }));
  r.push_back(PillButton("btn_pill_green", Ui::Green(), Ui::GreenLip(),
                         [](cairo_t* cr, double x, double y, double s) { IconPlay(cr, x + 4, y, s * 0.7, Ui::Face()); }));
  r.push_back({"badge_reward", 280, 280, [](cairo_t* cr) {
                 // Sun-ray burst behind a big cherry pair: the +20 reward.
                 cairo_save(cr);
                 cairo_translate(cr, 140, 140);
                 for (int i = 0; i < 12; ++i) {
                   // Rotations add up, so each pass draws the same triangle 30 degrees further on,
                   // and twelve passes close the circle. A ray spans about 15 degrees, leaving
                   // equal gaps between rays, and its outer corners reach about 137 px, inside the
                   // 140 px half-canvas.
                   cairo_rotate(cr, kPi / 6);
                   PolygonPath(cr, {{0, 0}, {-18, -136}, {18, -136}});
                   SetColor(cr, Hex(0xffd166, 0.55));
                   cairo_fill(cr);
                 }
                 // Undoes the shifted origin, since the glow and cherries below use canvas
                 // coordinates again.
                 cairo_restore(cr);
                 FillRadialGlow(cr, 140, 140, 110, Hex(0xfff3c4, 0.95), Hex(0xfff3c4, 0));
                 DrawCherryPair(cr, 140, 140, 150);
               }});

  // Shops.
  r.push_back({"jiagediban", 480, 480, [](cairo_t* cr) {
                 // A hero not owned yet: a cool slate card with a dim silhouette slot.
                 ButtonFace(cr, 8, 6, 464, 466, 56, Hex(0x4a5368), Hex(0x353c4d));
                 FillRoundedRect(cr, 40, 36, 400, 300, 40, Hex(0x3c4457));
                 // Centred in the recessed slot: 40 + 400 / 2 = 240 and 36 + 300 / 2 = 186.
                 IconLock(cr, 240, 186, 130, Hex(0x5d6780));
               }});
  r.push_back({"jiagediban-1", 480, 480, [](cairo_t* cr) {
                 // An owned hero: a warm card with a light spot behind the hero.
                 ButtonFace(cr, 8, 6, 464, 466, 56, Hex(0xfff6e6), Hex(0xe8cfa8));
                 FillRadialGlow(cr, 240, 210, 210, Hex(0xffe3ae, 0.9), Hex(0xffe3ae, 0));
                 FillEllipse(cr, 240, 372, 130, 18, Hex(0xe3c594));
               }});
  r.push_back({"icon_cherry", 80, 80, [](cairo_t* cr) { DrawCherryPair(cr, 40, 42, 72); }});
  r.push_back({"icon_cherry_big", 240, 240, [](cairo_t* cr) {
                 FillRadialGlow(cr, 120, 120, 118, Hex(0xffffff, 0.7), Hex(0xffffff, 0));
                 DrawCherryPair(cr, 120, 124, 190);
               }});
  r.push_back(RoundButton("btn_close", 104, Ui::CherryRed(), Hex(0xa8151f),
                          [](cairo_t* cr, double x, double y, double s) { IconClose(cr, x, y, s * 1.1, Ui::Face()); }));
  r.push_back({"toggle_on", 220, 120, [](cairo_t* cr) {
                 // A radius of half the height gives the track fully round ends.
                 FillRoundedRect(cr, 4, 10, 212, 100, 50, Ui::Green());
                 // The knob mirrors the one in toggle_off (220 - 164 = 56), and both tracks match
                 // in size, so swapping the sprites moves only the knob and its mark.
                 FillCircle(cr, 164, 60, 42, Hex(0xffffff));
                 cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                 SetColor(cr, Hex(0xffffff));
                 cairo_set_line_width(cr, 10);
                 cairo_move_to(cr, 44, 60);
                 cairo_line_to(cr, 62, 78);
                 cairo_line_to(cr, 92, 44);
                 cairo_stroke(cr);
               }});
  r.push_back({"toggle_off", 220, 120, [](cairo_t* cr) {
                 FillRoundedRect(cr, 4, 10, 212, 100, 50, Hex(0xb5bcc9));
                 FillCircle(cr, 56, 60, 42, Hex(0xffffff));
                 IconClose(cr, 162, 60, 60, Hex(0xffffff));
               }});

  // Sized up front so that each task writes only its own slot. The order then follows the recipe
  // table, whichever task ends first, and no lock is needed. Drawing callbacks must not change
  // shared state, as they may run at the same time.
  std::vector<SpriteImage> out(r.size());
  ParallelFor(r.size(), [&](size_t i) {
    out[i] = MakeSprite(r[i].name, r[i].w, r[i].h, r[i].draw);
    // Set after MakeSprite, which is not given the margins and whose result replaces the whole
    // slot.
    out[i].border = r[i].border;
  });
  // Appending has to wait until ParallelFor is done, because growing the vector can move the slots
  // the tasks write to. Moving from each element is fine, as the returned list is dropped after
  // the loop.
  for (auto& s : DrawPlaySprites()) out.push_back(std::move(s));
  for (auto& s : DrawHeroIcons()) out.push_back(std::move(s));
  return out;
}

}  // namespace ContentTool
