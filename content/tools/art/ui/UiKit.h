// The UI kit of the main atlas: button faces and the flat icons drawn on them.
// Buttons are white or brightly coloured faces with a darker "lip" under them
// and a soft drop shadow; icons are single-colour shapes with one accent.
#pragma once
#include "content/tools/art/Draw.h"

namespace ContentTool {

namespace Ui {
// Palette shared by every button and panel.
inline Color Ink() { return Hex(0x2b2f3a); }        // icon and text colour on white faces
inline Color Face() { return Hex(0xffffff); }
inline Color Lip() { return Hex(0xd3d9e3); }
inline Color Coral() { return Hex(0xff6b4a); }
inline Color CoralLip() { return Hex(0xd94a2d); }
inline Color Green() { return Hex(0x3bb273); }
inline Color GreenLip() { return Hex(0x2a8a57); }
inline Color Orange() { return Hex(0xffa62b); }
inline Color OrangeLip() { return Hex(0xd9801a); }
inline Color Blue() { return Hex(0x3a86ff); }
inline Color BlueLip() { return Hex(0x2a64c4); }
inline Color CherryRed() { return Hex(0xe63946); }
}  // namespace Ui

// A rounded face of w x h (lip included) with a soft shadow; returns the face's
// height without the lip, so icons can be centred on it.
double ButtonFace(cairo_t* cr, double x, double y, double w, double h, double radius, Color face, Color lip);
// A round face filling a d x d box.
double RoundFace(cairo_t* cr, double x, double y, double d, Color face, Color lip);

// Icons, centred on (cx, cy) and fitting an s x s box.
void IconPlay(cairo_t* cr, double cx, double cy, double s, Color c);
void IconCherry(cairo_t* cr, double cx, double cy, double s);
void IconQuestion(cairo_t* cr, double cx, double cy, double s, Color c);
void IconSpeaker(cairo_t* cr, double cx, double cy, double s, Color c, bool on);
void IconShield(cairo_t* cr, double cx, double cy, double s, Color c);
void IconHouse(cairo_t* cr, double cx, double cy, double s, Color c);
void IconRestart(cairo_t* cr, double cx, double cy, double s, Color c);
void IconStar(cairo_t* cr, double cx, double cy, double s, Color c);
void IconPodium(cairo_t* cr, double cx, double cy, double s, Color c);
void IconShare(cairo_t* cr, double cx, double cy, double s, Color c);
void IconFilm(cairo_t* cr, double cx, double cy, double s, Color c);
void IconHeroHead(cairo_t* cr, double cx, double cy, double s, Color body, Color band);
void IconWatermelonSlice(cairo_t* cr, double cx, double cy, double s);
void IconLock(cairo_t* cr, double cx, double cy, double s, Color c);
void IconClose(cairo_t* cr, double cx, double cy, double s, Color c);
void IconStickBridge(cairo_t* cr, double cx, double cy, double s, Color c);
void IconBlade(cairo_t* cr, double cx, double cy, double s, Color c);

// Game objects shared by icons and play sprites.
void DrawCherryPair(cairo_t* cr, double cx, double cy, double s);
void DrawWatermelon(cairo_t* cr, double cx, double cy, double rx, double ry);

}  // namespace ContentTool
