// Scene: a loaded set of root game objects. The engine keeps the loaded
// scenes plus one scene, "DontDestroyOnLoad", whose objects survive loads.
// SceneManager is the static face over the current engine's scenes.
// Main thread only.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Gs {

class GameObject;
class Transform;

class Scene {
 public:
  std::string name;
  int handle = 0;
  bool isLoaded = true;
  int rootCount() const { return static_cast<int>(roots.size()); }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class Transform;
  friend class Engine;
  friend class GameObject;
  std::vector<Transform*> roots;  // in sibling order
};

using SceneBuilder = std::function<void(Scene& scene)>;

class SceneManager {
 public:
  // A builder fills a freshly created scene when it is loaded by name.
  static void RegisterScene(const std::string& name, SceneBuilder builder);
  // Unloads every loaded scene except the surviving one, then builds `name`.
  // Inside a frame this happens at its end, after the deferred destroys.
  static void LoadScene(const std::string& name);
  static Scene* GetActiveScene();
  static Scene* GetSceneByName(const std::string& name);
  static int sceneCount();
  static Scene* GetSceneAt(int index);
};

}  // namespace Gs
