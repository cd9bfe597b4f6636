// FigureData: the shared, read-only description of a skeletal figure: bones,
// slots, skins of region attachments, events and animations. Many figures
// (Skeleton + AnimationState) share one FigureData; it never changes after
// loading. Main thread only.
//
// The figure file is JSON of our own shape. Lengths are in canvas units,
// angles in degrees (counter-clockwise), y up; every field but names is
// optional and defaults as shown:
//
//   { "name": "hero", "scale": 1,             // scale multiplies every length
//     "bones": [ { "name": "root" },           // parents come before children
//                { "name": "arm", "parent": "root", "x": 0, "y": 0, "rotation": 0,
//                  "scaleX": 1, "scaleY": 1, "length": 0 } ],
//     "slots": [ { "name": "arm", "bone": "arm", "attachment": "arm",   // draw order
//                  "color": "ffffffff" } ],                              // rrggbbaa
//     "skins": [ { "name": "default",
//                  "attachments": { "<slot>": { "<attachment>": {
//                      "region": "<atlas sprite, default: the attachment name>",
//                      "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1,
//                      "width": <sprite width>, "height": <sprite height>, "color": "ffffffff" } } } } ],
//     "events": { "<event>": { "int": 0, "float": 0, "string": "" } },
//     "animations": { "<animation>": {
//         "duration": <last key>,
//         "bones": { "<bone>": {
//             "rotate":    [ { "time": 0, "angle": 0, "curve": ... } ],   // added to the setup rotation
//             "translate": [ { "time": 0, "x": 0, "y": 0, "curve": ... } ], // added to the setup position
//             "scale":     [ { "time": 0, "x": 1, "y": 1, "curve": ... } ] } }, // times the setup scale
//         "slots": { "<slot>": {
//             "attachment": [ { "time": 0, "name": "<attachment>" or null } ],
//             "color":      [ { "time": 0, "color": "ffffffff", "curve": ... } ] } },
//         "events": [ { "time": 0, "name": "<event>", "int": .., "float": .., "string": .. } ] } } }
//
// A key's "curve" shapes the way to the next key: "linear" (the default),
// "stepped" (hold until the next key) or [cx1, cy1, cx2, cy2], a Bézier on
// (0,0)-(1,1) with 0 <= cx <= 1. Keys must be in time order.
//
// Attachments are looked up by name in the current skin, then in "default".
// All regions of a figure must lie on one atlas texture (one draw per figure).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Gs {

class Skeleton;
class Sprite;
class SpriteAtlas;
class Texture2D;

struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1;  // index, -1 for a root
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct SlotData {
  std::string name;
  int index = 0;
  int bone = 0;
  std::string attachmentName;  // the setup attachment; empty for none
  Color color;
};

// A textured quad placed in its bone's space.
struct RegionAttachment {
  std::string name;
  std::string regionName;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  Color color;
  std::shared_ptr<Sprite> sprite;  // none when the atlas lacks the region
  Vector2 corners[4];              // in bone space: bottom-left, top-left, top-right, bottom-right
  Vector2 uvs[4];                  // same order; v = 0 at the texture's top row

  // Recomputes corners and uvs from the fields and the sprite.
  void Update();
};

// A named set of attachments, by slot and attachment name.
class Skin {
 public:
  Skin(std::string skinName, size_t slotCount) : name(std::move(skinName)), bySlot(slotCount) {}
  std::string name;
  const RegionAttachment* GetAttachment(int slotIndex, const std::string& attachmentName) const;
  void SetAttachment(int slotIndex, RegionAttachment attachment);
  size_t attachmentCount() const;

 private:
  std::vector<std::unordered_map<std::string, RegionAttachment>> bySlot;
};

// One raised event: the event's name and values (the key's own or the event's defaults).
struct FigureEvent {
  std::string name;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// How a key moves on to the next one.
struct FigureCurve {
  enum class Type { Linear, Stepped, Bezier };
  Type type = Type::Linear;
  float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
  // Maps the linear fraction 0..1 between two keys to the eased fraction.
  float Apply(float fraction) const;
};

struct BoneTimeline {
  enum class Kind { Rotate, Translate, Scale };
  struct Key {
    float time = 0;
    float x = 0, y = 0;  // the angle for rotate
    FigureCurve curve;
  };
  Kind kind = Kind::Rotate;
  int bone = 0;
  std::vector<Key> keys;
};

struct AttachmentTimeline {
  struct Key {
    float time = 0;
    std::optional<std::string> name;  // none hides the slot's attachment
  };
  int slot = 0;
  std::vector<Key> keys;
};

struct ColorTimeline {
  struct Key {
    float time = 0;
    Color color;
    FigureCurve curve;
  };
  int slot = 0;
  std::vector<Key> keys;
};

class FigureAnimation {
 public:
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> boneTimelines;
  std::vector<AttachmentTimeline> attachmentTimelines;
  std::vector<ColorTimeline> colorTimelines;
  std::vector<FigureEvent> events;  // in time order

  // Poses the skeleton's local values at `time` (seconds, 0..duration).
  // Before a timeline's first key its property shows the setup pose.
  void Apply(Skeleton& skeleton, float time) const;
  // Puts every property this animation keys back to the setup pose.
  void ResetToSetup(Skeleton& skeleton) const;
};

class FigureData {
 public:
  FigureData() = default;
  FigureData(const FigureData&) = delete;
  FigureData& operator=(const FigureData&) = delete;

  // Parses a figure file; region attachments take their sprites from `atlas`
  // (which may be none, for a figure that is posed but not drawn). Bad data
  // gives none and one error line naming the figure; a region missing from
  // the atlas is a warning, and that attachment draws nothing.
  static std::shared_ptr<FigureData> LoadFromJson(const std::string& name, std::string_view json,
                                                  const SpriteAtlas* atlas);

  std::string name;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin> skins;  // "default" (if any) among them
  std::vector<FigureEvent> events;
  std::vector<FigureAnimation> animations;
  // The atlas texture every region lies on; none without regions.
  std::shared_ptr<Texture2D> texture;

  int FindBoneIndex(std::string_view boneName) const;
  int FindSlotIndex(std::string_view slotName) const;
  const Skin* FindSkin(std::string_view skinName) const;
  const Skin* defaultSkin() const { return defaultSkinPtr; }
  const FigureAnimation* FindAnimation(std::string_view animationName) const;
  const FigureEvent* FindEvent(std::string_view eventName) const;

 private:
  friend struct FigureLoader;
  const Skin* defaultSkinPtr = nullptr;
};

}  // namespace Gs
