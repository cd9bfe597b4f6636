// Loading figure files (the format is described in FigureData.h).
#include "engine/figure/FigureData.h"

#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/render/Texture.h"

namespace Gs {

using Json = nlohmann::json;

namespace {

// Carries the place and the reason in its message. LoadFromJson catches it together with the JSON
// parser's own exceptions.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// A null value counts as missing, so the readers built on this return their fallback for it
// instead of a type error.
const Json* Field(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() || it->is_null() ? nullptr : &*it;
}

float Number(const Json& obj, const char* key, float fallback, const std::string& where) {
  const Json* v = Field(obj, key);
  if (!v) return fallback;
  if (!v->is_number()) throw FormatError(where + ": " + Quote(key) + " is not a number");
  double d = v->get<double>();
  // The range is checked on the double, before narrowing: 1e39 is a finite double but does not fit
  // in a float.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) throw FormatError(where + ": " + Quote(key) + " is out of range");
  return static_cast<float>(d);
}

int Integer(const Json& obj, const char* key, int fallback, const std::string& where) {
  const Json* v = Field(obj, key);
  if (!v) return fallback;
  // A number written as 3.0 is refused too, since the parser stores it as floating point.
  if (!v->is_number_integer()) throw FormatError(where + ": " + Quote(key) + " is not an integer");
  // Non-negative numbers are stored unsigned by the parser and have to be compared that way: read
  // as int64_t, a value above the signed 64-bit range would turn negative and could pass the upper
  // check.
  if (v->is_number_unsigned() ? v->get<uint64_t>() > INT32_MAX
                              : (v->get<int64_t>() > INT32_MAX || v->get<int64_t>() < INT32_MIN)) {
    throw FormatError(where + ": " + Quote(key) + " is out of range");
  }
  return static_cast<int>(v->get<int64_t>());
}

// The fallback is for a missing or null field; an empty text in the file is returned as it is.
std::string Text(const Json& obj, const char* key, const std::string& fallback, const std::string& where) {
  const Json* v = Field(obj, key);
  if (!v) return fallback;
  if (!v->is_string()) throw FormatError(where + ": " + Quote(key) + " is not text");
  return v->get<std::string>();
}

// Refusing empty names lets the loader use an empty text for "not given", as it does for a bone's
// parent.
std::string Name(const Json& obj, const std::string& where) {
  std::string n = Text(obj, "name", "", where);
  if (n.empty()) throw FormatError(where + ": missing \"name\"");
  return n;
}

const Json& Object(const Json& v, const std::string& where) {
  if (!v.is_object()) throw FormatError(where + " is not an object");
  return v;
}

// Returns null for a missing list, which callers treat as nothing to load, while a value of the
// wrong type is an error.
const Json* OptionalArray(const Json& obj, const char* key, const std::string& where) {
  const Json* v = Field(obj, key);
  if (v && !v->is_array()) throw FormatError(where + ": " + Quote(key) + " is not a list");
  return v;
}

const Json* OptionalObject(const Json& obj, const char* key, const std::string& where) {
  const Json* v = Field(obj, key);
  if (v && !v->is_object()) throw FormatError(where + ": " + Quote(key) + " is not an object");
  return v;
}

// A missing colour is white, and six digits leave alpha at 255: "ff8000" becomes 255, 128, 0, 255.
Color ParseColor(const Json& obj, const char* key, const std::string& where) {
  const Json* v = Field(obj, key);
  if (!v) return Color::white();
  if (!v->is_string()) throw FormatError(where + ": " + Quote(key) + " is not a colour");
  const std::string& s = v->get_ref<const std::string&>();
  if (s.size() != 6 && s.size() != 8) throw FormatError(where + ": colour " + Quote(s) + " is not rrggbb or rrggbbaa");
  uint8_t c[4] = {255, 255, 255, 255};
  for (size_t i = 0; i < s.size(); i += 2) {
    int value = 0;
    for (size_t j = i; j < i + 2; ++j) {
      char h = s[j];
      int digit = h >= '0' && h <= '9'   ? h - '0'
                  : h >= 'a' && h <= 'f' ? h - 'a' + 10
                  : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                         : -1;
      if (digit < 0) throw FormatError(where + ": colour " + Quote(s) + " is not hexadecimal");
      // Two hex digits make one byte: "80" is 8 * 16 + 0 = 128.
      value = value * 16 + digit;
    }
    c[i / 2] = static_cast<uint8_t>(value);
  }
  return Color::FromBytes(c[0], c[1], c[2], c[3]);
}

FigureCurve ParseCurve(const Json& key, const std::string& where) {
  FigureCurve curve;
  const Json* v = Field(key, "curve");
  // A missing curve and "linear" both give the curve as constructed.
  if (!v) return curve;
  if (v->is_string()) {
    const std::string& s = v->get_ref<const std::string&>();
    if (s == "linear") return curve;
    if (s == "stepped") {
      curve.type = FigureCurve::Type::Stepped;
      return curve;
    }
    throw FormatError(where + ": unknown curve " + Quote(s));
  }
  if (!v->is_array() || v->size() != 4) throw FormatError(where + ": a curve is \"linear\", \"stepped\" or 4 numbers");
  float p[4];
  for (size_t i = 0; i < 4; ++i) {
    const Json& n = (*v)[i];
    if (!n.is_number() || !std::isfinite(n.get<double>()) || std::fabs(n.get<double>()) > 1e6) {
      throw FormatError(where + ": curve values must be numbers");
    }
    p[i] = static_cast<float>(n.get<double>());
  }
  // Just the x values are limited. FigureCurve::Apply bisects on x and needs it to rise steadily
  // from 0 to 1; y values may leave 0..1, which lets a curve overshoot its keys.
  if (p[0] < 0 || p[0] > 1 || p[2] < 0 || p[2] > 1) throw FormatError(where + ": curve x values must lie in 0..1");
  curve.type = FigureCurve::Type::Bezier;
  curve.cx1 = p[0];
  curve.cy1 = p[1];
  curve.cx2 = p[2];
  curve.cy2 = p[3];
  return curve;
}

// Keeps keys in the time order that KeyAt's binary search relies on. Equal times pass, which
// allows a jump. A missing time reads as 0, so it is fine on a first key but refused after a key
// at 0.5.
float KeyTime(const Json& key, float previous, const std::string& where) {
  float t = Number(key, "time", 0, where);
  if (t < 0) throw FormatError(where + ": negative time");
  if (t < previous) throw FormatError(where + ": keys out of time order");
  return t;
}

}  // namespace

// Builds a FigureData from parsed JSON; throws FormatError with the place and reason.
struct FigureLoader {
  // Filled in place, so after an exception it is half built; LoadFromJson then drops it and
  // returns null.
  FigureData& d;
  const SpriteAtlas* atlas;
  float scale = 1;
  // Collected during loading and logged by LoadFromJson after success, so a refused file gives
  // just its error line.
  std::vector<std::string> warnings;

  void Load(const Json& root) {
    Object(root, "the file");
    scale = Number(root, "scale", 1, "the file");
    if (!(scale > 0)) throw FormatError("\"scale\" must be positive");
    // The order matters, because each step looks up names from earlier ones: slots name bones,
    // skins and animations name slots, and animations name events as well.
    LoadBones(root);
    LoadSlots(root);
    LoadSkins(root);
    LoadEvents(root);
    LoadAnimations(root);
  }

  void LoadBones(const Json& root) {
    const Json* list = OptionalArray(root, "bones", "the file");
    if (!list || list->empty()) throw FormatError("a figure needs at least one bone");
    for (const Json& b : *list) {
      std::string where = "bone " + std::to_string(d.bones.size());
      Object(b, where);
      BoneData bone;
      bone.name = Name(b, where);
      where = "bone " + Quote(bone.name);
      if (d.FindBoneIndex(bone.name) >= 0) throw FormatError(where + " is defined twice");
      // The index equals the bone's position in the vector, which lets timelines and slots address
      // bones by number.
      bone.index = static_cast<int>(d.bones.size());
      std::string parent = Text(b, "parent", "", where);
      if (!parent.empty()) {
        // The bone itself is not in the list yet, so it cannot be its own parent. Parents
        // therefore come before their children, and cycles are impossible.
        bone.parent = d.FindBoneIndex(parent);
        if (bone.parent < 0) throw FormatError(where + ": parent " + Quote(parent) + " is not an earlier bone");
      }
      // The file's scale applies to positions and lengths, not to angles or scale factors: with
      // scale 0.01, x = 250 becomes 2.5 and a rotation of 90 stays 90.
      bone.x = Number(b, "x", 0, where) * scale;
      bone.y = Number(b, "y", 0, where) * scale;
      bone.rotation = Number(b, "rotation", 0, where);
      bone.scaleX = Number(b, "scaleX", 1, where);
      bone.scaleY = Number(b, "scaleY", 1, where);
      bone.length = Number(b, "length", 0, where) * scale;
      d.bones.push_back(std::move(bone));
    }
  }

  void LoadSlots(const Json& root) {
    const Json* list = OptionalArray(root, "slots", "the file");
    if (!list) return;
    for (const Json& s : *list) {
      std::string where = "slot " + std::to_string(d.slots.size());
      Object(s, where);
      SlotData slot;
      slot.name = Name(s, where);
      where = "slot " + Quote(slot.name);
      if (d.FindSlotIndex(slot.name) >= 0) throw FormatError(where + " is defined twice");
      slot.index = static_cast<int>(d.slots.size());
      std::string bone = Text(s, "bone", "", where);
      // A slot without a bone field fails here as well, since no bone can have an empty name.
      slot.bone = d.FindBoneIndex(bone);
      if (slot.bone < 0) throw FormatError(where + ": no bone " + Quote(bone));
      // The name is not checked against the skins, which are loaded later.
      slot.attachmentName = Text(s, "attachment", "", where);
      slot.color = ParseColor(s, "color", where);
      d.slots.push_back(std::move(slot));
    }
  }

  void LoadSkins(const Json& root) {
    const Json* list = OptionalArray(root, "skins", "the file");
    if (!list) return;
    d.skins.reserve(list->size());  // skins are referred to by pointer
    for (const Json& s : *list) {
      std::string where = "skin " + std::to_string(d.skins.size());
      Object(s, where);
      std::string skinName = Name(s, where);
      where = "skin " + Quote(skinName);
      if (d.FindSkin(skinName)) throw FormatError(where + " is defined twice");
      // The skin gets room for one attachment map per slot, so the slots have to be complete by
      // now; SetAttachment ignores slot numbers beyond that room.
      Skin skin(skinName, d.slots.size());
      if (const Json* bySlot = OptionalObject(s, "attachments", where)) {
        for (const auto& [slotName, attachments] : bySlot->items()) {
          int slot = d.FindSlotIndex(slotName);
          if (slot < 0) throw FormatError(where + ": no slot " + Quote(slotName));
          Object(attachments, where + ", slot " + Quote(slotName));
          for (const auto& [attName, att] : attachments.items()) {
            skin.SetAttachment(slot, LoadAttachment(attName, att, where + ", attachment " + Quote(attName)));
          }
        }
      }
      d.skins.push_back(std::move(skin));
    }
    // Runs after the last skin has been added, so the pointer is not left dangling by a growing
    // vector. Without a skin named "default" the pointer keeps its initial value.
    for (const Skin& s : d.skins) {
      if (s.name == "default") d.defaultSkinPtr = &s;
    }
  }

  RegionAttachment LoadAttachment(const std::string& attName, const Json& a, const std::string& where) {
    Object(a, where);
    RegionAttachment att;
    att.name = attName;
    // The attachment's own name serves as the region name unless the file gives another, so
    // several attachments can share one region.
    att.regionName = Text(a, "region", attName, where);
    // Without an atlas there are no sprites, textures or warnings, but the rest of the attachment
    // is still read and checked.
    if (atlas) {
      att.sprite = atlas->GetSprite(att.regionName);
      if (!att.sprite) {
        warnings.push_back("Figure " + Quote(d.name) + ": region " + Quote(att.regionName) + " is not in atlas " +
                           Quote(atlas->name));
      } else if (att.sprite->texture) {
        // The first sprite found with a texture decides the texture of the whole figure. Later
        // regions on another texture cause a warning, not a failure.
        if (!d.texture) {
          d.texture = att.sprite->texture;
        } else if (d.texture != att.sprite->texture) {
          warnings.push_back("Figure " + Quote(d.name) + ": region " + Quote(att.regionName) +
                             " lies on another atlas texture and is not drawn");
        }
      }
    }
    float spriteW = att.sprite ? att.sprite->textureRect.width : 0;
    float spriteH = att.sprite ? att.sprite->textureRect.height : 0;
    att.x = Number(a, "x", 0, where) * scale;
    att.y = Number(a, "y", 0, where) * scale;
    att.rotation = Number(a, "rotation", 0, where);
    att.scaleX = Number(a, "scaleX", 1, where);
    att.scaleY = Number(a, "scaleY", 1, where);
    // A size given in the file is multiplied by the file's scale, while one taken from the
    // sprite's rectangle is used as it is. With scale 0.5, a width of 200 becomes 100; without a
    // width, a sprite 200 wide gives 200. With neither, the size is 0.
    att.width = Field(a, "width") ? Number(a, "width", 0, where) * scale : spriteW;
    att.height = Field(a, "height") ? Number(a, "height", 0, where) * scale : spriteH;
    att.color = ParseColor(a, "color", where);
    // Has to come after the fields above, because corners and uvs are worked out from the
    // position, rotation, scale, size and sprite.
    att.Update();
    return att;
  }

  void LoadEvents(const Json& root) {
    const Json* map = OptionalObject(root, "events", "the file");
    if (!map) return;
    // There is no check for duplicates as there is for bones: a parsed JSON object holds a key
    // once. The values read here are defaults that an animation's event keys can override.
    for (const auto& [eventName, e] : map->items()) {
      std::string where = "event " + Quote(eventName);
      Object(e, where);
      FigureEvent ev;
      ev.name = eventName;
      ev.intValue = Integer(e, "int", 0, where);
      ev.floatValue = Number(e, "float", 0, where);
      ev.stringValue = Text(e, "string", "", where);
      d.events.push_back(std::move(ev));
    }
  }

  void LoadAnimations(const Json& root) {
    const Json* map = OptionalObject(root, "animations", "the file");
    if (!map) return;
    for (const auto& [animName, a] : map->items()) {
      std::string where = "animation " + Quote(animName);
      Object(a, where);
      FigureAnimation anim;
      anim.name = animName;
      // Collects the latest key time over the bone, slot and event timelines; it becomes the
      // duration when the file gives none.
      float lastTime = 0;
      if (const Json* bones = OptionalObject(a, "bones", where)) {
        for (const auto& [boneName, timelines] : bones->items()) {
          std::string at = where + ", bone " + Quote(boneName);
          int bone = d.FindBoneIndex(boneName);
          if (bone < 0) throw FormatError(at + ": no such bone");
          Object(timelines, at);
          for (const auto& [kindName, keys] : timelines.items()) {
            BoneTimeline tl;
            tl.bone = bone;
            // A value left out of a key means "as in the setup pose": 0 for rotate and translate,
            // which are added, and 1 for scale, which is multiplied. Only translate values are
            // distances, so they alone take the file's scale.
            float defaultValue = 0, valueScale = 1;
            const char* xName = "x";
            if (kindName == "rotate") {
              tl.kind = BoneTimeline::Kind::Rotate;
              xName = "angle";
            } else if (kindName == "translate") {
              tl.kind = BoneTimeline::Kind::Translate;
              valueScale = scale;
            } else if (kindName == "scale") {
              tl.kind = BoneTimeline::Kind::Scale;
              defaultValue = 1;
            } else {
              throw FormatError(at + ": unknown timeline " + Quote(kindName));
            }
            std::string tlAt = at + " " + kindName;
            // An empty list is refused, so a stored bone timeline has at least one key.
            if (!keys.is_array() || keys.empty()) throw FormatError(tlAt + " needs a list of keys");
            float previous = 0;
            for (size_t i = 0; i < keys.size(); ++i) {
              std::string keyAt = tlAt + " key " + std::to_string(i);
              const Json& k = Object(keys[i], keyAt);
              BoneTimeline::Key key;
              // Remembering the time in previous checks the next key against this one, and after
              // the loop previous holds the time of the last key.
              key.time = previous = KeyTime(k, previous, keyAt);
              key.x = Number(k, xName, defaultValue, keyAt) * valueScale;
              // Rotation has a single value, so a "y" in such a key is not read.
              key.y = tl.kind == BoneTimeline::Kind::Rotate ? 0 : Number(k, "y", defaultValue, keyAt) * valueScale;
              key.curve = ParseCurve(k, keyAt);
              tl.keys.push_back(key);
            }
            lastTime = std::max(lastTime, previous);
            anim.boneTimelines.push_back(std::move(tl));
          }
        }
      }
      if (const Json* slots = OptionalObject(a, "slots", where)) {
        for (const auto& [slotName, timelines] : slots->items()) {
          std::string at = where + ", slot " + Quote(slotName);
          int slot = d.FindSlotIndex(slotName);
          if (slot < 0) throw FormatError(at + ": no such slot");
          Object(timelines, at);
          for (const auto& [kindName, keys] : timelines.items()) {
            std::string tlAt = at + " " + kindName;
            if (!keys.is_array() || keys.empty()) throw FormatError(tlAt + " needs a list of keys");
            float previous = 0;
            if (kindName == "attachment") {
              AttachmentTimeline tl;
              tl.slot = slot;
              for (size_t i = 0; i < keys.size(); ++i) {
                std::string keyAt = tlAt + " key " + std::to_string(i);
                const Json& k = Object(keys[i], keyAt);
                AttachmentTimeline::Key key;
                key.time = previous = KeyTime(k, previous, keyAt);
                // A missing or null name is not stored as text, so a key can stand for showing no
                // attachment.
                if (Field(k, "name")) key.name = Text(k, "name", "", keyAt);
                tl.keys.push_back(std::move(key));
              }
              anim.attachmentTimelines.push_back(std::move(tl));
            } else if (kindName == "color") {
              ColorTimeline tl;
              tl.slot = slot;
              for (size_t i = 0; i < keys.size(); ++i) {
                std::string keyAt = tlAt + " key " + std::to_string(i);
                const Json& k = Object(keys[i], keyAt);
                ColorTimeline::Key key;
                key.time = previous = KeyTime(k, previous, keyAt);
                // A colour key without a colour means white, not the slot's setup colour.
                key.color = ParseColor(k, "color", keyAt);
                key.curve = ParseCurve(k, keyAt);
                tl.keys.push_back(key);
              }
              anim.colorTimelines.push_back(std::move(tl));
            } else {
              throw FormatError(at + ": unknown timeline " + Quote(kindName));
            }
            lastTime = std::max(lastTime, previous);
          }
        }
      }
      if (const Json* events = OptionalArray(a, "events", where)) {
        float previous = 0;
        for (size_t i = 0; i < events->size(); ++i) {
          std::string keyAt = where + " event " + std::to_string(i);
          const Json& k = Object((*events)[i], keyAt);
          std::string eventName = Name(k, keyAt);
          const FigureEvent* def = d.FindEvent(eventName);
          if (!def) throw FormatError(keyAt + ": no event " + Quote(eventName));
          // Starts from a copy of the definition, so a key needs to state only what differs. If
          // the definition has int 5, a key without "int" keeps 5, while one with "int": 0 gets 0.
          FigureEvent ev = *def;
          ev.time = previous = KeyTime(k, previous, keyAt);
          ev.intValue = Integer(k, "int", def->intValue, keyAt);
          ev.floatValue = Number(k, "float", def->floatValue, keyAt);
          ev.stringValue = Text(k, "string", def->stringValue, keyAt);
          anim.events.push_back(std::move(ev));
        }
        lastTime = std::max(lastTime, previous);
      }
      // With the last bone key at 0.8 and an event at 1.5 the default is 1.5. A duration in the
      // file takes precedence and may be shorter or longer than the keys; zero is accepted.
      anim.duration = Number(a, "duration", lastTime, where);
      if (anim.duration < 0) throw FormatError(where + ": negative duration");
      d.animations.push_back(std::move(anim));
    }
  }
};

std::shared_ptr<FigureData> FigureData::LoadFromJson(const std::string& name, std::string_view json,
                                                     const SpriteAtlas* atlas) {
  auto data = std::make_shared<FigureData>();
  data->name = name;
  FigureLoader loader{*data, atlas, 1, {}};
  try {
    // Malformed text throws here, and the handler below turns it into an error line and a null
    // result, as it does for errors in the figure's content.
    Json root = Json::parse(json.begin(), json.end());
    loader.Load(root);
  } catch (const std::exception& e) {
    // nlohmann's own messages say what and where in the text; ours say where in the figure.
    Debug::LogError("Figure " + Quote(name) + " could not be loaded: " + e.what());
    // The partly filled data is released on return, so callers get a complete figure or none.
    return nullptr;
  }
  for (const std::string& w : loader.warnings) Debug::LogWarning(w);
  return data;
}

}  // namespace Gs
