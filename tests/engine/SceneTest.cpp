/*
 * Checks how objects are looked up, how scene loads replace them, and how a Ref behaves once its
 * target is gone. Each test builds its own Engine before creating objects, since the static calls
 * on GameObject, Object and SceneManager work on the running engine. Scene content comes from a
 * builder callback registered by name, which must be registered before that name is loaded. A load
 * outside a frame takes effect at once, while one requested from Update is put off, so the tests
 * count builds and watch Refs to tell the two apart.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/engine/EngineTestUtil.h"

using namespace Gs;

namespace {
// Empty types that differ only in their identity, for lookups by type. OtherMarker is never
// attached, so searching for it must find nothing.
struct Marker : Component {};
struct OtherMarker : Component {};
}  // namespace

TEST(SceneObjects, FindByNamePathTagAndType) {
  Engine engine;
  GameObject* canvas = GameObject::Create("MainCanvas");
  canvas->tag = "MainCanvas";
  GameObject* camera = GameObject::Create("Camera", canvas->transform());
  GameObject* hidden = GameObject::Create("Hidden", canvas->transform());
  hidden->AddComponent<Marker>();
  hidden->SetActive(false);
  GameObject* shown = GameObject::Create("Shown");
  Marker* m = shown->AddComponent<Marker>();

  EXPECT_EQ(GameObject::Find("Camera"), camera);
  EXPECT_EQ(GameObject::Find("MainCanvas/Camera"), camera);
  EXPECT_EQ(GameObject::Find("/MainCanvas/Camera"), camera);
  EXPECT_EQ(GameObject::Find("/Camera"), nullptr);  // not a root
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);   // only active objects
  EXPECT_EQ(GameObject::FindWithTag("MainCanvas"), canvas);
  // Camera and Shown: the canvas has a tag of its own, and Hidden is inactive and so left out.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 2u);
  EXPECT_EQ(Object::FindObjectOfType<Marker>(), m);
  EXPECT_EQ(Object::FindObjectsOfType<Marker>(true).size(), 2u);
  EXPECT_EQ(Object::FindObjectOfType<OtherMarker>(), nullptr);
  // The one Marker below the canvas sits on the inactive Hidden, so it is found only when inactive
  // objects are asked for.
  EXPECT_EQ(canvas->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_NE(canvas->GetComponentInChildren<Marker>(true), nullptr);
  // The search upwards begins at the object itself, so the camera's own Transform wins over its
  // parent's.
  EXPECT_EQ(camera->GetComponentInParent<Transform>(), camera->transform());
}

TEST(SceneObjects, LoadSceneKeepsSurvivorsAndRebuilds) {
  Engine engine;
  std::vector<std::string> j;
  int builds = 0;
  engine.RegisterSceneBuilder("Game", [&](Scene& s) {
    ++builds;
    GameObject::Create("GameRun");
    // The new scene is already the active one while its builder runs, so objects created there
    // land in it.
    EXPECT_EQ(SceneManager::GetActiveScene(), &s);
  });
  GameObject* keeper = GameObject::Create("Keeper");
  Object::DontDestroyOnLoad(keeper);
  // Created after the keeper was marked, yet it must survive as well: a child belongs to its
  // root's scene.
  GameObject* child = GameObject::Create("Child", keeper->transform());
  Ref<GameObject> temp(GameObject::Create("Temp"));
  GsTest::AddRecorder(temp.Get(), j, "T");

  SceneManager::LoadScene("Game");
  EXPECT_EQ(builds, 1);
  EXPECT_FALSE(temp);
  EXPECT_EQ(j.back(), "T:OnDestroy@0");
  EXPECT_EQ(keeper->scene(), engine.persistentScene());
  EXPECT_EQ(child->scene(), engine.persistentScene());
  EXPECT_NE(GameObject::Find("GameRun"), nullptr);
  // The old scene is replaced, and the persistent scene is not counted.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetSceneAt(0)->name, "Game");

  // Inside a frame the load waits for the end of the frame.
  struct Loader : Component {
    void Update() override {
      // Without the frame test, every later Update would ask for another load.
      if (Time::frameCount() == 0) SceneManager::LoadScene("Game");
      seenDuringFrame = GameObject::Find("GameRun") != nullptr;
    }
    bool seenDuringFrame = false;
  };
  Loader* loader = keeper->AddComponent<Loader>();
  // The new scene holds an object of the same name, so only a Ref to the old one can show that it
  // was destroyed.
  Ref<GameObject> oldRun(GameObject::Find("GameRun"));
  engine.Step();
  EXPECT_TRUE(loader->seenDuringFrame);
  EXPECT_FALSE(oldRun);
  EXPECT_EQ(builds, 2);
}

TEST(SceneObjects, DontDestroyOnLoadOfAChildOnlyWarns) {
  GsTest::LogCapture log;
  Engine engine;
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent->transform());
  Object::DontDestroyOnLoad(child);
  EXPECT_TRUE(log.Contains("DontDestroyOnLoad only works for root GameObjects"));
  // Besides the warning, the call must leave the child in the scene where it was.
  EXPECT_NE(child->scene(), engine.persistentScene());
}

TEST(SceneObjects, UnknownSceneIsAnError) {
  GsTest::LogCapture log;
  Engine engine;
  SceneManager::LoadScene("Nowhere");
  EXPECT_TRUE(log.Contains("Scene 'Nowhere' couldn't be loaded"));
}

TEST(SceneObjects, RefsReadNoneOnceDestroyedAndCompareByTarget) {
  Engine engine;
  GameObject* a = GameObject::Create("A");
  Marker* m = a->AddComponent<Marker>();
  Ref<GameObject> ra(a), ra2(a);
  // The same component is held through its base type and its own type, and both must notice its
  // end.
  Ref<Component> rm(m);
  Ref<Marker> typed(m);
  EXPECT_TRUE(ra == ra2);
  EXPECT_TRUE(rm == m);
  // Takes effect before it returns and takes the component along, so a and m dangle from here and
  // only the Refs may be used.
  Object::DestroyImmediate(a);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rm);
  EXPECT_FALSE(typed);
  EXPECT_TRUE(ra == nullptr);
  EXPECT_EQ(typed.Get(), nullptr);
}
