// Transform: the rect transform every game object carries. It holds the
// hierarchy (parent, children in sibling order = draw order) and the rect
// layout: anchors, pivot, anchored position and size delta, plus local
// rotation and scale acting about the pivot.
//
// Layout, in the parent's local space (origin at the parent's pivot):
//   size = (anchorMax - anchorMin) * parentSize + sizeDelta
//   localPosition = anchorMin corner + (anchor span) * pivot + anchoredPosition
// A root has a zero-sized parent rect, so its anchored position is its
// position. Setting pivot or anchors is a raw assignment; nothing compensates.
// Main thread only.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Affine2D.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace Gs {

class Transform : public Component {
 public:
  // ---- layout fields (raw; read on demand) ----
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};
  float localZ = 0;
  Quaternion localRotation;
  Vector3 localScale{1, 1, 1};

  // ---- hierarchy ----
  Transform* parent() const { return parentPtr; }
  // Keeps the world pose by default; either way the child becomes the last sibling.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children.size()); }
  Transform* GetChild(int index) const;
  // A child path relative to this transform ("A/B"), inactive children included.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;
  Transform* root();

  // ---- rect ----
  Vector2 ParentSize() const;
  // The rect in this transform's own space: (-pivot * size, size).
  Rect rect() const;
  Vector2 offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
  Vector2 offsetMax() const { return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one() - pivot); }
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);
  enum class Axis { Horizontal = 0, Vertical = 1 };
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Where the pivot sits relative to the anchors when anchoredPosition is zero.
  Vector2 AnchorReference() const;

  // ---- pose ----
  Vector3 localPosition() const;
  void SetLocalPosition(Vector3 p);
  Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { localRotation = Quaternion::Euler(e); }
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const;

  Affine2D LocalMatrix() const;
  Affine2D LocalToWorldMatrix() const;
  Affine2D WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
  Vector2 TransformPoint(Vector2 local) const { return LocalToWorldMatrix().Apply(local); }
  Vector2 InverseTransformPoint(Vector2 world) const { return WorldToLocalMatrix().Apply(world); }
  // World corners in the engine's order: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;

 private:
  friend class GameObject;
  friend class Engine;
  void DetachFromParent();
  std::vector<Transform*>& SiblingList();
  Transform* parentPtr = nullptr;
  std::vector<Transform*> children;
};

// The engine's name for a transform used as a UI rect; ours are one type.
using RectTransform = Transform;

}  // namespace Gs
