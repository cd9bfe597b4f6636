/*
 * Converts the layout of the drawn hero parts into the figure JSON and renders sample poses from
 * that JSON. HeroFigureJson places the bones first, because hand bones and skin attachments are
 * stored relative to them, then adds slots, skins and the keyframe timelines collected by Anim.
 * The parts' joints are y down while the JSON is y up, so y differences change sign on the way in.
 * WriteHeroPosePreview parses the finished text again and hands it to DrawPose, which chains the
 * bone transforms and paints each slot's sprite.
 */
#include "content/tools/art/HeroSkeleton.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <stdexcept>

namespace ContentTool {

namespace {
using Json = nlohmann::ordered_json;
constexpr double kPi = 3.14159265358979323846;

// A parent must stand earlier in the list than its children: HeroFigureJson looks it up in a map
// it is still filling, and DrawPose chains matrices in the same order. A null parent marks the
// root.
struct BoneDef {
  const char* name;
  const char* parent;
  Joint world;  // figure space (y down) of the bone's origin in the rest pose
};

// Bone origins come from the parts' joints, so the drawing and the skeleton agree.
std::vector<BoneDef> Bones() {
  // Hero 1 can stand for the others because only the BandTail joint depends on the hero. Hero 1
  // wears a headband, so that joint is the knot on the head.
  auto j = [](HeroPart p) { return HeroPartJoint(1, p); };
  return {
      {"root", nullptr, {0, 0}},
      {"hip", "root", j(HeroPart::Body)},
      {"body", "hip", j(HeroPart::Body)},
      {"head", "body", j(HeroPart::Head)},
      {"band_tail", "head", j(HeroPart::BandTail)},
      {"scarf_tail", "body", HeroPartJoint(2, HeroPart::BandTail)},  // hero 2 wears a scarf
      {"arm", "body", j(HeroPart::Arm)},
      {"leg_l", "hip", j(HeroPart::LegBack)},
      {"leg_r", "hip", j(HeroPart::LegFront)},
      {"tail", "hip", j(HeroPart::Tail)},
      {"cape", "body", j(HeroPart::Cape)},
      {"wings", "body", j(HeroPart::Wings)},
  };
}

// Draw order, back to front, and the bone each slot rides on.
const std::vector<std::pair<const char*, const char*>> kSlots = {
    {"cape", "cape"},   {"wings", "wings"}, {"tail", "tail"}, {"band_tail", "band_tail"}, {"scarf_tail", "scarf_tail"},
    {"leg_l", "leg_l"}, {"leg_r", "leg_r"}, {"body", "body"}, {"head", "head"},           {"arm", "arm"},
};

// The ribbons swing with the head on a headband but with the body on a scarf, so they have two
// slots: hero 1 gives "band_tail", hero 2 gives "scarf_tail". Other part names must also be slot
// and bone names.
std::string SlotOf(const HeroPartSprite& p) {
  if (p.part == HeroPart::BandTail) return HeroBandTailOnHead(p.hero) ? "band_tail" : "scarf_tail";
  return HeroPartName(p.part);
}

// Both ribbon slots show an attachment called "band_tail"; the slot list and the skins both go
// through here so that their keys agree.
std::string AttachmentOfSlot(const std::string& slot) { return slot == "scarf_tail" ? "band_tail" : slot; }

// ---------------------------------------------------------------------------
// [SECTION] Animation building
// ---------------------------------------------------------------------------
struct Anim {
  // Maps bone name to timeline kind to key array. Setting the same kind twice for one bone
  // replaces the first array.
  Json bones = Json::object();
  double duration = 0;
  void Rotate(const std::string& bone, std::vector<std::pair<double, double>> keys) { Add(bone, "rotate", keys, "angle"); }
  // Offsets add to the bone's rest position with y up, so 2.5 lifts the head and -5 lowers the
  // hip.
  void MoveY(const std::string& bone, std::vector<std::pair<double, double>> keys) {
    Json arr = Json::array();
    for (auto [t, y] : keys) arr.push_back({{"time", t}, {"x", 0}, {"y", y}});
    bones[bone]["translate"] = arr;
    Extend(keys);
  }
  void ScaleY(const std::string& bone, std::vector<std::pair<double, double>> keys) {
    Json arr = Json::array();
    for (auto [t, s] : keys) arr.push_back({{"time", t}, {"x", 1}, {"y", s}});
    bones[bone]["scale"] = arr;
    Extend(keys);
  }
  Json ToJson() const { return {{"duration", duration}, {"bones", bones}}; }

 private:
  void Add(const std::string& bone, const char* kind, const std::vector<std::pair<double, double>>& keys, const char* field) {
    // The json library reads a braced list of pairs that start with a string as an object, so each
    // key becomes an object with "time" and the value field.
    Json arr = Json::array();
    for (auto [t, v] : keys) arr.push_back({{"time", t}, {field, v}});
    bones[bone][kind] = arr;
    Extend(keys);
  }
  // The clip lasts until its latest key, so a key that merely repeats a value still lengthens it.
  void Extend(const std::vector<std::pair<double, double>>& keys) {
    for (auto [t, v] : keys) duration = std::max(duration, t);
  }
};

// A flutter for the soft parts (band tails, scarf, tail, cape) over `period`.
void Flutter(Anim& a, double period, double amount) {
  // Starts and ends at 0 so the loop has no jump. With period 1.2 and amount 10 the angles are 0,
  // 10, -4, 7, 0 at 0, 0.3, 0.6, 0.9 and 1.2.
  a.Rotate("band_tail", {{0, 0}, {period * 0.25, amount}, {period * 0.5, -amount * 0.4}, {period * 0.75, amount * 0.7}, {period, 0}});
  a.Rotate("scarf_tail", {{0, 0}, {period * 0.3, amount * 0.8}, {period * 0.65, -amount * 0.3}, {period, 0}});
  a.Rotate("tail", {{0, 0}, {period * 0.5, amount * 0.6}, {period, 0}});
  a.Rotate("cape", {{0, 0}, {period * 0.5, -amount * 0.3}, {period, 0}});
}

// Each block has its own Anim, so no timeline or duration leaks into the next clip. The keys of
// `out` must match HeroAnimationNames().
Json Animations() {
  Json out = Json::object();
  {
    Anim a;  // breathing
    // Children inherit the stretch in DrawPose: with the head lifted 2.5, its origin sits (56 +
    // 2.5) * 1.035 = 60.5 above the hip instead of 56.
    a.ScaleY("body", {{0, 1}, {0.6, 1.035}, {1.2, 1}});
    a.MoveY("head", {{0, 0}, {0.6, 2.5}, {1.2, 0}});
    a.Rotate("arm", {{0, 0}, {0.6, 4}, {1.2, 0}});
    Flutter(a, 1.2, 10);
    out["1idle"] = a.ToJson();
  }
  {
    Anim a;  // pumping the stick up: crouch and push, arms working
    a.MoveY("hip", {{0, 0}, {0.2, -5}, {0.4, 0}});
    a.Rotate("leg_l", {{0, 0}, {0.2, -8}, {0.4, 0}});
    a.Rotate("leg_r", {{0, 0}, {0.2, 10}, {0.4, 0}});
    a.Rotate("body", {{0, 0}, {0.2, -5}, {0.4, 0}});
    a.Rotate("head", {{0, 0}, {0.2, 4}, {0.4, 0}});
    a.Rotate("arm", {{0, 20}, {0.2, 60}, {0.4, 20}});
    Flutter(a, 0.4, 14);
    out["2elongation"] = a.ToJson();
  }
  {
    Anim a;  // the kick: wind up, then the front leg snaps forward and up
    // The leg hangs straight down at 0 and positive angles turn it forward, so 95 points it 5
    // degrees above the horizontal.
    a.Rotate("leg_r", {{0, 0}, {0.08, -25}, {0.17, 95}, {0.26, 80}, {0.38, 0}});
    a.Rotate("leg_l", {{0, 0}, {0.08, 6}, {0.17, -10}, {0.38, 0}});
    a.Rotate("body", {{0, 0}, {0.08, -6}, {0.17, 14}, {0.26, 12}, {0.38, 0}});
    a.Rotate("head", {{0, 0}, {0.17, 6}, {0.38, 0}});
    a.Rotate("arm", {{0, 0}, {0.08, 25}, {0.17, -50}, {0.26, -40}, {0.38, 0}});
    a.MoveY("hip", {{0, 0}, {0.08, -3}, {0.17, 6}, {0.38, 0}});
    Flutter(a, 0.38, 18);
    out["3fall down"] = a.ToJson();
  }
  {
    Anim a;  // the walk: legs and arm swing in opposition, a bob on each step
    const double p = 0.4;
    a.Rotate("leg_l", {{0, 28}, {p / 2, -28}, {p, 28}});
    a.Rotate("leg_r", {{0, -28}, {p / 2, 28}, {p, -28}});
    a.Rotate("arm", {{0, -26}, {p / 2, 26}, {p, -26}});
    // The legs pass through 0 at p/4 and 3p/4, halfway between 28 and -28, and the hip is highest
    // at those moments.
    a.MoveY("hip", {{0, 0}, {p / 4, 4}, {p / 2, 0}, {p * 0.75, 4}, {p, 0}});
    a.Rotate("body", {{0, -4}, {p / 2, -2}, {p, -4}});
    a.Rotate("head", {{0, 0}, {p / 4, -2}, {p / 2, 0}, {p * 0.75, -2}, {p, 0}});
    Flutter(a, p, 16);
    out["4walk"] = a.ToJson();
  }
  {
    Anim a;  // tucked into a ball for the flips; the view turns the whole figure
    a.Rotate("leg_l", {{0, 70}, {0.3, 75}});
    a.Rotate("leg_r", {{0, 80}, {0.3, 85}});
    a.MoveY("hip", {{0, 14}, {0.3, 14}});
    a.Rotate("body", {{0, -12}, {0.3, -14}});
    a.Rotate("head", {{0, -10}, {0.3, -12}});
    a.Rotate("arm", {{0, 110}, {0.3, 115}});
    a.Rotate("band_tail", {{0, 20}, {0.15, 30}, {0.3, 20}});
    a.Rotate("scarf_tail", {{0, 20}, {0.15, 30}, {0.3, 20}});
    a.Rotate("cape", {{0, -20}, {0.3, -20}});
    out["zhuan"] = a.ToJson();
  }
  {
    Anim a;  // blade held up and forward, clear of the head, ready to strike
    // Angles add up along the parents: 108 here plus 6 on the body turns the arm 114 degrees from
    // hanging, 24 above the horizontal.
    a.Rotate("arm", {{0, 108}, {0.5, 114}, {1.0, 108}});
    a.Rotate("body", {{0, 6}, {0.5, 7}, {1.0, 6}});
    a.Rotate("leg_r", {{0, 12}, {1.0, 12}});
    a.Rotate("leg_l", {{0, -8}, {1.0, -8}});
    a.ScaleY("body", {{0, 1}, {0.5, 1.03}, {1.0, 1}});
    Flutter(a, 1.0, 10);
    out["kan_idle"] = a.ToJson();
  }
  {
    Anim a;  // the swing: the arm whips down and forward, the body follows through
    // The last two keys share a value, which holds the end of the swing from 0.18 to 0.8.
    a.Rotate("arm", {{0, 120}, {0.1, -20}, {0.18, -35}, {0.8, -35}});
    a.Rotate("body", {{0, 8}, {0.1, -16}, {0.18, -18}, {0.8, -18}});
    a.Rotate("head", {{0, 4}, {0.1, -8}, {0.8, -8}});
    a.Rotate("leg_r", {{0, 12}, {0.1, 30}, {0.8, 30}});
    a.Rotate("leg_l", {{0, -8}, {0.1, -20}, {0.8, -20}});
    a.MoveY("hip", {{0, 0}, {0.1, -4}, {0.8, -4}});
    a.Rotate("band_tail", {{0, 0}, {0.1, 25}, {0.3, 5}, {0.5, 15}, {0.8, 8}});
    out["kan_idle2"] = a.ToJson();
  }
  return out;
}

}  // namespace

const std::vector<std::string>& HeroAnimationNames() {
  static const std::vector<std::string> names = {"1idle", "2elongation", "3fall down", "4walk", "zhuan", "kan_idle", "kan_idle2"};
  return names;
}

std::string HeroFigureJson(const std::vector<HeroPartSprite>& layout) {
  Json j;
  j["name"] = "hero";
  j["scale"] = 1;
  // Bones: local positions from the world joints (y up).
  std::map<std::string, Joint> world;
  Json bones = Json::array();
  for (const auto& b : Bones()) {
    world[b.name] = b.world;
    Json bj = {{"name", b.name}};
    if (b.parent) {
      const Joint& p = world.at(b.parent);
      bj["parent"] = b.parent;
      bj["x"] = b.world.x - p.x;
      // Head example: joint (2, -100) under a body at (0, -44) becomes x = 2, y = 56.
      bj["y"] = -(b.world.y - p.y);
    }
    bones.push_back(bj);
  }
  // The hand bones the bone followers track, one per hero, all at the hand.
  const Joint hand = HeroHandPoint(), shoulder = world.at("arm");
  for (int h = 1; h <= kHeroCount; ++h) {
    // The bones are "juese1" and so on, without the underscore the skins have. The hand is 38
    // pixels straight below the shoulder, so each gets (0, -38).
    bones.push_back({{"name", "juese" + std::to_string(h)}, {"parent", "arm"}, {"x", hand.x - shoulder.x}, {"y", -(hand.y - shoulder.y)}});
  }
  j["bones"] = bones;
  Json slots = Json::array();
  for (const auto& [slot, bone] : kSlots) slots.push_back({{"name", slot}, {"bone", bone}, {"attachment", AttachmentOfSlot(slot)}});
  j["slots"] = slots;
  // Skins: each part's sprite centred where it was drawn, relative to its bone.
  std::map<int, Json> skins;
  for (const auto& p : layout) {
    std::string slot = SlotOf(p);
    // Works because each slot rides on the bone of the same name; a slot without one makes at()
    // throw.
    const Joint& bj = world.at(slot);
    double cx = p.originX + p.width / 2.0, cy = p.originY + p.height / 2.0;
    // A 66 x 70 sprite with origin (-33, -107) has its centre at (0, -72); against the body bone
    // at (0, -44) that is stored as (0, 28).
    Json att = {{"region", p.name}, {"x", cx - bj.x}, {"y", -(cy - bj.y)}, {"width", p.width}, {"height", p.height}};
    skins[p.hero][slot][AttachmentOfSlot(slot)] = att;
  }
  Json skinArr = Json::array();
  for (int h = 1; h <= kHeroCount; ++h) {
    // A gap in the layout stops the build here instead of producing a skin with no attachments.
    if (!skins.count(h)) throw std::runtime_error("hero " + std::to_string(h) + " has no parts");
    skinArr.push_back({{"name", "juese_" + std::to_string(h)}, {"attachments", skins[h]}});
  }
  j["skins"] = skinArr;
  j["animations"] = Animations();
  return j.dump(1);
}

// ---------------------------------------------------------------------------
// [SECTION] Pose preview: a small evaluator of the same JSON
// ---------------------------------------------------------------------------
namespace {
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx; y' = b x + d y + ty
  // The right operand is applied first, so a bone's world matrix is parent * local.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
};

// Interpolates linearly and holds the first or last value outside the keys, which must be in
// ascending time. Keys 0 at 0 and 2.5 at 0.6 give 1.25 at 0.3.
double Sample(const Json& keys, double t, const char* field, double def) {
  if (keys.empty()) return def;
  if (t <= keys.front()["time"].get<double>()) return keys.front()[field].get<double>();
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    double t0 = keys[i]["time"], t1 = keys[i + 1]["time"];
    if (t <= t1) {
      double f = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
      return keys[i][field].get<double>() + (keys[i + 1][field].get<double>() - keys[i][field].get<double>()) * f;
    }
  }
  return keys.back()[field].get<double>();
}

// A null `anim` draws the rest pose, and an unknown skin draws nothing. Of translate and scale
// only y is read, as Anim writes neutral x values.
void DrawPose(cairo_t* cr, const Json& fig, const std::string& skin, const Json* anim, double t,
              const std::map<std::string, const SpriteImage*>& sprites) {
  std::map<std::string, Affine> worldOf;
  for (const auto& b : fig["bones"]) {
    std::string name = b["name"];
    double x = b.value("x", 0.0), y = b.value("y", 0.0), rot = 0, sy = 1;
    if (anim && (*anim)["bones"].contains(name)) {
      const auto& tl = (*anim)["bones"][name];
      if (tl.contains("rotate")) rot += Sample(tl["rotate"], t, "angle", 0);
      if (tl.contains("translate")) y += Sample(tl["translate"], t, "y", 0);
      if (tl.contains("scale")) sy *= Sample(tl["scale"], t, "y", 1);
    }
    double r = rot * kPi / 180, c = std::cos(r), s = std::sin(r);
    // Scales along the bone's own y axis first, then rotates, then moves to the offset from the
    // parent.
    Affine local{c, s, -s * sy, c * sy, x, y};
    worldOf[name] = b.contains("parent") ? worldOf[b["parent"]] * local : local;
  }
  const Json* skinJ = nullptr;
  for (const auto& s : fig["skins"]) {
    if (s["name"] == skin) skinJ = &s;
  }
  if (!skinJ) return;
  for (const auto& slot : fig["slots"]) {
    std::string sn = slot["name"], an = slot["attachment"];
    // Slots this hero has no part for are skipped, for example the cape on hero 1.
    if (!(*skinJ)["attachments"].contains(sn)) continue;
    const auto& att = (*skinJ)["attachments"][sn][an];
    auto it = sprites.find(att["region"].get<std::string>());
    if (it == sprites.end()) continue;
    const Affine& w = worldOf[slot["bone"]];
    double aw = att["width"], ah = att["height"];
    cairo_save(cr);
    // Figure space is y up; the canvas is y down.
    cairo_matrix_t flip = {1, 0, 0, -1, 0, 0}, bone = {w.a, w.b, w.c, w.d, w.tx, w.ty};
    cairo_transform(cr, &flip);
    // Cairo applies the transform added last first, so points go through the bone matrix and then
    // the flip.
    cairo_transform(cr, &bone);
    cairo_translate(cr, att["x"].get<double>(), att["y"].get<double>());
    // Turns the image upright again after the flip; the next step puts its centre on the
    // attachment point.
    cairo_scale(cr, 1, -1);
    cairo_translate(cr, -aw / 2, -ah / 2);
    cairo_set_source_surface(cr, it->second->surface.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
}
}  // namespace

void WriteHeroPosePreview(const std::string& json, const std::vector<SpriteImage>& parts, const std::string& file) {
  Json fig = Json::parse(json);
  std::map<std::string, const SpriteImage*> sprites;
  for (const auto& s : parts) sprites[s.name] = &s;
  const int heroes[] = {1, 11};
  const int samples = 5, cell = 150;
  const auto& names = HeroAnimationNames();
  // The factor 2 must equal the number of entries in `heroes`, or the surface height no longer
  // fits the rows.
  int rows = static_cast<int>(names.size()) * 2;
  Surface s = NewSurface(140 + samples * cell, rows * cell + 10);
  Painter cr(s.get());
  SetColor(cr, Hex(0xbfe3d0));
  cairo_paint(cr);
  int row = 0;
  for (const auto& an : names) {
    const Json& anim = fig["animations"][an];
    double dur = anim["duration"];
    for (int h : heroes) {
      DrawText(cr, an, 8, row * cell + 60, TextAlign::Left, {FontId::Label, 18, Hex(0x1f2233)});
      DrawText(cr, "juese_" + std::to_string(h), 8, row * cell + 84, TextAlign::Left, {FontId::Regular, 15, Hex(0x1f2233)});
      for (int k = 0; k < samples; ++k) {
        // Five samples include both ends: a 1.2 second clip is shown at 0, 0.3, 0.6, 0.9 and 1.2.
        double t = dur * k / (samples - 1);
        cairo_save(cr);
        cairo_translate(cr, 140 + k * cell + cell / 2.0, row * cell + cell - 22);
        cairo_scale(cr, 0.62, 0.62);
        SetColor(cr, Hex(0x1c1d26));
        cairo_rectangle(cr, -80, 0, 160, 30);
        cairo_fill(cr);
        DrawPose(cr, fig, "juese_" + std::to_string(h), &anim, t, sprites);
        cairo_restore(cr);
      }
      ++row;
    }
  }
  // The context is still open here, so pending drawing is flushed before the pixels are written
  // out.
  cairo_surface_flush(s.get());
  WritePng(s.get(), file);
}

}  // namespace ContentTool
