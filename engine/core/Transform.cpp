/*
 * Keeps the parent and child links consistent and derives every pose from the raw layout fields on
 * demand, with no caching. Sizes resolve from the root down through ParentSize, AnchorReference
 * turns anchors into a point in the parent's space, and LocalMatrix places that point before the
 * ancestors' matrices are applied. World setters run the same path backwards and store only local
 * values, so a change to an ancestor shows up in the next read.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Gs {

// ---- hierarchy ----

std::vector<Transform*>& Transform::SiblingList() {
  // A root's siblings are its scene's roots, so the answer depends on parentPtr and must be
  // fetched again after that changes.
  return parentPtr ? parentPtr->children : gameObject()->scene()->roots;
}

void Transform::DetachFromParent() {
  auto& list = SiblingList();
  // Must run while parentPtr still names the old parent, or the wrong list would be searched.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  parentPtr = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  // IsChildOf also counts the transform itself. Hanging it under its own descendant would close a
  // loop, and the walks up the parents would never end.
  if (newParent == this || (newParent && newParent->IsChildOf(this))) return;
  // The world pose is read before the links change, since afterwards it would be computed through
  // the new parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  DetachFromParent();
  parentPtr = newParent;
  GameObject* go = gameObject();
  Scene* scene = newParent ? newParent->gameObject()->scene() : go->scene();
  if (scene != go->scene()) Engine::Current()->MoveToScene(go, scene);
  SiblingList().push_back(this);

  if (worldPositionStays) {
    Quaternion parentRot = newParent ? newParent->rotation() : Quaternion::identity();
    Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3::one();
    localRotation = Quaternion::Inverse(parentRot) * worldRot;
    // A parent axis scaled to zero cannot be undone, so that axis becomes 0 instead of infinity.
    // Otherwise world scale 2 under a parent scale of 4 gives 0.5.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                  safeDiv(worldScale.z, parentScale.z)};
    // Only the pose is kept: sizeDelta and the anchors stay as they are, so a stretched rect can
    // change size under the new parent.
    SetPosition(worldPos);
  }
  go->RefreshActive(newParent ? newParent->gameObject()->activeInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children[static_cast<size_t>(index)];
}

// An empty path returns this transform. The first sibling with a matching name is taken without
// backtracking, so with two children "A", "A/B" looks only in the first.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->children) {
      if (child->gameObject()->name == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
  auto& list = const_cast<Transform*>(this)->SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  return static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Clamped against the list without this transform. In [A, B, C], moving A to 2 leaves [B, C] and
  // inserts at the end, giving [B, C, A]; SetAsLastSibling passes 3 and lands there too.
  size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size())); }

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parentPtr) {
    if (t == other) return true;
  }
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parentPtr) t = t->parentPtr;
  return t;
}

// ---- rect ----

Vector2 Transform::ParentSize() const { return parentPtr ? parentPtr->rect().size() : Vector2{0, 0}; }

Rect Transform::rect() const {
  // Anchors 0 to 1 in a parent 1125 wide with sizeDelta -100 give 1025, and pivot 0.5 then puts
  // the left edge at -512.5.
  Vector2 size = Vector2::Scale(anchorMax - anchorMin, ParentSize()) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 Transform::AnchorReference() const {
  Vector2 pSize = ParentSize();
  Vector2 pPivot = parentPtr ? parentPtr->pivot : Vector2{0, 0};
  // The parent's origin is its pivot, so its lower corner is at minus pivot times size. For width
  // 200 and pivot 0.5 that is -100; anchors 0.5 to 1 then span 0 to 100, and a pivot of 0.5 refers
  // to 50.
  Vector2 pMin = -Vector2::Scale(pPivot, pSize);
  Vector2 aMin = pMin + Vector2::Scale(anchorMin, pSize);
  Vector2 aMax = pMin + Vector2::Scale(anchorMax, pSize);
  return aMin + Vector2::Scale(aMax - aMin, pivot);
}

void Transform::SetOffsetMin(Vector2 value) {
  Vector2 delta = value - offsetMin();
  sizeDelta -= delta;
  // Moves the pivot just enough to hold the opposite edge still. With pivot 0.5, size 100 and
  // position 0, raising the minimum from -50 to -30 gives size 80 and position 10, so the maximum
  // stays at 50.
  anchoredPosition += Vector2::Scale(delta, Vector2::one() - pivot);
}

void Transform::SetOffsetMax(Vector2 value) {
  Vector2 delta = value - offsetMax();
  sizeDelta += delta;
  anchoredPosition += Vector2::Scale(delta, pivot);
}

void Transform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vector2 pSize = ParentSize();
  int i = static_cast<int>(axis);
  // The anchors already contribute this much. A 0 to 1 span in a 300-wide parent needs sizeDelta
  // -100 for a size of 200.
  float span = i == 0 ? (anchorMax.x - anchorMin.x) * pSize.x : (anchorMax.y - anchorMin.y) * pSize.y;
  (i == 0 ? sizeDelta.x : sizeDelta.y) = size - span;
}

// ---- pose ----

Vector3 Transform::localPosition() const {
  Vector2 p = AnchorReference() + anchoredPosition;
  return {p.x, p.y, localZ};
}

void Transform::SetLocalPosition(Vector3 p) {
  // Exact reverse of localPosition, so it holds for the current anchors, pivot and parent size
  // only.
  anchoredPosition = Vector2{p.x, p.y} - AnchorReference();
  localZ = p.z;
}

Affine2D Transform::LocalMatrix() const {
  float m00, m01, m10, m11;
  localRotation.PlaneBlock(m00, m01, m10, m11);
  Vector3 p = localPosition();
  // Read right to left: scale, then rotate, then translate. Both act about the pivot because it is
  // the local origin.
  return Affine2D::Translate({p.x, p.y}) * Affine2D::Linear(m00, m01, m10, m11) *
         Affine2D::Scale({localScale.x, localScale.y});
}

Affine2D Transform::LocalToWorldMatrix() const {
  Affine2D m = LocalMatrix();
  // Each ancestor multiplies from the left, so the nearest parent applies first and the root last.
  for (const Transform* t = parentPtr; t; t = t->parentPtr) m = t->LocalMatrix() * m;
  return m;
}

Vector3 Transform::position() const {
  Vector2 p = parentPtr ? parentPtr->LocalToWorldMatrix().Apply(localPosition()) : Vector2(localPosition());
  float z = localZ;
  // Depth is a plain sum up the chain, untouched by any rotation or scale; SetPosition subtracts
  // the same sum.
  for (const Transform* t = parentPtr; t; t = t->parentPtr) z += t->localZ;
  return {p.x, p.y, z};
}

void Transform::SetPosition(Vector3 p) {
  Vector2 local = parentPtr ? parentPtr->WorldToLocalMatrix().Apply({p.x, p.y}) : Vector2{p.x, p.y};
  float parentZ = 0;
  for (const Transform* t = parentPtr; t; t = t->parentPtr) parentZ += t->localZ;
  SetLocalPosition({local.x, local.y, p.z - parentZ});
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation;
  for (const Transform* t = parentPtr; t; t = t->parentPtr) q = t->localRotation * q;
  return q;
}

void Transform::SetRotation(const Quaternion& q) {
  localRotation = parentPtr ? Quaternion::Inverse(parentPtr->rotation()) * q : q;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale;
  for (const Transform* t = parentPtr; t; t = t->parentPtr) s = Vector3::Scale(s, t->localScale);
  return s;
}

std::array<Vector3, 4> Transform::GetWorldCorners() const {
  Rect r = rect();
  Affine2D m = LocalToWorldMatrix();
  Vector2 c[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  std::array<Vector3, 4> out;
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = m.Apply(c[i]);
  return out;
}

}  // namespace Gs
