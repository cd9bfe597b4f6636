// Engine: owns the scenes and their objects, time, random, routines and
// tweens, and runs the frame. One engine is current at a time (Engine::Current),
// so a test makes a fresh engine, steps it and throws it away.
//
// Frame order: platform input and pointer dispatch; Update of every enabled
// component (in creation order); tween tick; routine resumption; LateUpdate;
// deferred destroys and scene loads; render. Objects created during a frame
// get Start within it and their first Update in the next.
// Main thread only (the thread that created the engine).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/random/Random.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace Gs {

class AudioSystem;
class Canvas;
class Component;
class GameObject;
class Scene;
class TweenManager;
class Transform;

// What the platform backend plugs into the frame.
struct FrameHooks {
  std::function<void()> pollInput;  // step 1: platform events and pointer dispatch
  std::function<void()> render;     // step 7: draw and present
};

class Engine {
 public:
  // Without a clock the engine steps a fixed 1/60 s per frame.
  explicit Engine(std::unique_ptr<Clock> clock = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  void MakeCurrent();

  // ---- the frame loop ----
  void Step();
  void StepFrames(int count);
  // The paced loop of a window is SdlApp::Run (it also waits out a hidden
  // window); headless programs and tests step frames themselves.
  void Quit() { quitRequested = true; }
  bool IsQuitRequested() const { return quitRequested; }
  bool InFrame() const { return inFrame; }
  FrameHooks& hooks() { return frameHooks; }
  int targetFrameRate() const { return timeState.targetFrameRate; }
  void SetTargetFrameRate(int fps) { timeState.targetFrameRate = fps; }

  // ---- services ----
  TimeState& time() { return timeState; }
  Clock& clock() { return *clockPtr; }
  RandomSource& random() { return randomSource; }
  RoutineRunner& routines() { return routineRunner; }
  TweenManager& tweens() { return *tweenManager; }
  // Listener volume and pause, and the platform's audio device; made on first use.
  AudioSystem& audio();

  // ---- screen (pixels) ----
  int screenWidth() const { return screenW; }
  int screenHeight() const { return screenH; }
  void SetScreenSize(int width, int height);
  const std::vector<Canvas*>& canvases() const { return canvasList; }

  // ---- scenes and objects ----
  Scene* activeScene() const { return activeScenePtr; }
  Scene* persistentScene() const { return persistentScenePtr; }
  const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return scenes; }
  Scene* CreateScene(const std::string& name);
  void SetActiveScene(Scene* scene) { activeScenePtr = scene; }
  void RegisterSceneBuilder(const std::string& name, std::function<void(Scene&)> builder);
  void LoadScene(const std::string& name);
  // Every live game object of the loaded scenes, depth-first in sibling order.
  std::vector<GameObject*> AllGameObjects() const;
  size_t objectCount() const;

  // ---- internals used by Object, GameObject, Component, Transform, Canvas ----
  GameObject* NewGameObject(const std::string& name, Transform* parent);
  void RegisterComponent(Component* component);
  void ActivateComponent(Component* component);
  void EnableComponent(Component* component);
  void DisableComponent(Component* component, bool stopRoutines);
  void RequestDestroy(Object* obj, float delaySeconds);
  void DestroyNow(Object* obj);
  void KeepAcrossLoads(Object* obj);
  void MoveToScene(GameObject* go, Scene* scene);
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  // Runs one lifecycle hook, logging an escaping exception as an exception.
  void CallHook(Component* c, void (Component::*hook)());

 private:
  void BeginFrameTime();
  void RunPendingStarts();
  void UpdatePass();
  void LateUpdatePass();
  void ProcessDestroys();
  void ProcessSceneLoad();
  void Compact();
  void DestroyGameObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void DoLoadScene(const std::string& name);

  std::unique_ptr<Clock> clockPtr;
  TimeState timeState;
  RandomSource randomSource;
  RoutineRunner routineRunner;
  std::unique_ptr<TweenManager> tweenManager;
  // shared_ptr so that this header and Engine.cpp need no definition: the
  // deleter is bound where the audio system is made (engine/audio). It is
  // released after the scenes, so sources can still reach it while torn down.
  std::shared_ptr<AudioSystem> audioSystem;
  FrameHooks frameHooks;
  double lastClockNow = 0;
  bool quitRequested = false;
  bool inFrame = false;

  int screenW = kReferenceScreenWidth;
  int screenH = kReferenceScreenHeight;
  std::vector<Canvas*> canvasList;

  std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes, the surviving one first
  Scene* activeScenePtr = nullptr;
  Scene* persistentScenePtr = nullptr;
  int nextSceneHandle = 1;
  std::vector<std::pair<std::string, std::function<void(Scene&)>>> sceneBuilders;
  std::string pendingSceneLoad;

  std::vector<std::unique_ptr<GameObject>> objects;  // creation order; null once destroyed
  std::vector<Component*> updateList;                // creation order; null once destroyed
  std::vector<Ref<Component>> pendingStarts;
  struct DelayedDestroy {
    Ref<Object> target;
    double due;
  };
  std::vector<Ref<Object>> pendingDestroys;
  std::vector<DelayedDestroy> delayedDestroys;
  std::vector<std::unique_ptr<Object>> graveyard;  // destroyed, freed at the end of the destroy step
  Engine* previousCurrent = nullptr;
};

}  // namespace Gs
