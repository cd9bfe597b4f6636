// Skeleton: one posed instance of a FigureData: bones with local and world
// transforms, slots with their attachment and colour, the draw order and
// the current skin. Animations write the local values; UpdateWorldTransform
// composes them down the hierarchy.
//
// Skeleton space is y-up with the origin at the figure's pivot; a bone's
// world matrix maps its own space into skeleton space. Non-copyable, since
// bones and slots point at each other. Main thread only.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/figure/FigureData.h"
#include "engine/math/Affine2D.h"
#include "engine/math/Color.h"

namespace Gs {

class Bone {
 public:
  Bone(const BoneData& boneData, Bone* parentBone) : data(&boneData), parentPtr(parentBone) { SetToSetupPose(); }

  const BoneData& boneData() const { return *data; }
  const std::string& name() const { return data->name; }
  Bone* parent() const { return parentPtr; }

  // Local pose, relative to the parent bone.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  void SetToSetupPose();

  // World values (skeleton space), valid after Skeleton::UpdateWorldTransform.
  const Affine2D& worldMatrix() const { return world; }
  float worldX() const { return world.tx; }
  float worldY() const { return world.ty; }
  // Degrees counter-clockwise of the bone's x axis in skeleton space.
  float WorldRotationX() const;
  float WorldScaleX() const;
  float WorldScaleY() const;
  Vector2 LocalToWorld(Vector2 local) const { return world.Apply(local); }
  Vector2 WorldToLocal(Vector2 skeletonPoint) const { return world.Inverse().Apply(skeletonPoint); }

  // This bone's local matrix composed onto `parentWorld`.
  void UpdateWorldTransform(const Affine2D& parentWorld);

 private:
  const BoneData* data;
  Bone* parentPtr;
  Affine2D world;
};

class Slot {
 public:
  Slot(const SlotData& slotData, Bone& slotBone) : color(slotData.color), data(&slotData), bonePtr(&slotBone) {}

  const SlotData& slotData() const { return *data; }
  const std::string& name() const { return data->name; }
  Bone& bone() const { return *bonePtr; }
  Color color;
  // What the slot shows now, or none.
  const RegionAttachment* attachment() const { return attachmentPtr; }
  // The name the slot asks its skin for, also when no skin has it.
  const std::optional<std::string>& attachmentName() const { return attachmentKey; }

 private:
  friend class Skeleton;
  const SlotData* data;
  Bone* bonePtr;
  const RegionAttachment* attachmentPtr = nullptr;
  std::optional<std::string> attachmentKey;
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const FigureData> figureData);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const FigureData& data() const { return *dataPtr; }
  const std::shared_ptr<const FigureData>& sharedData() const { return dataPtr; }

  std::vector<Bone>& bones() { return boneList; }
  const std::vector<Bone>& bones() const { return boneList; }
  std::vector<Slot>& slots() { return slotList; }
  const std::vector<Slot>& slots() const { return slotList; }
  // Slots in the order they are drawn, back to front.
  const std::vector<Slot*>& drawOrder() const { return order; }

  Bone* FindBone(std::string_view boneName);
  Slot* FindSlot(std::string_view slotName);

  // The skin now in use, or none (then only "default" attachments show).
  const Skin* skin() const { return skinPtr; }
  // Switches skin; every slot looks its attachment name up again. Logs an
  // error and keeps the current skin when the figure has no such skin.
  bool SetSkin(std::string_view skinName);
  void SetSkin(const Skin* newSkin);
  // The attachment `attachmentName` of a slot in the current skin, then in "default".
  const RegionAttachment* GetAttachment(int slotIndex, const std::string& attachmentName) const;
  // Shows attachment `attachmentName` (none: nothing) on a slot.
  void SetAttachment(Slot& slot, const std::optional<std::string>& attachmentName);
  bool SetAttachment(std::string_view slotName, const std::optional<std::string>& attachmentName);

  void SetToSetupPose();
  void SetBonesToSetupPose();
  // Setup colour and attachment of every slot, and the setup draw order.
  void SetSlotsToSetupPose();

  // Placement of the whole skeleton in its graphic's space.
  float x = 0, y = 0, scaleX = 1, scaleY = 1;
  Color color;

  void UpdateWorldTransform();

 private:
  std::shared_ptr<const FigureData> dataPtr;
  std::vector<Bone> boneList;
  std::vector<Slot> slotList;
  std::vector<Slot*> order;
  const Skin* skinPtr = nullptr;
};

}  // namespace Gs
