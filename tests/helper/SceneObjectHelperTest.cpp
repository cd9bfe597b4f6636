// Finding descendants by name (direct children first), getting and
// replacing components on them, and attaching under a parent.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "helper/input/SceneObjectHelper.h"

namespace {

using VoGameFrameworkHelper::SceneObjectHelper;

// Builds a small tree of named objects and runs the helper's lookups, component changes and
// re-parenting on it. SetUp puts the name Twin in two places, once directly under Root and once
// deeper, so a test can tell from the returned object which search order was used. The engine is a
// member and so exists before SetUp creates the first object. Removed components are only expected
// to be gone after an engine step.
class SceneObjectHelperTest : public ::testing::Test {
 protected:
  Gs::GameObject* Make(const std::string& name, Gs::GameObject* parent) {
    return Gs::GameObject::Create(name, parent ? parent->transform() : nullptr);
  }
  void SetUp() override {
    // Root ─ A ─ Deep ─ Target(deep)
    //      │   └ Twin(deep)
    //      ├ B ─ Leaf
    //      └ Twin(direct, inactive)
    root = Make("Root", nullptr);
    a = Make("A", root);
    Gs::GameObject* deep = Make("Deep", a);
    deepTarget = Make("Target", deep);
    deepTwin = Make("Twin", a);
    b = Make("B", root);
    leaf = Make("Leaf", b);
    directTwin = Make("Twin", root);
    // The twin that should win is the inactive one, so a search that skipped inactive objects
    // would return the deeper twin and fail.
    directTwin->SetActive(false);
  }
  Gs::Engine engine;
  Gs::GameObject *root, *a, *b, *leaf, *deepTarget, *deepTwin, *directTwin;
};

TEST_F(SceneObjectHelperTest, FindsDirectChildrenBeforeDescendingAndFollowsPaths) {
  struct Case {
    const char* name;
    Gs::GameObject* expected;
  };
  const Case cases[] = {
      {"Twin", directTwin},  // a direct child beats a deeper node, inactive or not
      {"Target", deepTarget}, {"Leaf", leaf},
      {"B/Leaf", leaf},       {"Deep/Target", deepTarget},  // a path below some descendant
  };
  for (const Case& c : cases) {
    Gs::Transform* found = SceneObjectHelper::FindTheChildNode(root, c.name);
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->gameObject(), c.expected) << c.name;
  }
  EXPECT_EQ(SceneObjectHelper::FindTheChildNode(root, "Nobody"), nullptr);
  EXPECT_EQ(SceneObjectHelper::FindTheChildNode(root, ""), nullptr);
  EXPECT_EQ(SceneObjectHelper::FindTheChildNode(nullptr, "A"), nullptr);
  // The same name gives the other twin when the search starts at A, since that one is A's direct
  // child.
  EXPECT_EQ(SceneObjectHelper::FindTheChildNode(a, "Twin")->gameObject(), deepTwin);
}

TEST_F(SceneObjectHelperTest, ComponentsOfADescendantAreFoundAndReplaced) {
  Gs::Image* first = leaf->AddComponent<Gs::Image>();
  EXPECT_EQ(SceneObjectHelper::GetTheChildNodeComponetScripts<Gs::Image>(root, "Leaf"), first);
  EXPECT_EQ(SceneObjectHelper::GetTheChildNodeComponetScripts<Gs::Text>(root, "Leaf"), nullptr);
  EXPECT_EQ(SceneObjectHelper::GetTheChildNodeComponetScripts<Gs::Image>(root, "Nobody"), nullptr);

  // With a second image on the leaf, replacing has to remove every old one and not just the first
  // it finds.
  leaf->AddComponent<Gs::Image>();
  // A raw pointer cannot show that its object is gone; the reference turns false once the image is
  // destroyed.
  Gs::Ref<Gs::Image> firstRef = first;
  Gs::Image* fresh = SceneObjectHelper::AddChildNodeCompnent<Gs::Image>(root, "Leaf");
  ASSERT_NE(fresh, nullptr);
  engine.Step();
  EXPECT_FALSE(firstRef) << "the old ones are destroyed";
  ASSERT_EQ(leaf->GetComponents<Gs::Image>().size(), 1u);
  EXPECT_EQ(leaf->GetComponent<Gs::Image>(), fresh);

  // The object count reveals anything created in passing when the name is not found, wherever it
  // might have been put.
  size_t before = engine.objectCount();
  EXPECT_EQ(SceneObjectHelper::AddChildNodeCompnent<Gs::Image>(root, "Nobody"), nullptr);
  engine.Step();
  EXPECT_EQ(engine.objectCount(), before);
  EXPECT_EQ(root->GetComponent<Gs::Image>(), nullptr) << "nothing added anywhere";
}

TEST_F(SceneObjectHelperTest, AttachingKeepsNoWorldPoseAndResetsTheLocalOne) {
  b->transform()->localScale = {2, 2, 2};
  // The old parent is moved and scaled so that a kept world pose would show: the leaf stands at x
  // = 300 + 2 * 5 = 310 relative to Root, yet must end at local 0 under A.
  b->transform()->SetLocalPosition({300, 40, 0});
  Gs::Transform* t = leaf->transform();
  t->SetLocalPosition({5, 6, 7});
  t->localScale = {3, 3, 3};
  t->SetLocalEulerAngles({0, 0, 45});
  SceneObjectHelper::AddChildNodeToParentNode(a->transform(), t);
  EXPECT_EQ(t->parent(), a->transform());
  // The newcomer goes behind the children A already has, so their indexes do not shift.
  EXPECT_EQ(t->GetSiblingIndex(), a->transform()->childCount() - 1);
  Gs::Vector3 p = t->localPosition();
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 0);
  EXPECT_FLOAT_EQ(p.z, 0);
  EXPECT_FLOAT_EQ(t->localScale.x, 1);
  EXPECT_FLOAT_EQ(t->localScale.z, 1);
  EXPECT_NEAR(t->localEulerAngles().z, 0, 1e-4f);
  SceneObjectHelper::AddChildNodeToParentNode(a->transform(), nullptr);  // nothing to attach
}

}  // namespace
