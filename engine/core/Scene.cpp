/*
 * Static scene calls go to whichever engine is current at the moment of the call, so nothing is
 * stored here. Lookup by name walks the engine's whole loaded list, while the count and the
 * indexed access leave out its first slot.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace Gs {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots.size());
  for (Transform* t : roots) out.push_back(t->gameObject());
  return out;
}

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
  Engine::Current()->RegisterSceneBuilder(name, std::move(builder));
}

void SceneManager::LoadScene(const std::string& name) { Engine::Current()->LoadScene(name); }

Scene* SceneManager::GetActiveScene() { return Engine::Current()->activeScene(); }

Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (const auto& s : Engine::Current()->loadedScenes()) {
    if (s->name == name) return s.get();
  }
  return nullptr;
}

int SceneManager::sceneCount() {
  // The surviving scene is not counted among the loaded ones, as in the engine.
  return static_cast<int>(Engine::Current()->loadedScenes().size()) - 1;
}

Scene* SceneManager::GetSceneAt(int index) {
  const auto& scenes = Engine::Current()->loadedScenes();
  // Shifting by one skips slot 0. With three loaded entries, indices 0 and 1 read slots 1 and 2,
  // and index 2 gives null.
  size_t i = static_cast<size_t>(index) + 1;
  return index >= 0 && i < scenes.size() ? scenes[i].get() : nullptr;
}

}  // namespace Gs
