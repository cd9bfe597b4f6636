/*
 * Makes one posed instance from shared figure data: it resolves each slot's attachment name
 * through the skins and composes the bones' local values into world matrices. Changes to local
 * values show in world space only after the next UpdateWorldTransform. Parent links, slots and the
 * draw order are raw pointers into the bone and slot vectors, so those must not grow or be
 * reordered once the constructor has filled them.
 */
#include "engine/figure/Skeleton.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/math/Mathf.h"

namespace Gs {

// ---- Bone ----

void Bone::SetToSetupPose() {
  x = data->x;
  y = data->y;
  rotation = data->rotation;
  scaleX = data->scaleX;
  scaleY = data->scaleY;
}

float Bone::WorldRotationX() const { return std::atan2(world.b, world.a) * Mathf::Rad2Deg; }
float Bone::WorldScaleX() const { return std::sqrt(world.a * world.a + world.b * world.b); }
float Bone::WorldScaleY() const { return std::sqrt(world.c * world.c + world.d * world.d); }

void Bone::UpdateWorldTransform(const Affine2D& parentWorld) {
  float r = rotation * Mathf::Deg2Rad;
  float c = std::cos(r), s = std::sin(r);
  // Scale comes first, then rotation, then the offset. With rotation 90 and scaleX 2, the local
  // point (1, 0) lands at (x, y + 2).
  Affine2D local{c * scaleX, s * scaleX, -s * scaleY, c * scaleY, x, y};
  world = parentWorld * local;
}

// ---- Skeleton ----

Skeleton::Skeleton(std::shared_ptr<const FigureData> figureData) : dataPtr(std::move(figureData)) {
  const FigureData& d = *dataPtr;
  boneList.reserve(d.bones.size());  // bones point at their parents: no reallocation after this
  for (const BoneData& b : d.bones) {
    // The parent's index must be lower than the bone's own, since the parent has to be in the list
    // already.
    boneList.emplace_back(b, b.parent >= 0 ? &boneList[static_cast<size_t>(b.parent)] : nullptr);
  }
  slotList.reserve(d.slots.size());
  for (const SlotData& s : d.slots) slotList.emplace_back(s, boneList[static_cast<size_t>(s.bone)]);
  SetSlotsToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view boneName) {
  int i = dataPtr->FindBoneIndex(boneName);
  return i < 0 ? nullptr : &boneList[static_cast<size_t>(i)];
}

Slot* Skeleton::FindSlot(std::string_view slotName) {
  int i = dataPtr->FindSlotIndex(slotName);
  return i < 0 ? nullptr : &slotList[static_cast<size_t>(i)];
}

bool Skeleton::SetSkin(std::string_view skinName) {
  const Skin* found = dataPtr->FindSkin(skinName);
  if (!found) {
    Debug::LogError("Figure \"" + dataPtr->name + "\" has no skin \"" + std::string(skinName) + "\"");
    return false;
  }
  SetSkin(found);
  return true;
}

void Skeleton::SetSkin(const Skin* newSkin) {
  skinPtr = newSkin;
  // Each slot's key stays as it is; only the pointer is resolved anew.
  for (Slot& slot : slotList) SetAttachment(slot, slot.attachmentKey);
}

const RegionAttachment* Skeleton::GetAttachment(int slotIndex, const std::string& attachmentName) const {
  if (skinPtr) {
    if (const RegionAttachment* a = skinPtr->GetAttachment(slotIndex, attachmentName)) return a;
  }
  const Skin* fallback = dataPtr->defaultSkin();
  // When the current skin is the default one, the lookup above has already failed there.
  return fallback && fallback != skinPtr ? fallback->GetAttachment(slotIndex, attachmentName) : nullptr;
}

void Skeleton::SetAttachment(Slot& slot, const std::optional<std::string>& attachmentName) {
  // SetSkin passes the slot's own key back in, which needs no copy onto itself.
  if (&slot.attachmentKey != &attachmentName) slot.attachmentKey = attachmentName;
  // The key is kept even when no skin has it, so a later skin that does can show it.
  slot.attachmentPtr = slot.attachmentKey ? GetAttachment(slot.data->index, *slot.attachmentKey) : nullptr;
}

bool Skeleton::SetAttachment(std::string_view slotName, const std::optional<std::string>& attachmentName) {
  Slot* slot = FindSlot(slotName);
  if (!slot) return false;
  SetAttachment(*slot, attachmentName);
  return true;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : boneList) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  order.clear();
  for (Slot& slot : slotList) {
    order.push_back(&slot);
    slot.color = slot.data->color;
    std::optional<std::string> setup;
    if (!slot.data->attachmentName.empty()) setup = slot.data->attachmentName;
    SetAttachment(slot, setup);
  }
}

void Skeleton::UpdateWorldTransform() {
  // Parentless bones take the skeleton's own placement here, and their descendants inherit it
  // through them.
  Affine2D root{scaleX, 0, 0, scaleY, x, y};
  // Parents come before children, so one pass in order suffices.
  for (Bone& b : boneList) b.UpdateWorldTransform(b.parent() ? b.parent()->worldMatrix() : root);
}

}  // namespace Gs
