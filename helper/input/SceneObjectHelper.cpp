/*
 * Searches the transform tree by name, depth first, and hangs objects under a parent in a neutral
 * pose. The header's component templates rest on the same search.
 */
#include "helper/input/SceneObjectHelper.h"

namespace VoGameFrameworkHelper {

Gs::Transform* SceneObjectHelper::FindTheChildNode(Gs::GameObject* goParent, const std::string& chiildName) {
  // An empty name would find the parent itself, which is no child.
  if (!goParent || !goParent->IsAlive() || chiildName.empty()) return nullptr;
  Gs::Transform* parent = goParent->transform();
  if (Gs::Transform* direct = parent->Find(chiildName)) return direct;
  // Each child's whole subtree is searched before its next sibling's, so the first match in child
  // order wins, not the shallowest.
  for (int i = 0; i < parent->childCount(); ++i) {
    if (Gs::Transform* found = FindTheChildNode(parent->GetChild(i)->gameObject(), chiildName)) return found;
  }
  return nullptr;
}

void SceneObjectHelper::AddChildNodeToParentNode(Gs::Transform* parents, Gs::Transform* child) {
  if (!child) return;
  child->SetParent(parents, false);
  child->SetLocalPosition({0, 0, 0});
  child->localScale = {1, 1, 1};
  child->SetLocalEulerAngles({0, 0, 0});
}

}  // namespace VoGameFrameworkHelper
