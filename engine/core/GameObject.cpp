/*
 * Attaches components to game objects, spreads activation changes down the transform tree, and
 * looks objects up by name, path or tag. Activity is cached per object: SetActive changes an
 * object's own flag, and RefreshActive combines it with the parent's state, runs the component
 * hooks and recurses into the children. Calls go through the current engine, so one must exist
 * first.
 */
#include "engine/core/GameObject.h"

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace Gs {

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  return Engine::Current()->NewGameObject(name, parent);
}

// Owner and list entry are set before the engine sees the component, so hooks run by the
// activation can already reach their siblings.
void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner = this;
  componentList.push_back(std::move(component));
  Engine* engine = Engine::Current();
  engine->RegisterComponent(raw);
  if (activeInHierarchyFlag) engine->ActivateComponent(raw);
}

void GameObject::SetActive(bool value) {
  if (activeSelfFlag == value) return;
  activeSelfFlag = value;
  Transform* parent = transformPtr->parent();
  // A root counts as having an active parent. Under an inactive parent the result stays false, so
  // RefreshActive returns without running hooks.
  RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelfFlag;
  if (now == activeInHierarchyFlag) return;
  // Stored before the hooks run: if a hook toggles the object back, the nested call does its own
  // pass, and the check in the loop below stops this outdated one.
  activeInHierarchyFlag = now;
  Engine* engine = Engine::Current();
  // Hooks may add components or children; walk what existed when the change began.
  std::vector<Ref<Component>> snapshot;
  for (const auto& c : componentList) snapshot.emplace_back(c.get());
  for (const Ref<Component>& ref : snapshot) {
    Component* c = ref.Get();
    if (!c || c->destroyed || activeInHierarchyFlag != now) continue;
    if (now) {
      engine->ActivateComponent(c);
    } else {
      engine->DisableComponent(c, true);
    }
  }
  // Weak copies, because hooks may destroy or reparent children. They receive the current flag,
  // not `now`, which a hook may have reversed.
  std::vector<Ref<Transform>> kids(transformPtr->children.begin(), transformPtr->children.end());
  for (const Ref<Transform>& kid : kids) {
    if (Transform* t = kid.Get(); t && t->parent() == transformPtr) t->gameObject()->RefreshActive(activeInHierarchyFlag);
  }
}

namespace {
GameObject* FindByName(Transform* t, std::string_view name) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return nullptr;
  if (go->name == name) return go;
  for (int i = 0; i < t->childCount(); ++i) {
    if (GameObject* found = FindByName(t->GetChild(i), name)) return found;
  }
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  Engine* engine = Engine::Current();
  bool fromRoot = !nameOrPath.empty() && nameOrPath.front() == '/';
  if (fromRoot) nameOrPath.remove_prefix(1);
  size_t slash = nameOrPath.find('/');
  for (const auto& scene : engine->loadedScenes()) {
    for (Transform* root : scene->roots) {
      if (slash == std::string_view::npos && !fromRoot) {
        if (GameObject* found = FindByName(root, nameOrPath)) return found;
        continue;
      }
      // A path: the first part names a root (from the top) or any object.
      std::string_view first = nameOrPath.substr(0, slash);
      // "A/B/C" splits into "A" and "B/C"; "/Root" leaves the rest empty, so the matching root
      // itself is the hit.
      std::string_view rest = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
      std::vector<Transform*> candidates;
      std::function<void(Transform*)> collect = [&](Transform* t) {
        if (t->gameObject()->name == first) candidates.push_back(t);
        if (!fromRoot) {
          for (int i = 0; i < t->childCount(); ++i) collect(t->GetChild(i));
        }
      };
      collect(root);
      for (Transform* c : candidates) {
        Transform* hit = rest.empty() ? c : c->Find(rest);
        // Candidates are collected whether active or not, so activity is tested here; an inactive
        // hit lets the search go on to the next candidate.
        if (hit && hit->gameObject()->activeInHierarchy()) return hit->gameObject();
      }
    }
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (GameObject* go : Engine::Current()->AllGameObjects()) {
    if (go->activeInHierarchy() && go->tag == tag) return go;
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* go : Engine::Current()->AllGameObjects()) {
    if (go->activeInHierarchy() && go->tag == tag) out.push_back(go);
  }
  return out;
}

}  // namespace Gs
