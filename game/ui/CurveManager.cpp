/*
 * Turns the children of the curve root into a lookup by name. The map is optional so that a root
 * without children (an empty map) differs from a root not found (no map).
 */
#include "game/ui/CurveManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

bool CurveManager::Init(const ManagerParams& pParas) {
  mCurveMap.emplace();
  Gs::GameObject* root = Gs::GameObject::Find(mCurveRootPath);
  if (!root) {
    mCurveMap.reset();
    Gs::Debug::LogError("CurveManager: no curve root \"" + mCurveRootPath + "\" in the scene");
    return false;
  }
  Gs::Transform* t = root->transform();
  for (int i = 0; i < t->childCount(); ++i) {
    Gs::GameObject* child = t->GetChild(i)->gameObject();
    // emplace does not overwrite, so a repeated name is noticed here instead of replacing the
    // first curve.
    auto [it, added] = mCurveMap->emplace(child->name, child->GetComponent<CurveMono>());
    if (!added) {
      throw DuplicateCurveNameError("An item with the same key has already been added. Key: " + child->name);
    }
  }
  return BaseManager<CurveManager>::Init(pParas);
}

CurveMono* CurveManager::GetCurve(const std::string& name) {
  if (!mCurveMap) Init({});
  // Init leaves the map unset when it finds no root, hence the second test.
  if (!mCurveMap) return nullptr;
  auto it = mCurveMap->find(name);
  return it == mCurveMap->end() ? nullptr : it->second.Get();
}
