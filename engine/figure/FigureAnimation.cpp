// Sampling of animations onto a skeleton, curves, skins and attachments.
#include <algorithm>
#include <cmath>

#include "engine/figure/FigureData.h"
#include "engine/figure/Skeleton.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"

namespace Gs {

// ---- curves ----

float FigureCurve::Apply(float fraction) const {
  switch (type) {
    case Type::Linear:
      return fraction;
    case Type::Stepped:
      // Zero progress keeps the value of the earlier key until the next key is reached, where
      // KeyAt moves on and the value jumps.
      return 0;
    case Type::Bezier:
      break;
  }
  // x(t) is monotonic because both control x values lie in [0, 1]: bisect for t.
  auto bez = [](float p1, float p2, float t) {
    float u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
  };
  // Thirty halvings take t to about the precision of a float. With cx1 = cx2 = 0.25 and fraction
  // 0.5, t = 0.5 gives x = 0.3125, too low, so lo becomes 0.5; t = 0.75 gives 0.5625, so hi
  // becomes 0.75, and so on.
  float lo = 0, hi = 1, t = fraction;
  for (int i = 0; i < 30; ++i) {
    t = (lo + hi) * 0.5f;
    if (bez(cx1, cx2, t) < fraction) {
      lo = t;
    } else {
      hi = t;
    }
  }
  return bez(cy1, cy2, (lo + hi) * 0.5f);
}

namespace {

// Index of the last key at or before `time`; -1 when `time` is before the first.
template <class Key>
int KeyAt(const std::vector<Key>& keys, float time) {
  // Finds the first key later than the time and steps back one, which needs keys sorted by time.
  // With keys at 0, 1, 1 and 2 and time 1 it points at index 3 and the result is 2, so the last of
  // several keys at one time wins.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  return static_cast<int>(it - keys.begin()) - 1;
}

// The eased fraction of the way from key k to key k + 1 at `time`.
template <class Key>
float Fraction(const std::vector<Key>& keys, int k, float time) {
  const Key& a = keys[static_cast<size_t>(k)];
  const Key& b = keys[static_cast<size_t>(k) + 1];
  float span = b.time - a.time;
  // The guard keeps two keys at the same time from dividing by zero; the later key then counts as
  // reached.
  float f = span > 0 ? Mathf::Clamp01((time - a.time) / span) : 1.0f;
  return a.curve.Apply(f);
}

// An empty name in the slot data stands for no attachment, so it becomes an empty optional that
// can be compared with the slot's current one.
std::optional<std::string> SetupAttachment(const SlotData& s) {
  if (s.attachmentName.empty()) return std::nullopt;
  return s.attachmentName;
}

// Touches just the properties of the given kind, so a rotate timeline does not disturb the
// translation or scale that another timeline has set.
void ResetBone(Bone& bone, BoneTimeline::Kind kind) {
  const BoneData& d = bone.boneData();
  switch (kind) {
    case BoneTimeline::Kind::Rotate:
      bone.rotation = d.rotation;
      break;
    case BoneTimeline::Kind::Translate:
      bone.x = d.x;
      bone.y = d.y;
      break;
    case BoneTimeline::Kind::Scale:
      bone.scaleX = d.scaleX;
      bone.scaleY = d.scaleY;
      break;
  }
}

}  // namespace

// ---- animations ----

void FigureAnimation::Apply(Skeleton& skeleton, float time) const {
  // Key values are relative to the setup pose: rotation and translation are added, scale is
  // multiplied. Starting from the setup data and not from the bone's current value means repeated
  // calls do not add up. Setup rotation 30 with linear keys 0 at 0 s and 90 at 2 s gives f = 0.25
  // at 0.5 s, so 30 + 22.5 = 52.5.
  for (const BoneTimeline& tl : boneTimelines) {
    Bone& bone = skeleton.bones()[static_cast<size_t>(tl.bone)];
    int k = KeyAt(tl.keys, time);
    if (k < 0) {
      ResetBone(bone, tl.kind);
      continue;
    }
    const BoneTimeline::Key& key = tl.keys[static_cast<size_t>(k)];
    float vx = key.x, vy = key.y;
    // After the last key there is nothing to blend towards, so its value is held.
    if (static_cast<size_t>(k) + 1 < tl.keys.size()) {
      const BoneTimeline::Key& next = tl.keys[static_cast<size_t>(k) + 1];
      float f = Fraction(tl.keys, k, time);
      // Angles are blended as plain numbers, not along the shorter turn: from 350 to 10 the
      // halfway value is 180.
      vx += (next.x - key.x) * f;
      vy += (next.y - key.y) * f;
    }
    const BoneData& d = bone.boneData();
    switch (tl.kind) {
      case BoneTimeline::Kind::Rotate:
        bone.rotation = d.rotation + vx;
        break;
      case BoneTimeline::Kind::Translate:
        bone.x = d.x + vx;
        bone.y = d.y + vy;
        break;
      case BoneTimeline::Kind::Scale:
        bone.scaleX = d.scaleX * vx;
        bone.scaleY = d.scaleY * vy;
        break;
    }
  }
  for (const AttachmentTimeline& tl : attachmentTimelines) {
    Slot& slot = skeleton.slots()[static_cast<size_t>(tl.slot)];
    int k = KeyAt(tl.keys, time);
    std::optional<std::string> want = k < 0 ? SetupAttachment(slot.slotData()) : tl.keys[static_cast<size_t>(k)].name;
    // Attachments switch at their key without blending, and the slot is left alone while it
    // already shows the wanted name.
    if (want != slot.attachmentName()) skeleton.SetAttachment(slot, want);
  }
  for (const ColorTimeline& tl : colorTimelines) {
    Slot& slot = skeleton.slots()[static_cast<size_t>(tl.slot)];
    int k = KeyAt(tl.keys, time);
    if (k < 0) {
      slot.color = slot.slotData().color;
    } else if (static_cast<size_t>(k) + 1 < tl.keys.size()) {
      // A keyed colour replaces the slot's setup colour instead of being combined with it.
      slot.color = Color::Lerp(tl.keys[static_cast<size_t>(k)].color, tl.keys[static_cast<size_t>(k) + 1].color,
                               Fraction(tl.keys, k, time));
    } else {
      slot.color = tl.keys[static_cast<size_t>(k)].color;
    }
  }
}

// Puts back just what this animation keys, so properties keyed by other animations alone keep
// their values.
void FigureAnimation::ResetToSetup(Skeleton& skeleton) const {
  for (const BoneTimeline& tl : boneTimelines) ResetBone(skeleton.bones()[static_cast<size_t>(tl.bone)], tl.kind);
  for (const AttachmentTimeline& tl : attachmentTimelines) {
    Slot& slot = skeleton.slots()[static_cast<size_t>(tl.slot)];
    skeleton.SetAttachment(slot, SetupAttachment(slot.slotData()));
  }
  for (const ColorTimeline& tl : colorTimelines) {
    Slot& slot = skeleton.slots()[static_cast<size_t>(tl.slot)];
    slot.color = slot.slotData().color;
  }
}

// ---- skins and attachments ----

const RegionAttachment* Skin::GetAttachment(int slotIndex, const std::string& attachmentName) const {
  if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= bySlot.size()) return nullptr;
  const auto& map = bySlot[static_cast<size_t>(slotIndex)];
  auto it = map.find(attachmentName);
  return it == map.end() ? nullptr : &it->second;
}

// A slot number out of range is ignored silently; a second attachment of the same name in a slot
// replaces the first.
void Skin::SetAttachment(int slotIndex, RegionAttachment attachment) {
  if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= bySlot.size()) return;
  // The name is copied first because the attachment that holds it is moved in the next call.
  std::string key = attachment.name;
  bySlot[static_cast<size_t>(slotIndex)].insert_or_assign(std::move(key), std::move(attachment));
}

size_t Skin::attachmentCount() const {
  size_t n = 0;
  for (const auto& m : bySlot) n += m.size();
  return n;
}

// Recomputes corners and uvs from the other fields, so it has to run again after one of them
// changes. Scaling comes first, then rotation, then the offset: with width 100, height 40, unit
// scales, rotation 90 and x = 10, y = 0, the corner (-50, -20) lands at (30, -50).
void RegionAttachment::Update() {
  float r = rotation * Mathf::Deg2Rad;
  float c = std::cos(r), s = std::sin(r);
  float hw = width * scaleX * 0.5f, hh = height * scaleY * 0.5f;
  const Vector2 local[4] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
  for (int i = 0; i < 4; ++i) corners[i] = {x + local[i].x * c - local[i].y * s, y + local[i].x * s + local[i].y * c};

  Vector2 u0{0, 1}, u1{1, 0};  // (left, bottom) and (right, top) in uv
  if (sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
    float tw = static_cast<float>(sprite->texture->width), th = static_cast<float>(sprite->texture->height);
    const Rect& rc = sprite->textureRect;  // y-up from the texture's bottom-left
    // The rectangle counts y upwards while v counts downwards, hence the flip. In a texture 256
    // high, a rectangle from y 0 to 64 gets v = 1 at its bottom and 0.75 at its top.
    u0 = {rc.xMin() / tw, 1 - rc.yMin() / th};
    u1 = {rc.xMax() / tw, 1 - rc.yMax() / th};
  }
  // Same order as the corners: bottom left, top left, top right, bottom right.
  uvs[0] = {u0.x, u0.y};
  uvs[1] = {u0.x, u1.y};
  uvs[2] = {u1.x, u1.y};
  uvs[3] = {u1.x, u0.y};
}

// ---- look-ups ----

int FigureData::FindBoneIndex(std::string_view boneName) const {
  for (const BoneData& b : bones) {
    if (b.name == boneName) return b.index;
  }
  return -1;
}

int FigureData::FindSlotIndex(std::string_view slotName) const {
  for (const SlotData& s : slots) {
    if (s.name == slotName) return s.index;
  }
  return -1;
}

// The pointer leads into the skins vector, so it holds only until that vector reallocates or is
// destroyed.
const Skin* FigureData::FindSkin(std::string_view skinName) const {
  for (const Skin& s : skins) {
    if (s.name == skinName) return &s;
  }
  return nullptr;
}

const FigureAnimation* FigureData::FindAnimation(std::string_view animationName) const {
  for (const FigureAnimation& a : animations) {
    if (a.name == animationName) return &a;
  }
  return nullptr;
}

const FigureEvent* FigureData::FindEvent(std::string_view eventName) const {
  for (const FigureEvent& e : events) {
    if (e.name == eventName) return &e;
  }
  return nullptr;
}

}  // namespace Gs
