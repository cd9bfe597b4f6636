// The named curves: the curve root built in code and from template JSON, the
// map built once, the duplicate-name error, the missing root, the curve
// values and their use as a tween ease; and the plain singleton base.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/template/UITemplate.h"
#include "engine/tween/TweenShortcuts.h"
#include "game/ui/CurveManager.h"
#include "game/ui/GameUIComponentTypes.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

// The manager is a singleton that keeps a map from child name to CurveMono, while each test has
// its own engine and objects. It is destroyed before and after every test so that no map built
// from one engine's objects is used with the next. TearDown runs before the members are destroyed,
// so the manager goes before the engine.
class CurveManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Single<CurveManager>::DestroyInstance(); }
  void TearDown() override { Single<CurveManager>::DestroyInstance(); }

  // A child named `name` of `root` whose curve runs through the keys.
  static CurveMono* AddCurve(Gs::GameObject* root, const std::string& name, Gs::AnimationCurve curve) {
    // The object's name is the key the manager will use, and it must hang under the root to be
    // found.
    auto* mono = Gs::GameObject::Create(name, root->transform())->AddComponent<CurveMono>();
    mono->curve = std::move(curve);
    return mono;
  }

  GsTest::LogCapture log;
  Gs::Engine engine;
};

TEST_F(CurveManagerTest, HandsOutTheCurvesOfTheRootByChildName) {
  Gs::GameObject* root = Gs::GameObject::Create("CurveRoot");
  CurveMono* loop = AddCurve(root, "loop", {{0, 0}, {0.5f, 1}, {1, 0}});
  // Rises from 0 to 1 over two seconds, a slope of 0.5. A length other than 1 lets the checks
  // below tell real time from normalized time.
  CurveMono* faster = AddCurve(root, "faster", Gs::AnimationCurve::Linear(0, 0, 2, 1));
  AddCurve(root, "movein", Gs::AnimationCurve::EaseInOut(0, 0, 1, 1));
  // Key fields are time, value, in tangent and out tangent. The curve starts and ends at 0 and is
  // lifted by the starting slope of 2: halfway that slope has the weight 0.125, which gives 0.25.
  AddCurve(root, "zhengdang", {{0, 0, 0, 2}, {1, 0, 0, 0}});
  Gs::GameObject::Create("bare", root->transform());

  CurveManager* manager = Single<CurveManager>::GetInstance();
  // Getting the instance does not search the scene; the first GetCurve builds the map and also
  // marks the manager as initialised.
  EXPECT_FALSE(manager->IsMapBuilt());
  EXPECT_EQ(manager->GetCurve("loop"), loop);
  EXPECT_TRUE(manager->IsMapBuilt());
  EXPECT_TRUE(manager->CheckIsInit());
  EXPECT_EQ(manager->GetCurve("faster"), faster);
  EXPECT_EQ(manager->GetCurve("nothing"), nullptr);
  EXPECT_EQ(manager->GetCurve("bare"), nullptr) << "a child without a curve gives none";
  EXPECT_EQ(Single<CurveManager>::GetInstance(), manager);

  // The map is built once: a curve added later is not seen until an explicit Init.
  CurveMono* late = AddCurve(root, "late", Gs::AnimationCurve::Linear(0, 0, 1, 1));
  EXPECT_EQ(manager->GetCurve("late"), nullptr);
  // The manager already counts as initialised here, yet Init has to run again and rebuild the map,
  // since it is the way to pick up curves added later.
  EXPECT_TRUE(manager->Init({}));
  EXPECT_EQ(manager->GetCurve("late"), late);

  // Before the first frame the curve learns its length.
  EXPECT_FLOAT_EQ(faster->GetTotalTime(), 0);
  engine.Step();
  EXPECT_FLOAT_EQ(faster->GetTotalTime(), 2);
  // Half a second at slope 0.5 gives 0.25. The normalized call scales by the length first: 0.5 of
  // 2 s is time 1, which gives 0.5. It therefore needs the length learnt in the frame above.
  EXPECT_FLOAT_EQ(faster->GetCurveValue(0.5f), 0.25f);
  EXPECT_FLOAT_EQ(faster->GetCurveValueByNormalizeTime(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(manager->GetCurve("zhengdang")->GetCurveValue(0.5f), 0.25f);
}

TEST_F(CurveManagerTest, TwoCurvesOfOneNameCannotBothBeAdded) {
  Gs::GameObject* root = Gs::GameObject::Create("CurveRoot");
  AddCurve(root, "loop", Gs::AnimationCurve::Linear(0, 0, 1, 1));
  // Two siblings may share a name in the scene; the clash appears when the first GetCurve builds
  // the map, not when the object is created.
  AddCurve(root, "loop", Gs::AnimationCurve::Linear(0, 1, 1, 0));
  EXPECT_THROW(Single<CurveManager>::GetInstance()->GetCurve("loop"), DuplicateCurveNameError);
}

TEST_F(CurveManagerTest, WithoutARootNothingIsFoundAndALaterCallTriesAgain) {
  CurveManager* manager = Single<CurveManager>::GetInstance();
  // A missing root is logged and answered with null instead of an exception. The map stays marked
  // as not built, and that is what lets the later call search again.
  EXPECT_EQ(manager->GetCurve("loop"), nullptr);
  EXPECT_TRUE(log.Contains("CurveRoot"));
  EXPECT_FALSE(manager->IsMapBuilt());
  EXPECT_FALSE(manager->CheckIsInit());

  Gs::GameObject* root = Gs::GameObject::Create("CurveRoot");
  CurveMono* loop = AddCurve(root, "loop", Gs::AnimationCurve::Linear(0, 0, 1, 1));
  EXPECT_EQ(manager->GetCurve("loop"), loop);
}

TEST_F(CurveManagerTest, TheRootFromTemplateJsonEasesATween) {
  // Makes the type name CurveMono known to the templates; it has to come before Instantiate
  // creates the components.
  RegisterGameUIComponentTypes();
  const char* json = R"({"name": "CurveRoot", "children": [
    {"name": "loop", "components": [{"type": "CurveMono", "keys": [
      {"time": 0, "value": 0}, {"time": 0.5, "value": 1}, {"time": 1, "value": 0}]}]},
    {"name": "zhengdang", "components": [{"type": "CurveMono",
      "keys": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 0}]}]},
    {"name": "faster", "components": [{"type": "CurveMono", "postWrapMode": "Loop",
      "keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1}, {"time": 2, "value": 2, "inTangent": 1, "outTangent": 1}]}]},
    {"name": "movein", "components": [{"type": "CurveMono",
      "keys": [{"time": 0, "value": 0, "outTangent": "Infinity"}, {"time": 1, "value": 1}]}]}
  ]})";
  std::string error;
  auto tpl = Gs::UITemplate::Parse("CurveRoot", json, &error);
  ASSERT_NE(tpl, nullptr) << error;
  // No parent is given, so the root lands at the top of the scene, as the objects made in code do.
  ASSERT_NE(tpl->Instantiate(nullptr, &error), nullptr) << error;
  // A curve learns its length in its first frame, and GetTotalTime below depends on it.
  engine.Step();

  CurveManager* manager = Single<CurveManager>::GetInstance();
  ASSERT_NE(manager->GetCurve("zhengdang"), nullptr);
  // The same value as the curve built in code, although the JSON leaves some tangents out: a
  // missing tangent counts as 0.
  EXPECT_FLOAT_EQ(manager->GetCurve("zhengdang")->GetCurveValue(0.5f), 0.25f);
  EXPECT_FLOAT_EQ(manager->GetCurve("faster")->GetTotalTime(), 2);
  // Time 2.5 wraps to 0.5 on a two-second curve of slope 1. A clamped curve would give its end
  // value 2.
  EXPECT_FLOAT_EQ(manager->GetCurve("faster")->GetCurveValue(2.5f), 0.5f) << "the loop wrap came through";
  EXPECT_FLOAT_EQ(manager->GetCurve("movein")->GetCurveValue(0.9f), 0) << "an infinite tangent holds the value";

  // A pulse as an ease: up and back over the tween's time (frames of 1/60 s).
  Gs::GameObject* panel = Gs::GameObject::Create("Panel");
  // The eased value is start + 100 * curve(t). The curve is 1 at half time, so x reaches 100 after
  // 30 frames, and it is 0 at the end, so the finished tween rests at its start and not at its
  // target.
  Gs::DOAnchorPosX(panel->transform(), 100, 1)->SetEase(manager->GetCurve("loop")->curve);
  engine.StepFrames(30);
  EXPECT_NEAR(panel->transform()->anchoredPosition.x, 100, 0.5f);
  engine.StepFrames(30);
  EXPECT_NEAR(panel->transform()->anchoredPosition.x, 0, 1e-3f);
}

TEST_F(CurveManagerTest, BadCurvePropertiesAreALoadError) {
  RegisterGameUIComponentTypes();
  // In order: a key without a value, a time that is not a number, keys given as an object instead
  // of an array, a tangent text that merely begins like an accepted one, and an unknown wrap mode.
  const char* cases[] = {
      R"({"type": "CurveMono", "keys": [{"time": 0}]})",
      R"({"type": "CurveMono", "keys": [{"time": "soon", "value": 1}]})",
      R"({"type": "CurveMono", "keys": {"time": 0, "value": 1}})",
      R"({"type": "CurveMono", "keys": [{"time": 0, "value": 1, "inTangent": "Infinityish"}]})",
      R"({"type": "CurveMono", "preWrapMode": "Bounce"})",
  };
  for (const char* component : cases) {
    std::string json =
        std::string(R"({"name": "CurveRoot", "children": [{"name": "loop", "components": [)") + component + "]}]}";
    auto tpl = Gs::UITemplate::Parse("CurveRoot", json);
    // Parsing still succeeds, because the component's properties are not checked until
    // Instantiate. The error then names the template, so a bad file can be found.
    ASSERT_NE(tpl, nullptr) << component;
    std::string error;
    EXPECT_EQ(tpl->Instantiate(nullptr, &error), nullptr) << component;
    EXPECT_NE(error.find("CurveRoot"), std::string::npos) << error;
  }
}

// ---- the plain singleton and the manager base ----

int gInitEvents = 0;
// Raised by the constructor and lowered by the destructor, so it shows whether Destroy really
// frees the object and whether a second one was made.
int gLiving = 0;

class CountingManager : public BaseManager<CountingManager> {
 public:
  CountingManager() { ++gLiving; }
  ~CountingManager() override { --gLiving; }
  void InitEvent(const ManagerParams& p) override {
    ++gInitEvents;
    // any_cast throws std::bad_any_cast unless the argument was stored as exactly an int, so
    // callers pass int literals.
    firstArg = p.empty() ? 0 : std::any_cast<int>(p[0]);
  }
  // The value -1 means the event has not run; a run with no parameters would leave 0.
  int firstArg = -1;
};

TEST(SingleTest, OneInstanceUntilDestroyedAndInitRunsItsEventOnce) {
  gInitEvents = 0;
  CountingManager* m = Single<CountingManager>::GetInstance();
  EXPECT_EQ(CountingManager::GetInstance(), m);
  EXPECT_EQ(gLiving, 1);
  EXPECT_FALSE(m->CheckIsInit());
  EXPECT_TRUE(m->Init({7}));
  // A repeated Init still reports success but skips the event, so its argument 9 is dropped and
  // firstArg stays 7.
  EXPECT_TRUE(m->Init({9}));
  EXPECT_EQ(gInitEvents, 1);
  EXPECT_EQ(m->firstArg, 7);
  EXPECT_TRUE(m->CheckIsInit());
  EXPECT_TRUE(m->Exit());
  EXPECT_EQ(m->Serialize(), "");

  IManager* asInterface = m;
  // Destroying through the interface deletes the object and also clears the singleton's slot. Both
  // m and asInterface dangle from here on and must not be used.
  asInterface->Destroy();
  EXPECT_EQ(gLiving, 0);
  EXPECT_FALSE(Single<CountingManager>::HasInstance());
  CountingManager* again = Single<CountingManager>::GetInstance();
  EXPECT_FALSE(again->CheckIsInit()) << "a new instance starts afresh";
  Single<CountingManager>::DestroyInstance();
  EXPECT_EQ(gLiving, 0);
}

}  // namespace
