/*
 * Turns the JSON properties of a UI template node into engine components.
 * RegisterEngineComponentTypes puts a factory per type name into ComponentRegistry; the factory
 * adds its component and reads the properties through a Props, which marks the keys read, writes
 * the values present over the component's defaults and throws PropertyError for bad ones. Finish
 * comes after the reads and refuses leftover keys. Sprites, fonts and figures come from a shared
 * set of resolvers, which must be installed before a template names such content. Node paths are
 * queued in a TemplateLinks component and bound later, when the template declares its references.
 */
#include "engine/template/EngineComponentTypes.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/figure/BoneFollower.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/TemplateView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace Gs {

using Json = nlohmann::json;

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Resolvers and links
// ---------------------------------------------------------------------------

TemplateAssetResolvers& Resolvers() {
  // Starts with empty functions, which is why a resolver is tested before it is called. The
  // factories read the set while a component is being made, so replacing it does not touch
  // components already made.
  static TemplateAssetResolvers resolvers;
  return resolvers;
}

// Holds the path references of a node's components until the whole template
// exists, then binds them through the template's reference pass (so a
// missing path is a load error naming the template and the path).
class TemplateLinks : public Component, public TemplateView {
 public:
  // One entry per path property, in the order they were read. An entry points straight at the Ref
  // it will fill, so the component that owns the Ref must still exist when the binders run.
  std::vector<std::function<void(TemplateReferences&)>> binders;
  void DeclareReferences(TemplateReferences& refs) override {
    for (auto& bind : binders) bind(refs);
    // A further pass over this component then binds nothing a second time, and the pointers held
    // by the binders are dropped.
    binders.clear();
  }
};

// Keeps a single TemplateLinks per game object: the first path property adds it and later ones
// append to it. A node whose ScrollRect names both content and viewport gets one TemplateLinks
// with two binders.
void Link(GameObject& go, std::function<void(TemplateReferences&)> bind) {
  TemplateLinks* links = go.GetComponent<TemplateLinks>();
  if (!links) links = go.AddComponent<TemplateLinks>();
  links->binders.push_back(std::move(bind));
}

// ---------------------------------------------------------------------------
// [SECTION] Property reading
// ---------------------------------------------------------------------------

struct PropertyError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

std::string Quoted(const std::string& key) { return "\"" + key + "\""; }

// Pairs the spelling used in a template with its enum value. Props::Enum compares the spelling
// exactly, so "simple" does not match "Simple".
template <class E>
struct Named {
  const char* name;
  E value;
};

// A component's properties: every read marks its key, and Finish refuses
// the keys nobody read.
class Props {
 public:
  // Keeps a reference and not a copy, so the JSON must outlive this reader. "type" counts as read
  // from the start because it names the component and is no property of it; otherwise Finish would
  // refuse an object that carries it.
  explicit Props(const Json& j) : json(j) {
    if (!json.is_object()) throw PropertyError("the properties are not an object");
    used.insert("type");
  }

  // The readers that take a key look it up here, so marking cannot be forgotten. A missing key
  // gives nullptr, but a key that holds JSON null gives a pointer to that null, which the typed
  // readers refuse as the wrong kind of value; SpriteProperty accepts it.
  const Json* Get(const char* key) {
    used.insert(key);
    auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
  }

  // Like the other optional readers, leaves `out` untouched when the key is missing, so the
  // component's own default stands. Nothing is converted: 0, 1 and "true" are refused.
  void Bool(const char* key, bool& out) {
    if (const Json* v = Get(key)) {
      if (!v->is_boolean()) throw PropertyError(Quoted(key) + " is not true or false");
      out = v->get<bool>();
    }
  }
  // Both limits are themselves allowed values. The infinite defaults amount to no range check.
  void Float(const char* key, float& out, float min = -INFINITY, float max = INFINITY) {
    if (const Json* v = Get(key)) out = Number(*v, key, min, max);
  }
  void Int(const char* key, int& out, int min, int max) {
    if (const Json* v = Get(key)) {
      // The range is tested as long long before narrowing to int, so 5000000000 is refused instead
      // of being cut down to some other number. 14.0 is refused too, because the JSON library
      // stores it as a floating-point value.
      if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max) {
        throw PropertyError(Quoted(key) + " is not a whole number from " + std::to_string(min) + " to " +
                            std::to_string(max));
      }
      out = v->get<int>();
    }
  }
  // Returns whether the key was there, so a caller can tell a missing key from an empty string:
  // ApplyText refuses an empty font name but accepts having none.
  bool String(const char* key, std::string& out) {
    if (const Json* v = Get(key)) {
      if (!v->is_string()) throw PropertyError(Quoted(key) + " is not a string");
      out = v->get<std::string>();
      return true;
    }
    return false;
  }
  std::string RequiredString(const char* key) {
    std::string out;
    // An empty string counts as missing, so callers get at least one character.
    if (!String(key, out) || out.empty()) throw PropertyError(Quoted(key) + " is required");
    return out;
  }
  void ColorValue(const char* key, Color& out) {
    if (const Json* v = Get(key)) out = ParseColor(*v, key);
  }
  // N is deduced from the table passed in, so a new row in the table is enough to accept a new
  // name and to list it in the error text.
  template <class E, size_t N>
  void Enum(const char* key, E& out, const Named<E> (&names)[N]) {
    const Json* v = Get(key);
    if (!v) return;
    if (v->is_string()) {
      for (const Named<E>& n : names) {
        if (v->get_ref<const std::string&>() == n.name) {
          out = n.value;
          return;
        }
      }
    }
    // Reached both by a string that matches no row and by a value that is not a string. The names
    // are listed in table order, for example "None, ColorTint" for a button's transition.
    std::string list;
    for (const Named<E>& n : names) list += (list.empty() ? "" : ", ") + std::string(n.name);
    throw PropertyError(Quoted(key) + " is not one of " + list);
  }
  // [2, 5] gives min 2 and max 5, and a plain 3 gives 3 for both. A reversed pair throws, so when
  // the key was present a caller that carries on can rely on min being no greater than max.
  void Range(const char* key, float& min, float& max) {
    const Json* v = Get(key);
    if (!v) return;
    if (v->is_array() && v->size() == 2) {
      min = Number((*v)[0], key, -INFINITY, INFINITY);
      max = Number((*v)[1], key, -INFINITY, INFINITY);
      if (min > max) throw PropertyError(Quoted(key) + " is [min, max] with min above max");
    } else {
      min = max = Number(*v, key, -INFINITY, INFINITY);
    }
  }
  // Takes the value itself, so the caller must have fetched it with Get, which marks the key.
  Vector2 Vec2(const Json& v, const char* key) {
    if (!v.is_array() || v.size() != 2) throw PropertyError(Quoted(key) + " is not [x, y]");
    return {Number(v[0], key, -INFINITY, INFINITY), Number(v[1], key, -INFINITY, INFINITY)};
  }

  // Must come after the last read, since a key not read yet looks just like a misspelt one. The
  // loop goes over the keys of the JSON, so keys that were marked but are absent do no harm.
  void Finish() const {
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (!used.count(it.key())) throw PropertyError("unknown property " + Quoted(it.key()));
    }
  }

  // Static and separate from the key lookup, so that elements of an array can be checked one by
  // one under the name of their key, as ApplyCamera does.
  static float Number(const Json& v, const char* key, float min, float max) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) throw PropertyError(Quoted(key) + " is not a finite number");
    const float f = v.get<float>();
    // Compared after narrowing to float, the type of the limits. A JSON 0.001 then equals the
    // limit 1e-3f and passes, while as a double it would lie slightly below that float and be
    // refused.
    if (f < min || f > max) {
      throw PropertyError(Quoted(key) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
    }
    return f;
  }

  static Color ParseColor(const Json& v, const char* key) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      // Alpha starts at 1, so an array of three components gives an opaque colour.
      float c[4] = {1, 1, 1, 1};
      for (size_t i = 0; i < v.size(); ++i) c[i] = Number(v[i], key, 0, 1);
      return {c[0], c[1], c[2], c[3]};
    }
    if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      // 7 characters are '#' and six digits; 9 add two for alpha. The digits are checked here
      // because strtoul does not report a bad one: "#gg0000" would come out as black instead of
      // failing.
      const bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                       s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
      if (hex) {
        // Channel i is the two digits at 1 + 2 * i. "#ff8000" gives "ff" = 255 at 1, "80" = 128 at
        // 3 and "00" = 0 at 5, and its alpha is 255 because it has no fourth pair.
        auto channel = [&](size_t i) {
          return static_cast<uint8_t>(std::strtoul(s.substr(1 + 2 * i, 2).c_str(), nullptr, 16));
        };
        return Color::FromBytes(channel(0), channel(1), channel(2), s.size() == 9 ? channel(3) : 255);
      }
    }
    throw PropertyError(Quoted(key) + " is not [r, g, b], [r, g, b, a] or \"#rrggbb(aa)\"");
  }

 private:
  const Json& json;
  std::set<std::string, std::less<>> used;
};

// A missing key keeps `fallback`, null removes the sprite, and an object must lead to a sprite or
// the call throws.
std::shared_ptr<Sprite> SpriteProperty(Props& p, const char* key, const std::shared_ptr<Sprite>& fallback) {
  const Json* v = p.Get(key);
  if (!v) return fallback;
  if (v->is_null()) return nullptr;
  // Gives an empty string for a field that is missing, is not a string or is empty, so one test
  // below covers all three cases.
  auto text = [&](const char* field) -> std::string {
    auto it = v->find(field);
    if (it == v->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return {};
    return it->get<std::string>();
  };
  const std::string atlas = v->is_object() ? text("atlas") : "", name = v->is_object() ? text("name") : "";
  // With both names present, a size of 2 means there is no third key. This does the work of
  // Finish, as the object is not read through a Props.
  if (atlas.empty() || name.empty() || v->size() != 2) {
    throw PropertyError(Quoted(key) + " is not {\"atlas\": ..., \"name\": ...} or null");
  }
  if (!Resolvers().sprite) throw PropertyError("no sprite resolver is installed for the sprite \"" + name + "\"");
  std::shared_ptr<Sprite> sprite = Resolvers().sprite(atlas, name);
  if (!sprite) throw PropertyError("no sprite \"" + name + "\" in the atlas \"" + atlas + "\"");
  return sprite;
}

// A path property, bound to `target` once the template exists.
template <class T>
void PathProperty(Props& p, GameObject& go, const char* key, Ref<T>* target, bool required) {
  const Json* v = p.Get(key);
  if (!v) {
    if (required) throw PropertyError(Quoted(key) + " is required");
    return;
  }
  if (!v->is_string()) throw PropertyError(Quoted(key) + " is not a node path");
  // Only the kind of value is checked now. Whether the path leads anywhere is settled when the
  // binder runs, because the node may not have been built yet. The binder owns a copy of the path
  // and so does not depend on the JSON.
  Link(go, [path = v->get<std::string>(), target](TemplateReferences& refs) { refs.Bind(path, *target); });
}

// Reads through the caller's Props, so these keys are marked there and the caller's Finish accepts
// them.
void GraphicProperties(Props& p, Graphic& g) {
  p.ColorValue("color", g.color);
  p.Bool("raycastTarget", g.raycastTarget);
}

// ---------------------------------------------------------------------------
// [SECTION] The types
// ---------------------------------------------------------------------------

constexpr Named<Image::Type> kImageTypes[] = {
    {"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Tiled", Image::Type::Tiled}, {"Filled", Image::Type::Filled}};
constexpr Named<Image::FillMethod> kFillMethods[] = {{"Horizontal", Image::FillMethod::Horizontal},
                                                     {"Vertical", Image::FillMethod::Vertical},
                                                     {"Radial90", Image::FillMethod::Radial90},
                                                     {"Radial180", Image::FillMethod::Radial180},
                                                     {"Radial360", Image::FillMethod::Radial360}};
constexpr Named<TextAnchor> kAnchors[] = {
    {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
    {"MiddleLeft", TextAnchor::MiddleLeft},   {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight}};
constexpr Named<HorizontalWrapMode> kHorizontal[] = {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}};
constexpr Named<VerticalWrapMode> kVertical[] = {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}};
constexpr Named<Selectable::Transition> kTransitions[] = {{"None", Selectable::Transition::None},
                                                          {"ColorTint", Selectable::Transition::ColorTint}};
constexpr Named<ScrollRect::MovementType> kMovements[] = {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                                          {"Elastic", ScrollRect::MovementType::Elastic},
                                                          {"Clamped", ScrollRect::MovementType::Clamped}};

void ApplyImage(Image& image, const Json& json) {
  Props p(json);
  image.sprite = SpriteProperty(p, "sprite", image.sprite);
  GraphicProperties(p, image);
  p.Enum("imageType", image.type, kImageTypes);
  p.Bool("preserveAspect", image.preserveAspect);
  p.Bool("fillCenter", image.fillCenter);
  p.Enum("fillMethod", image.fillMethod, kFillMethods);
  p.Float("fillAmount", image.fillAmount, 0, 1);
  p.Bool("fillClockwise", image.fillClockwise);
  p.Int("fillOrigin", image.fillOrigin, 0, 3);
  p.Float("pixelsPerUnitMultiplier", image.pixelsPerUnitMultiplier, 1e-3f, 1e3f);
  // A local and not a setting of the image: it asks for an action that needs the final sprite, and
  // that is carried out only after Finish has accepted the keys.
  bool nativeSize = false;
  p.Bool("setNativeSize", nativeSize);
  p.Finish();
  if (nativeSize) {
    if (!image.sprite) throw PropertyError("\"setNativeSize\" needs a sprite");
    image.SetNativeSize();
  }
}

void ApplyText(Text& text, const Json& json) {
  Props p(json);
  p.String("text", text.text);
  std::string font;
  if (p.String("font", font)) {
    if (font.empty()) throw PropertyError("\"font\" is empty");
    if (!Resolvers().font) throw PropertyError("no font resolver is installed for the font \"" + font + "\"");
    text.font = Resolvers().font(font);
    if (!text.font) {
      // A font missing or broken in the content must not keep a screen from
      // being built: its texts use the default font, as without a name.
      static std::set<std::string> reported;
      // insert reports whether the name is new, so fifty texts that name the same missing font log
      // one warning. The set is static and thus shared by all templates.
      if (reported.insert(font).second) {
        Debug::LogWarning("Template text: no font \"" + font + "\" (see above); its texts use the default font");
      }
      text.font = Font::Default();
    }
  }
  p.Int("fontSize", text.fontSize, 1, 1000);
  GraphicProperties(p, text);
  p.Enum("alignment", text.alignment, kAnchors);
  p.Enum("horizontalOverflow", text.horizontalOverflow, kHorizontal);
  p.Enum("verticalOverflow", text.verticalOverflow, kVertical);
  p.Float("lineSpacing", text.lineSpacing, 0, 10);
  p.Finish();
}

// A complete factory and not an Apply function, because PathProperty needs the game object to
// attach the links to, and the typed Register hands its callback only the component and the JSON.
Component* MakeButton(GameObject& go, const Json& json) {
  Button* button = go.AddComponent<Button>();
  Props p(json);
  p.Bool("interactable", button->interactable);
  p.Enum("transition", button->transition, kTransitions);
  if (const Json* colors = p.Get("colors")) {
    // The nested object gets its own Props and needs its own Finish: the outer one sees only that
    // "colors" was read, and a misspelt key inside would go unnoticed.
    Props c(*colors);
    c.ColorValue("normalColor", button->colors.normalColor);
    c.ColorValue("highlightedColor", button->colors.highlightedColor);
    c.ColorValue("pressedColor", button->colors.pressedColor);
    c.ColorValue("selectedColor", button->colors.selectedColor);
    c.ColorValue("disabledColor", button->colors.disabledColor);
    c.Float("colorMultiplier", button->colors.colorMultiplier, 1, 5);
    c.Float("fadeDuration", button->colors.fadeDuration, 0, 60);
    c.Finish();
  }
  PathProperty<Graphic>(p, go, "targetGraphic", &button->targetGraphic, false);
  p.Finish();
  return button;
}

void ApplyCanvasGroup(CanvasGroup& group, const Json& json) {
  Props p(json);
  // Values beyond the limits are refused, not clamped: an alpha of 1.5 throws.
  p.Float("alpha", group.alpha, 0, 1);
  p.Bool("blocksRaycasts", group.blocksRaycasts);
  p.Bool("interactable", group.interactable);
  p.Bool("ignoreParentGroups", group.ignoreParentGroups);
  p.Finish();
}

Component* MakeScrollRect(GameObject& go, const Json& json) {
  ScrollRect* scroll = go.AddComponent<ScrollRect>();
  Props p(json);
  // Both paths are optional: a missing one queues no binder and leaves its Ref as the component
  // made it.
  PathProperty<Transform>(p, go, "content", &scroll->content, false);
  PathProperty<Transform>(p, go, "viewport", &scroll->viewport, false);
  p.Bool("horizontal", scroll->horizontal);
  p.Bool("vertical", scroll->vertical);
  p.Enum("movementType", scroll->movementType, kMovements);
  p.Float("elasticity", scroll->elasticity, 0, 100);
  p.Bool("inertia", scroll->inertia);
  p.Float("decelerationRate", scroll->decelerationRate, 0, 1);
  p.Float("scrollSensitivity", scroll->scrollSensitivity, 0, 1000);
  p.Finish();
  return scroll;
}

void ApplyParticles(ParticleSystem& ps, const Json& json) {
  Props p(json);
  ps.sprite = SpriteProperty(p, "sprite", ps.sprite);
  GraphicProperties(p, ps);
  p.Float("duration", ps.duration, 1e-3f, 3600);
  p.Bool("looping", ps.looping);
  p.Bool("playOnAwake", ps.playOnAwake);
  p.Bool("useUnscaledTime", ps.useUnscaledTime);
  p.Range("startLifetime", ps.startLifetimeMin, ps.startLifetimeMax);
  p.Range("startSpeed", ps.startSpeedMin, ps.startSpeedMax);
  p.Range("startSize", ps.startSizeMin, ps.startSizeMax);
  p.Range("startRotation", ps.startRotationMin, ps.startRotationMax);
  p.Range("angularVelocity", ps.angularVelocityMin, ps.angularVelocityMax);
  // Tests the component's values after the read, so defaults are checked as well. The minimum is
  // enough for a given range, since Range has refused a maximum below it. A lifetime of [0, 2]
  // throws, while a size of [0, 2] passes.
  if (ps.startLifetimeMin <= 0) throw PropertyError("\"startLifetime\" must be above 0");
  if (ps.startSizeMin < 0) throw PropertyError("\"startSize\" must not be below 0");
  p.ColorValue("startColor", ps.startColor);
  p.Float("gravity", ps.gravity);
  p.Float("emitAngle", ps.emitAngle);
  p.Float("emitSpread", ps.emitSpread, 0, 360);
  p.Float("rateOverTime", ps.rateOverTime, 0, 100000);
  if (const Json* bursts = p.Get("bursts")) {
    if (!bursts->is_array()) throw PropertyError("\"bursts\" is not an array");
    // A given list replaces the component's bursts and does not add to them, so an empty array
    // leaves none.
    ps.bursts.clear();
    for (const Json& b : *bursts) {
      ParticleSystem::Burst burst;
      // An element that is not an object, or that holds an unknown key, throws here or in Finish.
      // A missing time or count keeps the default of Burst.
      Props bp(b);
      bp.Float("time", burst.time, 0, 3600);
      bp.Int("count", burst.count, 0, 100000);
      bp.Finish();
      ps.bursts.push_back(burst);
    }
  }
  p.Bool("fadeOut", ps.fadeOut);
  p.Float("endSizeFactor", ps.endSizeFactor, 0, 100);
  p.Int("maxParticles", ps.maxParticles, 0, 100000);
  p.Finish();
}

void ApplyCamera(Camera& camera, const Json& json) {
  Props p(json);
  if (const Json* r = p.Get("rect")) {
    if (!r->is_array() || r->size() != 4) throw PropertyError("\"rect\" is not [x, y, width, height]");
    float v[4];
    // The four numbers are collected first, so camera.rect changes only when all of them have
    // passed.
    for (size_t i = 0; i < 4; ++i) v[i] = Props::Number((*r)[i], "rect", -10, 10);
    camera.rect = {v[0], v[1], v[2], v[3]};
  }
  p.ColorValue("backgroundColor", camera.backgroundColor);
  p.Finish();
}

void ApplyCanvas(Canvas& canvas, const Json& json) {
  Props p(json);
  if (const Json* r = p.Get("referenceResolution")) {
    // Held in a local, so a zero or negative side throws before the canvas is changed.
    Vector2 size = p.Vec2(*r, "referenceResolution");
    if (size.x <= 0 || size.y <= 0) throw PropertyError("\"referenceResolution\" must be above 0");
    canvas.referenceResolution = size;
  }
  p.Float("matchWidthOrHeight", canvas.matchWidthOrHeight, 0, 1);
  // The limits are those of a signed 16-bit integer, both included.
  p.Int("sortingOrder", canvas.sortingOrder, -32768, 32767);
  p.Finish();
}

void ApplyFigure(FigureGraphic& figure, const Json& json) {
  Props p(json);
  const std::string figureName = p.RequiredString("figure"), atlasName = p.RequiredString("atlas");
  if (!Resolvers().figure) throw PropertyError("no figure resolver is installed for the figure \"" + figureName + "\"");
  std::shared_ptr<const FigureData> data = Resolvers().figure(figureName, atlasName);
  if (!data) throw PropertyError("no figure \"" + figureName + "\" with the atlas \"" + atlasName + "\"");
  std::string skin, animation;
  // The order of the test matters: String fills `skin` and FindSkin runs only if the key was
  // given. A missing key leaves the name empty and unchecked.
  if (p.String("skin", skin) && !data->FindSkin(skin)) {
    throw PropertyError("the figure \"" + figureName + "\" has no skin \"" + skin + "\"");
  }
  // An empty name skips the lookup, so writing "" has the same effect as leaving the key out.
  if (p.String("animation", animation) && !animation.empty() && !data->FindAnimation(animation)) {
    throw PropertyError("the figure \"" + figureName + "\" has no animation \"" + animation + "\"");
  }
  p.Bool("loop", figure.startingLoop);
  p.Float("timeScale", figure.timeScale, -100, 100);
  p.Bool("freeze", figure.freeze);
  GraphicProperties(p, figure);
  p.Finish();
  // Moved only here, after the last lookup through `data`, and after Finish, so an unknown key
  // throws before the component receives the figure.
  figure.figureData = std::move(data);
  figure.initialSkinName = skin;
  figure.startingAnimation = animation;
  // Comes last, once the data, the names and the other settings are stored, so the build starts
  // from a complete component.
  figure.Initialize(true);
}

Component* MakeBoneFollower(GameObject& go, const Json& json) {
  BoneFollower* follower = go.AddComponent<BoneFollower>();
  Props p(json);
  // Required, unlike the paths of Button and ScrollRect: a missing key throws at once, while a
  // path that leads nowhere shows only when the binders run.
  PathProperty<FigureGraphic>(p, go, "figureGraphic", &follower->figureGraphic, true);
  follower->boneName = p.RequiredString("bone");
  p.Bool("followXYPosition", follower->followXYPosition);
  p.Bool("followBoneRotation", follower->followBoneRotation);
  p.Bool("followLocalScale", follower->followLocalScale);
  p.Finish();
  return follower;
}

// Adapts a plain function to the typed Register, which adds a T and passes it on with its defaults
// in place. Callers spell out T, which lets the captureless lambda of RectMask2D convert to the
// function pointer.
template <class T>
void RegisterApply(const char* name, void (*apply)(T&, const Json&)) {
  ComponentRegistry::Register<T>(name, std::function<void(T&, const Json&)>(apply));
}

}  // namespace

// Replaces the whole set and merges nothing. To change one resolver, copy the present set, alter
// the copy and pass it back.
void SetTemplateAssetResolvers(TemplateAssetResolvers resolvers) { Resolvers() = std::move(resolvers); }

// Refers to the live set, so a reference that a caller keeps shows later replacements too.
const TemplateAssetResolvers& GetTemplateAssetResolvers() { return Resolvers(); }

// Must run before a template that names these types is built. The Make functions already have the
// shape of a Factory and are registered directly; the Apply functions go through RegisterApply.
void RegisterEngineComponentTypes() {
  RegisterApply<Image>("Image", ApplyImage);
  RegisterApply<Text>("Text", ApplyText);
  ComponentRegistry::Register("Button", MakeButton);
  RegisterApply<CanvasGroup>("CanvasGroup", ApplyCanvasGroup);
  // The type has no properties, yet Props and Finish still run, so a stray key throws here as it
  // does for the other types.
  RegisterApply<RectMask2D>("RectMask2D", [](RectMask2D&, const Json& json) { Props(json).Finish(); });
  ComponentRegistry::Register("ScrollRect", MakeScrollRect);
  RegisterApply<ParticleSystem>("ParticleSystem", ApplyParticles);
  RegisterApply<Camera>("Camera", ApplyCamera);
  RegisterApply<Canvas>("Canvas", ApplyCanvas);
  RegisterApply<FigureGraphic>("FigureGraphic", ApplyFigure);
  ComponentRegistry::Register("BoneFollower", MakeBoneFollower);
}

}  // namespace Gs
