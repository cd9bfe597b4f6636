/*
 * Checks in which order and in which frame component hooks run, from creation through enabling and
 * activation to destruction and engine teardown. Most tests attach a recorder that appends entries
 * such as "A:Start@0" (tag, hook, frame number) to a vector, then step the engine and compare the
 * entries. That vector is declared before the engine because teardown still runs hooks that write
 * to it. Awake and OnEnable run as soon as a component is added to an active object, while Start
 * waits for the next frame. Between steps the frame number stays at that of the last frame run.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/engine/EngineTestUtil.h"

using namespace Gs;
using GsTest::AddRecorder;
using GsTest::Recorder;

namespace {

// Keeps the entries of one recorder in their order. The match is tried at position 0 alone and
// includes the colon, so tag "A" does not pick up entries of a tag "AB".
std::vector<std::string> Only(const std::vector<std::string>& j, const std::string& tag) {
  std::vector<std::string> out;
  for (auto& e : j) {
    if (e.rfind(tag + ":", 0) == 0) out.push_back(e);
  }
  return out;
}

}  // namespace

TEST(Lifecycle, HookOrderForObjectCreatedBeforeTheFirstFrame) {
  std::vector<std::string> j;
  Engine engine;
  AddRecorder(GameObject::Create("A"), j, "A");
  engine.StepFrames(2);
  EXPECT_EQ(j, (std::vector<std::string>{"A:Awake@0", "A:OnEnable@0", "A:Start@0", "A:Update@0", "A:LateUpdate@0",
                                         "A:Update@1", "A:LateUpdate@1"}));
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsThatFrameAndUpdatesTheNext) {
  std::vector<std::string> j;
  Engine engine;
  Recorder* spawner = AddRecorder(GameObject::Create("S"), j, "S");
  spawner->onUpdate = [&](Recorder& self) {
    // Without the frame check the spawner would create another object in each update.
    if (Time::frameCount() == 1) AddRecorder(GameObject::Create("N"), j, "N");
    (void)self;
  };
  engine.StepFrames(3);
  auto n = Only(j, "N");
  ASSERT_GE(n.size(), 4u);
  EXPECT_EQ(n[0], "N:Awake@1");
  EXPECT_EQ(n[1], "N:OnEnable@1");
  EXPECT_EQ(n[2], "N:Start@1");
  // The new object gets its Start in frame 1 but must wait until frame 2 for Update. Whether
  // LateUpdate already runs in frame 1 is left open.
  EXPECT_EQ(std::count(n.begin(), n.end(), "N:Update@1"), 0);
  EXPECT_NE(std::find(n.begin(), n.end(), "N:Update@2"), n.end());
}

TEST(Lifecycle, SceneObjectsAllAwakeBeforeAnyStart) {
  std::vector<std::string> j;
  Engine engine;
  AddRecorder(GameObject::Create("A"), j, "A");
  AddRecorder(GameObject::Create("B"), j, "B");
  engine.Step();
  std::vector<std::string> firstFour(j.begin(), j.begin() + 4);
  // Awake and OnEnable run as a pair for each object, so B's Awake comes after A's OnEnable, yet
  // both pairs precede the first Start.
  EXPECT_EQ(firstFour, (std::vector<std::string>{"A:Awake@0", "A:OnEnable@0", "B:Awake@0", "B:OnEnable@0"}));
  EXPECT_EQ(j[4], "A:Start@0");
  EXPECT_EQ(j[5], "B:Start@0");
}

TEST(Lifecycle, InactiveObjectGetsAwakeAtFirstActivation) {
  std::vector<std::string> j;
  Engine engine;
  GameObject* parent = GameObject::Create("P");
  // Done before the child exists, so the child is inactive in the hierarchy from the start
  // although its own flag is true.
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C", parent->transform());
  AddRecorder(child, j, "C");
  engine.Step();
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  // Checked without a step in between: activating the parent runs the child's Awake and OnEnable
  // inside the call.
  EXPECT_EQ(j, (std::vector<std::string>{"C:Awake@0", "C:OnEnable@0"}));
  engine.Step();
  EXPECT_EQ(j[2], "C:Start@1");
}

TEST(Lifecycle, DeactivatingParentStopsChildUpdatesAndEnableCyclesHooks) {
  std::vector<std::string> j;
  Engine engine;
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent->transform());
  AddRecorder(child, j, "C");
  engine.Step();
  j.clear();
  parent->SetActive(false);
  EXPECT_EQ(j, (std::vector<std::string>{"C:OnDisable@0"}));
  engine.Step();
  EXPECT_EQ(j.size(), 1u);  // no Update in the next frame
  parent->SetActive(true);
  engine.Step();
  // Reactivation happens after frame 1, hence OnEnable@1, and updates resume in frame 2. Awake and
  // Start are not repeated.
  EXPECT_EQ(j, (std::vector<std::string>{"C:OnDisable@0", "C:OnEnable@1", "C:Update@2", "C:LateUpdate@2"}));
}

TEST(Lifecycle, DisabledComponentSkipsUpdateAndStartUntilEnabled) {
  std::vector<std::string> j;
  Engine engine;
  GameObject* go = GameObject::Create("A");
  Recorder* r = AddRecorder(go, j, "A");
  // Awake and OnEnable have already run by now, so this adds an OnDisable. The pending Start is
  // put off, not lost: it comes in frame 1, once the component is enabled again.
  r->SetEnabled(false);
  engine.Step();
  EXPECT_EQ(j, (std::vector<std::string>{"A:Awake@0", "A:OnEnable@0", "A:OnDisable@0"}));
  j.clear();
  r->SetEnabled(true);
  engine.Step();
  EXPECT_EQ(j, (std::vector<std::string>{"A:OnEnable@0", "A:Start@1", "A:Update@1", "A:LateUpdate@1"}));
}

TEST(Lifecycle, DeferredDestroyKeepsObjectUsableUntilEndOfFrame) {
  std::vector<std::string> j;
  Engine engine;
  GameObject* victim = GameObject::Create("V");
  AddRecorder(victim, j, "V");
  // Turns false once the object is destroyed, which the raw victim pointer cannot show.
  Ref<GameObject> ref(victim);
  bool seenAfterDestroy = false;
  Recorder* killer = AddRecorder(GameObject::Create("K"), j, "K");
  Recorder* observer = AddRecorder(GameObject::Create("O"), j, "O");
  killer->onUpdate = [&](Recorder&) {
    if (Time::frameCount() == 1) Object::Destroy(victim);
  };
  // Relies on updates running in creation order: the observer comes after the killer, so in frame
  // 1 it looks at the victim after Destroy was called.
  observer->onUpdate = [&](Recorder&) {
    if (Time::frameCount() == 1) seenAfterDestroy = static_cast<bool>(ref) && ref->name == "V";
  };
  engine.StepFrames(2);
  EXPECT_TRUE(seenAfterDestroy);
  EXPECT_FALSE(ref);
  auto v = Only(j, "V");
  EXPECT_EQ(std::count(v.begin(), v.end(), "V:OnDestroy@1"), 1);
  EXPECT_EQ(v.back(), "V:OnDestroy@1");
  // OnDisable comes right before OnDestroy, both still in frame 1, the frame in which Destroy was
  // called.
  EXPECT_EQ(v[v.size() - 2], "V:OnDisable@1");
  engine.StepFrames(2);
  EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& e) { return e.rfind("V:", 0) == 0 && e.find("@2") != std::string::npos; }), 0);
}

TEST(Lifecycle, DestroyRunsAllDisableHooksBeforeAnyDestroyHookOnceEach) {
  std::vector<std::string> j;
  Engine engine;
  GameObject* parent = GameObject::Create("P");
  AddRecorder(parent, j, "P");
  AddRecorder(GameObject::Create("C", parent->transform()), j, "C");
  engine.Step();
  j.clear();
  Object::DestroyImmediate(parent);
  Object::DestroyImmediate(parent);  // second call is a no-op
  // The disable pass covers parent and child before the destroy pass begins, and each pass takes
  // the parent first.
  EXPECT_EQ(j, (std::vector<std::string>{"P:OnDisable@0", "C:OnDisable@0", "P:OnDestroy@0", "C:OnDestroy@0"}));
  EXPECT_EQ(engine.objectCount(), 0u);
}

TEST(Lifecycle, ComponentDestroyLeavesObjectAndTransformCannotBeDestroyed) {
  std::vector<std::string> j;
  GsTest::LogCapture log;
  Engine engine;
  GameObject* go = GameObject::Create("A");
  Recorder* r = AddRecorder(go, j, "A");
  Ref<Recorder> ref(r);
  // Deferred like the destruction of an object, so the step below is needed before the reference
  // turns false.
  Object::Destroy(r);
  engine.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  // The refusal is logged, not thrown, and the object keeps its transform.
  Object::DestroyImmediate(go->transform());
  EXPECT_TRUE(log.Contains("Can't destroy Transform component"));
  EXPECT_NE(go->transform(), nullptr);
}

TEST(Lifecycle, ExceptionInHookIsLoggedAndFrameGoesOn) {
  std::vector<std::string> j;
  GsTest::LogCapture log;
  Engine engine;
  Recorder* bad = AddRecorder(GameObject::Create("Bad"), j, "B");
  AddRecorder(GameObject::Create("Good"), j, "G");
  bad->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
  engine.Step();
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines[0].first, "boom");
  EXPECT_EQ(log.lines[0].second, LogType::Exception);
  // LateUpdate comes after the update that threw, so finding it shows that the rest of the frame
  // still ran for the other object.
  EXPECT_NE(std::find(j.begin(), j.end(), "G:LateUpdate@0"), j.end());
}

TEST(Lifecycle, DelayedDestroyWaitsForScaledTime) {
  // A step of 1/8 s is exact in binary, so the frame times add up without rounding. The 0.3 s
  // delay falls between the third frame at 0.25 and the fourth at 0.375.
  Engine engine(std::make_unique<FixedStepClock>(0.125));
  Ref<GameObject> ref(GameObject::Create("A"));
  Object::Destroy(ref.Get(), 0.3f);
  engine.StepFrames(3);  // times 0, 0.125, 0.25
  EXPECT_TRUE(ref);
  engine.Step();  // 0.375
  EXPECT_FALSE(ref);
}

TEST(Lifecycle, EngineTeardownRunsDestroyHooks) {
  std::vector<std::string> j;
  {
    Engine engine;
    AddRecorder(GameObject::Create("A"), j, "A");
    engine.Step();
    j.clear();
  }
  // The inner block has ended and taken the engine with it, so these entries come from its
  // destructor and still carry the last frame's number.
  EXPECT_EQ(j, (std::vector<std::string>{"A:OnDisable@0", "A:OnDestroy@0"}));
}
