/*
 * Checks how a singleton component is made on first access, found again, replaced after
 * destruction and dropped with its engine. Two small manager types stand in for real ones, and a
 * static counter shows how often Init ran. Destruction is deferred to the end of a frame, so many
 * tests look at the state both before and after an engine step. The last test covers the type
 * names, which also serve as the names of the singleton objects.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/core/MonoSingleton.h"
#include "framework/core/TypeName.h"

namespace {

using VoGameFramework::Core::MonoSingleton;

// Passes itself as the template argument, which gives it an instance of its own, separate from
// BetaManager's. The counter is static, so it adds up over all instances and must be reset by the
// tests.
struct AlphaManager : MonoSingleton<AlphaManager> {
  static inline int inits = 0;

 protected:
  void Init() override { ++inits; }
};

struct BetaManager : MonoSingleton<BetaManager> {};

// Supplies a template and a type nested in one for the type name test.
template <class T>
struct Wrapper {
  struct Inner {};
};

// Walks the objects of the current engine, so an engine must exist. A count, unlike a find,
// exposes duplicates.
int CountNamed(const std::string& name) {
  int n = 0;
  for (Gs::GameObject* go : Gs::Engine::Current()->AllGameObjects()) n += go->name == name;
  return n;
}

class MonoSingletonTest : public ::testing::Test {
 protected:
  void SetUp() override { AlphaManager::inits = 0; }
  Gs::Engine engine;
};

TEST_F(MonoSingletonTest, FirstAccessCreatesNamedChildrenOfOneSurvivingHolder) {
  // Asking whether an instance exists must not create one; this has to come before the first
  // access.
  EXPECT_FALSE(AlphaManager::HasInstance());
  AlphaManager* alpha = AlphaManager::Instance();
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(AlphaManager::GetInstance(), alpha);
  EXPECT_TRUE(AlphaManager::HasInstance());
  EXPECT_EQ(AlphaManager::inits, 1);
  EXPECT_EQ(alpha->gameObject()->name, "AlphaManager");

  BetaManager* beta = BetaManager::Instance();
  EXPECT_EQ(beta->gameObject()->name, "BetaManager");
  // The second manager reuses the holder made for the first.
  EXPECT_EQ(CountNamed("MonoSingleton"), 1);
  EXPECT_EQ(CountNamed("AlphaManager"), 1);
  Gs::Transform* holder = alpha->transform()->parent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->gameObject()->name, "MonoSingleton");
  EXPECT_EQ(beta->transform()->parent(), holder);
  EXPECT_EQ(holder->gameObject()->scene(), engine.persistentScene());

  // Both survive a scene change.
  engine.RegisterSceneBuilder("Next", [](Gs::Scene&) {});
  // The singletons live under a holder in the persistent scene, so replacing the current scene
  // leaves them alone: same pointer, and no second Init.
  engine.LoadScene("Next");
  engine.Step();
  EXPECT_EQ(AlphaManager::Instance(), alpha);
  EXPECT_EQ(AlphaManager::inits, 1);
}

// Init runs for the first instance and again for the duplicate, hence 2. The last access finds the
// living first component by search and adopts it, without creating an object or running Init
// again.
TEST_F(MonoSingletonTest, LiveComponentIsFoundWhenNoInstanceIsSet) {
  AlphaManager* first = AlphaManager::Instance();
  // A duplicate's DestroySelf clears the instance while the first one lives on.
  AlphaManager* dup = Gs::GameObject::Create("Dup")->AddComponent<AlphaManager>();
  dup->DestroySelf();
  EXPECT_FALSE(AlphaManager::HasInstance());
  engine.Step();
  EXPECT_EQ(AlphaManager::Instance(), first);
  EXPECT_EQ(CountNamed("AlphaManager"), 1);
  EXPECT_EQ(AlphaManager::inits, 2);
}

TEST_F(MonoSingletonTest, DuplicateLoadedWithSceneDestroysItselfAfterInit) {
  AlphaManager* first = AlphaManager::Instance();
  engine.RegisterSceneBuilder("Level", [](Gs::Scene&) { Gs::GameObject::Create("Dup")->AddComponent<AlphaManager>(); });
  engine.LoadScene("Level");
  EXPECT_EQ(AlphaManager::inits, 2);  // the duplicate's Init ran once too
  // The duplicate has only asked for its destruction so far; this step carries it out.
  engine.Step();
  EXPECT_EQ(Gs::GameObject::Find("Dup"), nullptr);
  EXPECT_EQ(AlphaManager::Instance(), first);
}

TEST_F(MonoSingletonTest, DestroyedInstanceIsReplacedOnNextAccess) {
  struct Case {
    const char* name;
    void (*destroy)();
  };
  const Case cases[] = {
      {"DestroyInstance", [] { AlphaManager::DestroyInstance(); }},
      {"ClearDestroy", [] { AlphaManager::ClearDestroy(); }},
      {"DestroySelf", [] { AlphaManager::Instance()->DestroySelf(); }},
      {"object destroyed", [] { Gs::Object::Destroy(AlphaManager::Instance()->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A Ref turns false once its object is destroyed, so it can be tested after the step, when a
    // raw pointer would dangle.
    Gs::Ref<AlphaManager> before = AlphaManager::Instance();
    // Reset after the access above, which may have created an instance, so that the 1 below counts
    // the replacement alone.
    AlphaManager::inits = 0;
    c.destroy();
    engine.Step();
    EXPECT_FALSE(before);
    EXPECT_FALSE(AlphaManager::HasInstance());
    AlphaManager* after = AlphaManager::Instance();
    EXPECT_TRUE(after->IsAlive());
    EXPECT_EQ(AlphaManager::inits, 1);
    EXPECT_EQ(CountNamed("AlphaManager"), 1);
  }
}

// Within the frame of the destruction, before the engine has carried it out:
// the dying instance is no longer the singleton, and an access makes a new one.
TEST_F(MonoSingletonTest, AnInstanceBeingDestroyedIsSkippedInTheSameFrame) {
  struct Case {
    const char* name;
    void (*destroy)();
  };
  const Case cases[] = {
      {"DestroyInstance", [] { AlphaManager::DestroyInstance(); }},
      {"DestroySelf", [] { AlphaManager::Instance()->DestroySelf(); }},
      {"object destroyed", [] { Gs::Object::Destroy(AlphaManager::Instance()->gameObject()); }},
      {"component destroyed", [] { Gs::Object::Destroy(AlphaManager::Instance()); }},
      {"holder destroyed", [] { Gs::Object::Destroy(Gs::GameObject::Find("MonoSingleton")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gs::Ref<AlphaManager> before = AlphaManager::Instance();
    AlphaManager::inits = 0;
    c.destroy();
    // No step lies between the destruction and this check: the old object still exists but no
    // longer counts.
    EXPECT_FALSE(AlphaManager::HasInstance());
    Gs::Ref<AlphaManager> after = AlphaManager::Instance();
    EXPECT_NE(after.Get(), before.Get());
    EXPECT_EQ(AlphaManager::inits, 1);
    EXPECT_EQ(AlphaManager::Instance(), after.Get()) << "the new one stays the singleton";
    engine.Step();
    EXPECT_FALSE(before);
    // The replacement must not share the fate of the old one. When the holder is being destroyed,
    // this means hanging the new instance under a new holder, since children go with their parent.
    ASSERT_TRUE(after) << "kept past the end of the frame";
    EXPECT_EQ(AlphaManager::Instance(), after.Get());
    EXPECT_EQ(AlphaManager::inits, 1);
    EXPECT_EQ(Gs::Object::FindObjectsOfType<AlphaManager>().size(), 1u);
    EXPECT_EQ(CountNamed("MonoSingleton"), 1);
  }
}

// The inner scope ends the first engine before the second starts. The static instance pointer must
// not carry over between them.
TEST(MonoSingletonEngineTest, FreshEngineMeansFreshSingleton) {
  {
    Gs::Engine first;
    AlphaManager::Instance();
    EXPECT_TRUE(AlphaManager::HasInstance());
  }
  Gs::Engine second;
  EXPECT_FALSE(AlphaManager::HasInstance());
  EXPECT_NE(AlphaManager::Instance(), nullptr);
}

TEST(TypeNameTest, SimpleAndFullNames) {
  using VoGameFramework::Core::FullTypeName;
  using VoGameFramework::Core::SimpleTypeName;
  // The simple name drops namespaces and enclosing types and turns template arguments into a
  // backtick and a count. Only the outermost arguments count: Wrapper<std::pair<int, int>> gives 1
  // despite the inner comma, and std::pair<int, Wrapper<char>> gives 2.
  EXPECT_EQ(SimpleTypeName<AlphaManager>(), "AlphaManager");
  EXPECT_EQ(SimpleTypeName<MonoSingleton<AlphaManager>>(), "MonoSingleton`1");
  EXPECT_EQ(SimpleTypeName<Wrapper<int>::Inner>(), "Inner");
  EXPECT_EQ((SimpleTypeName<Wrapper<std::pair<int, int>>>()), "Wrapper`1");
  EXPECT_EQ((SimpleTypeName<std::pair<int, Wrapper<char>>>()), "pair`2");
  EXPECT_EQ(SimpleTypeName<int>(), "int");
  EXPECT_EQ(FullTypeName<Wrapper<int>>(), "(anonymous namespace)::Wrapper<int>");
}

}  // namespace
