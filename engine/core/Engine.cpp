/*
 * Runs the frame loop and owns the scenes, game objects and components it works on. Step advances
 * time, then runs starts, updates, tweens, routines and late updates, and only then carries out
 * queued destroys and scene loads. Destroying leaves null holes in the lists and parks the memory
 * in the graveyard, so loops and hooks still running keep valid indexes and pointers; Compact
 * closes the holes at the end of the frame.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/platform/Background.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"

namespace Gs {

namespace {
// Engines can nest: the constructor takes this over and the destructor hands it back.
Engine* current = nullptr;
constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";
// Without threads, background work takes this much of each frame (a 60 Hz
// frame has 16.7 ms); one task always runs, however long it takes.
constexpr std::chrono::milliseconds kQueuedWorkSlice{6};
}  // namespace

// ---- construction ----

Engine::Engine(std::unique_ptr<Clock> clock)
    : clockPtr(clock ? std::move(clock) : std::make_unique<FixedStepClock>()),
      tweenManager(std::make_unique<TweenManager>()) {
  previousCurrent = current;
  current = this;
  Debug::SetMainThread(std::this_thread::get_id());
  // -1 means no frame has begun; BeginFrameTime treats the first one specially and raises the
  // count to 0.
  timeState.frameCount = -1;
  persistentScenePtr = CreateScene(kPersistentSceneName);
  activeScenePtr = CreateScene("Main");
}

Engine::~Engine() {
  Engine* saved = current;
  // Destroy hooks reach the engine through Current(), so this one must be current during its own
  // teardown, even if another was.
  current = this;
  tweenManager->KillAll(false);
  routineRunner.StopAllEverywhere();
  // Tear down every scene as if destroyed, so OnDisable/OnDestroy run once.
  for (auto& scene : scenes) {
    while (!scene->roots.empty()) DestroyGameObjectNow(scene->roots.back()->gameObject());
  }
  graveyard.clear();
  objects.clear();
  tweenManager.reset();
  current = saved == this ? previousCurrent : saved;
}

Engine* Engine::Current() { return current; }
void Engine::MakeCurrent() { current = this; }

// ---- time ----

void Engine::BeginFrameTime() {
  clockPtr->OnFrame();
  double now = clockPtr->Now();
  TimeState& t = timeState;
  float raw;
  // The first frame has no earlier reading to subtract, so it takes a nominal length: the fixed
  // clock's step, or one over the target rate, with 60 as the fallback (about 0.0167 s).
  if (t.frameCount < 0) {
    auto* fixed = dynamic_cast<FixedStepClock*>(clockPtr.get());
    raw = fixed ? static_cast<float>(fixed->Step()) : 1.0f / static_cast<float>(t.targetFrameRate > 0 ? t.targetFrameRate : 60);
  } else {
    raw = static_cast<float>(now - lastClockNow);
  }
  lastClockNow = now;
  t.unscaledDeltaTime = raw;
  // The cap applies before the scale: with a cap of 0.1 and a scale of 2, a raw 0.5 s gives 0.2.
  // The unscaled delta keeps the full 0.5.
  t.deltaTime = std::min(raw, t.maximumDeltaTime) * t.timeScale;
  if (t.frameCount >= 0) {
    t.time += t.deltaTime;
    t.unscaledTime += raw;
  }
  t.realtimeSinceStartup = now;
  t.frameCount++;
}

// ---- the frame ----

void Engine::Step() {
  MakeCurrent();
  BeginFrameTime();
  // While this is set, LoadScene only records the name, so scenes are not torn down under a
  // running pass.
  inFrame = true;
  if (!Background::HasThreads()) Background::RunQueued(kQueuedWorkSlice);
  // Starts are drained after each stage that can create components. One registered during an
  // Update gets Start and LateUpdate in this frame, but its first Update in the next.
  RunPendingStarts();
  if (frameHooks.pollInput) frameHooks.pollInput();
  RunPendingStarts();
  UpdatePass();
  RunPendingStarts();
  tweenManager->Tick(timeState.deltaTime, timeState.unscaledDeltaTime);
  RunPendingStarts();
  routineRunner.Tick();
  RunPendingStarts();
  LateUpdatePass();
  RunPendingStarts();
  ProcessDestroys();
  ProcessSceneLoad();
  // Must follow the passes and the destroys, which rely on slot numbers staying put.
  Compact();
  if (frameHooks.render) frameHooks.render();
  inFrame = false;
}

void Engine::StepFrames(int count) {
  for (int i = 0; i < count && !quitRequested; ++i) Step();
}

void Engine::CallHook(Component* c, void (Component::*hook)()) {
  try {
    (c->*hook)();
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
}

void Engine::RunPendingStarts() {
  while (!pendingStarts.empty()) {
    // Start may queue further components; swapping the batch out keeps this loop valid, and the
    // outer loop drains the newcomers too. A component disabled before its turn is skipped, and
    // EnableComponent queues it again later.
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStarts);
    for (const Ref<Component>& ref : batch) {
      Component* c = ref.Get();
      if (!c || c->started || c->destroyed || !c->isActiveAndEnabled()) continue;
      c->started = true;
      CallHook(c, &Component::Start);
    }
  }
}

void Engine::UpdatePass() {
  // The count is fixed up front, so components added by an Update wait for the next pass. Indexing
  // survives the list growing, and null entries are components destroyed since the last Compact.
  size_t count = updateList.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updateList[i];
    if (c && c->started && !c->destroyed && c->isActiveAndEnabled()) CallHook(c, &Component::Update);
  }
}

void Engine::LateUpdatePass() {
  size_t count = updateList.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updateList[i];
    if (c && c->started && !c->destroyed && c->isActiveAndEnabled()) CallHook(c, &Component::LateUpdate);
  }
}

// ---- components ----

void Engine::RegisterComponent(Component* component) {
  // The slot lets a destroy blank this entry without a search; Compact renumbers it.
  component->updateSlot = updateList.size();
  updateList.push_back(component);
}

void Engine::ActivateComponent(Component* c) {
  if (!c->awoken) {
    // Set before the hook, so an activation from inside Awake cannot run it twice.
    c->awoken = true;
    CallHook(c, &Component::Awake);
  }
  // Checked after Awake, which may have disabled or destroyed the component or deactivated its
  // object.
  if (c->enabledFlag && !c->destroyed && c->owner->activeInHierarchy()) EnableComponent(c);
}

void Engine::EnableComponent(Component* c) {
  if (c->enableHookOn) return;
  c->enableHookOn = true;
  CallHook(c, &Component::OnEnable);
  // Queued even if OnEnable has just disabled the component again; RunPendingStarts does the
  // filtering.
  if (!c->started) pendingStarts.emplace_back(c);
}

void Engine::DisableComponent(Component* c, bool stopRoutines) {
  // Comes before the early return because a disabled component may still have routines running.
  if (stopRoutines) routineRunner.StopAll(c);
  if (!c->enableHookOn) return;
  c->enableHookOn = false;
  CallHook(c, &Component::OnDisable);
}

// ---- objects ----

GameObject* Engine::NewGameObject(const std::string& name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(name);
  GameObject* go = owned.get();
  // A child joins its parent's scene, even when that is not the active one.
  go->ownerScene = parent ? parent->gameObject()->scene() : activeScenePtr;
  go->objectSlot = objects.size();
  objects.push_back(std::move(owned));
  auto transform = std::make_unique<Transform>();
  Transform* t = transform.get();
  go->transformPtr = t;
  t->owner = go;
  go->componentList.push_back(std::move(transform));
  t->parentPtr = parent;
  if (parent) {
    parent->children.push_back(t);
    go->activeInHierarchyFlag = parent->gameObject()->activeInHierarchy();
  } else {
    go->ownerScene->roots.push_back(t);
  }
  // The transform takes part in the life cycle like any component.
  RegisterComponent(t);
  // Under an inactive parent the transform's Awake is held back.
  if (go->activeInHierarchyFlag) ActivateComponent(t);
  return go;
}

std::vector<GameObject*> Engine::AllGameObjects() const {
  std::vector<GameObject*> out;
  std::function<void(Transform*)> walk = [&](Transform* t) {
    out.push_back(t->gameObject());
    for (Transform* child : t->children) walk(child);
  };
  for (const auto& scene : scenes) {
    for (Transform* root : scene->roots) walk(root);
  }
  return out;
}

size_t Engine::objectCount() const {
  // Destroyed objects leave null slots until Compact, so size() would count too many.
  return static_cast<size_t>(std::count_if(objects.begin(), objects.end(), [](const auto& o) { return o != nullptr; }));
}

void Engine::RequestDestroy(Object* obj, float delaySeconds) {
  if (!obj->IsAlive()) return;
  if (delaySeconds > 0) {
    // The due time is in scaled game time: asked at 2.0 with a delay of 0.5, the object goes in
    // the first frame whose time reaches 2.5. A time scale of 0 holds it back.
    delayedDestroys.push_back({Ref<Object>(obj), timeState.time + delaySeconds});
    return;
  }
  if (obj->destroyRequested) return;
  obj->destroyRequested = true;
  pendingDestroys.emplace_back(obj);
}

void Engine::DestroyNow(Object* obj) {
  if (!obj->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyGameObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    DestroyComponentNow(c);
  }
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->destroyed) return;
  if (dynamic_cast<Transform*>(c)) {
    Debug::LogError("Can't destroy Transform component of '" + c->owner->name +
                    "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
    return;
  }
  DisableComponent(c, true);
  // Set before OnDestroy, so destroying the component again from its own hook returns at the top.
  c->destroyed = true;
  if (c->awoken) CallHook(c, &Component::OnDestroy);
  c->lifeToken()->alive = false;
  updateList[c->updateSlot] = nullptr;
  auto& list = c->owner->componentList;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    // The component may be running one of its own methods right now, so its memory is kept until
    // the graveyard is cleared.
    graveyard.push_back(std::move(*it));
    list.erase(it);
  }
}

void Engine::DestroyGameObjectNow(GameObject* root) {
  if (root->destroying || !root->IsAlive()) return;
  // The whole subtree, parents before children.
  std::vector<GameObject*> subtree;
  std::function<void(GameObject*)> collect = [&](GameObject* go) {
    // Marking the whole subtree before any hook runs makes a nested destroy of one of its members
    // return at once.
    go->destroying = true;
    subtree.push_back(go);
    for (Transform* child : go->transformPtr->children) collect(child->gameObject());
  };
  collect(root);
  // First every disable hook, then every destroy hook.
  for (GameObject* go : subtree) {
    // Indexed, with the size read each round, because a hook may change the component list.
    for (size_t i = 0; i < go->componentList.size(); ++i) DisableComponent(go->componentList[i].get(), true);
  }
  for (GameObject* go : subtree) {
    for (size_t i = 0; i < go->componentList.size(); ++i) {
      Component* c = go->componentList[i].get();
      if (c->destroyed) continue;
      c->destroyed = true;
      if (c->awoken) CallHook(c, &Component::OnDestroy);
    }
  }
  // Only the root is unlinked; its descendants leave with it. The loops that run until a scene's
  // roots are empty depend on this step.
  root->transformPtr->DetachFromParent();
  for (GameObject* go : subtree) {
    for (auto& c : go->componentList) {
      // Life tokens are cleared only after every destroy hook in the subtree has run, so hooks
      // still find their neighbours alive.
      c->lifeToken()->alive = false;
      updateList[c->updateSlot] = nullptr;
    }
    go->lifeToken()->alive = false;
    graveyard.push_back(std::move(objects[go->objectSlot]));
  }
}

void Engine::ProcessDestroys() {
  double now = timeState.time;
  for (auto it = delayedDestroys.begin(); it != delayedDestroys.end();) {
    if (!it->target) {
      it = delayedDestroys.erase(it);
    } else if (now >= it->due) {
      // Joins the queue drained below, so an object that has come due is destroyed in this same
      // step.
      RequestDestroy(it->target.Get(), 0);
      it = delayedDestroys.erase(it);
    } else {
      ++it;
    }
  }
  // Destroy hooks may ask for more destroys; those happen in this same step.
  while (!pendingDestroys.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(pendingDestroys);
    for (const Ref<Object>& ref : batch) {
      if (Object* obj = ref.Get()) DestroyNow(obj);
    }
  }
  // Memory is released once the queue is empty, so no hook in a batch loses its object midway.
  graveyard.clear();
}

void Engine::Compact() {
  std::erase(updateList, nullptr);
  // Erasing keeps the update order but moves entries, so slots must be rewritten: in [A, null, C],
  // C goes from slot 2 to 1.
  for (size_t i = 0; i < updateList.size(); ++i) updateList[i]->updateSlot = i;
  std::erase(objects, nullptr);
  for (size_t i = 0; i < objects.size(); ++i) objects[i]->objectSlot = i;
}

void Engine::KeepAcrossLoads(Object* obj) {
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go) {
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  }
  if (!go) return;
  if (go->transformPtr->parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  MoveToScene(go, persistentScenePtr);
}

void Engine::MoveToScene(GameObject* go, Scene* scene) {
  if (go->ownerScene == scene) return;
  Transform* t = go->transformPtr;
  // Only a root is listed in its scene; for a child just the scene pointers below change.
  if (!t->parent()) {
    auto& roots = go->ownerScene->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), t), roots.end());
    scene->roots.push_back(t);
  }
  std::function<void(GameObject*)> assign = [&](GameObject* g) {
    g->ownerScene = scene;
    for (Transform* child : g->transformPtr->children) assign(child->gameObject());
  };
  assign(go);
}

// ---- scenes ----

Scene* Engine::CreateScene(const std::string& name) {
  auto scene = std::make_unique<Scene>();
  scene->name = name;
  scene->handle = nextSceneHandle++;
  Scene* raw = scene.get();
  scenes.push_back(std::move(scene));
  return raw;
}

void Engine::RegisterSceneBuilder(const std::string& name, std::function<void(Scene&)> builder) {
  for (auto& entry : sceneBuilders) {
    // Registering a known name replaces its builder instead of adding a second entry.
    if (entry.first == name) {
      entry.second = std::move(builder);
      return;
    }
  }
  sceneBuilders.emplace_back(name, std::move(builder));
}

void Engine::LoadScene(const std::string& name) {
  if (inFrame) {
    // A later call in the same frame overwrites this, so the last name wins.
    pendingSceneLoad = name;
  } else {
    DoLoadScene(name);
  }
}

void Engine::ProcessSceneLoad() {
  if (pendingSceneLoad.empty()) return;
  std::string name;
  name.swap(pendingSceneLoad);
  DoLoadScene(name);
}

void Engine::DoLoadScene(const std::string& name) {
  auto builder = std::find_if(sceneBuilders.begin(), sceneBuilders.end(), [&](const auto& e) { return e.first == name; });
  // Checked before anything is torn down, so an unknown name leaves the current scenes as they
  // are.
  if (builder == sceneBuilders.end()) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  for (auto& scene : scenes) {
    if (scene.get() == persistentScenePtr) continue;
    while (!scene->roots.empty()) DestroyGameObjectNow(scene->roots.back()->gameObject());
  }
  graveyard.clear();
  // Pointers to the old scenes end here; the active one is replaced on the next line, before the
  // builder runs.
  std::erase_if(scenes, [this](const auto& s) { return s.get() != persistentScenePtr; });
  activeScenePtr = CreateScene(name);
  builder->second(*activeScenePtr);
}

// ---- screen and canvases ----

void Engine::SetScreenSize(int width, int height) {
  // Remembered so that AddCanvas can give a later canvas the current size at once.
  screenW = width;
  screenH = height;
  for (Canvas* c : canvasList) c->ApplyScreen(width, height);
}

void Engine::AddCanvas(Canvas* canvas) {
  canvasList.push_back(canvas);
  canvas->ApplyScreen(screenW, screenH);
}

void Engine::RemoveCanvas(Canvas* canvas) { std::erase(canvasList, canvas); }

}  // namespace Gs
