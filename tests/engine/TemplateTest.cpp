// UI templates: parsing, instantiation through the component registry, hook
// order, view references and load errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/TemplateView.h"
#include "engine/template/UITemplate.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

using Gs::GameObject;
using Gs::Ref;
using Gs::Transform;
using Gs::UITemplate;

// One list shared by all components, so that it records the order of hooks across objects. It
// outlives each test, which is why SetUp clears it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// A component with properties of its own, noting its hooks.
class Label : public Gs::Component {
 public:
  std::string text;
  int size = 0;
  bool childExistedAtAwake = false;

 protected:
  void Awake() override {
    Journal().push_back("Awake " + gameObject()->name);
    // The path is looked up from the topmost object, so this can be true only when the template's
    // root has no parent; under a canvas the search would start at the canvas.
    childExistedAtAwake = transform()->root()->Find("Panel/Play/Btn") != nullptr;
  }
  void OnEnable() override { Journal().push_back("OnEnable " + gameObject()->name); }
};

// A view naming parts of its template.
class MenuView : public Gs::Component, public Gs::TemplateView {
 public:
  Ref<GameObject> button;
  Ref<Transform> panel;
  Ref<Label> title;
  bool refsAtAwake = false;
  // Static because references are declared inside Instantiate, before a test could reach the
  // instance to set anything on it.
  static inline std::string extraPath;  // a reference the template may lack

  // Paths start at the node that carries the view. The type of the Ref decides what is taken from
  // the node found: the object, its Transform, or a component that must be there.
  void DeclareReferences(Gs::TemplateReferences& refs) override {
    refs.Bind("Panel/Play/Btn", button);
    refs.Bind("Panel", panel);
    refs.Bind("Title", title);
    if (!extraPath.empty()) {
      // The Ref is local and its value is lost on return; what counts is whether the lookup fails.
      Ref<GameObject> extra;
      refs.Bind(extraPath, extra);
    }
  }

 protected:
  void Awake() override {
    Journal().push_back("Awake " + gameObject()->name);
    // All three must be filled before Awake, so a view can use its references there without
    // checking them.
    refsAtAwake = button && panel && title;
  }
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    MenuView::extraPath.clear();
    // "text" is required, as at() throws when the key is missing, while "size" falls back to 12.
    // The throw is how a component refuses its properties, and Instantiate must turn it into a
    // load error.
    Gs::ComponentRegistry::Register<Label>("Label", [](Label& l, const nlohmann::json& p) {
      l.text = p.at("text").get<std::string>();
      l.size = p.value("size", 12);
    });
    // With no reader function the component is attached without taking properties from the JSON.
    Gs::ComponentRegistry::Register<MenuView>("MenuView");
  }
  // The registry is static and outlives the fixture, so its entries are removed for the sake of
  // the next test.
  void TearDown() override {
    Gs::ComponentRegistry::Unregister("Label");
    Gs::ComponentRegistry::Unregister("MenuView");
  }

  // The name given here, and not the "name" in the JSON, is what error messages quote. A gtest
  // ASSERT cannot be used in a function that returns a value, so a failure is reported and null is
  // returned.
  std::shared_ptr<UITemplate> Parse(const std::string& json) {
    std::string error;
    auto t = UITemplate::Parse("MenuView", json, &error);
    EXPECT_NE(t, nullptr) << error;
    return t;
  }

  // Declared before the engine, so it is built first and destroyed last, and catches what is
  // logged during the engine's whole life.
  GsTest::LogCapture log;
  Gs::Engine engine;
};

// Covers both spellings of a vector, array and object, a scale with two numbers, a Label without a
// size, and an inactive branch with a component inside.
const char* kMenu = R"({
  "name": "Menu", "tag": "UI", "layer": 5,
  "components": [{"type": "MenuView"}],
  "children": [
    {"name": "Title", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": {"x": 0.5, "y": 1},
     "anchoredPosition": [0, -100], "sizeDelta": [-40, 200], "localScale": [2, 2],
     "localEulerAngles": [0, 0, 90], "components": [{"type": "Label", "text": "Hello", "size": 40}]},
    {"name": "Panel", "active": false, "children": [
      {"name": "Play", "children": [{"name": "Btn", "components": [{"type": "Label", "text": "Go"}]}]}]}
  ]})";

TEST_F(TemplateTest, BuildsTheTreeWithItsFieldsAndComponents) {
  auto t = Parse(kMenu);
  GameObject* parent = GameObject::Create("Canvas");
  GameObject* menu = t->Instantiate(parent->transform());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->name, "Menu");
  EXPECT_EQ(menu->tag, "UI");
  EXPECT_EQ(menu->layer, 5);
  EXPECT_EQ(menu->transform()->parent(), parent->transform());
  Transform* title = menu->transform()->Find("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->anchorMin, Gs::Vector2(0, 1));
  EXPECT_EQ(title->anchorMax, Gs::Vector2(1, 1));
  EXPECT_EQ(title->pivot, Gs::Vector2(0.5f, 1));
  EXPECT_EQ(title->anchoredPosition, Gs::Vector2(0, -100));
  EXPECT_EQ(title->sizeDelta, Gs::Vector2(-40, 200));
  // Two numbers leave z at its default of 1 and do not set it to 0.
  EXPECT_EQ(title->localScale, Gs::Vector3(2, 2, 1));
  EXPECT_NEAR(title->localEulerAngles().z, 90, 1e-3);
  Label* label = title->gameObject()->GetComponent<Label>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Hello");
  EXPECT_EQ(label->size, 40);
  // Transform::Find also reaches inactive nodes, unlike GameObject::Find, which skips them.
  Transform* panel = menu->transform()->Find("Panel");
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_EQ(menu->transform()->Find("Panel/Play/Btn")->gameObject()->GetComponent<Label>()->size, 12);

  auto* view = menu->GetComponent<MenuView>();
  // The button lies inside the inactive panel, so references must be resolved whatever the active
  // state.
  EXPECT_EQ(view->button.Get(), menu->transform()->Find("Panel/Play/Btn")->gameObject());
  EXPECT_EQ(view->panel.Get(), panel);
  EXPECT_EQ(view->title.Get(), label);
  // Two instances are separate trees.
  GameObject* second = t->Instantiate();
  ASSERT_NE(second, nullptr);
  // The second view must point into its own tree. References shared through the template would
  // make both views change the first label.
  EXPECT_NE(second->GetComponent<MenuView>()->title.Get(), label);
}

TEST_F(TemplateTest, HooksRunOnceTheWholeTreeAndItsReferencesExist) {
  auto t = Parse(kMenu);
  GameObject* menu = t->Instantiate();
  ASSERT_NE(menu, nullptr);
  // The inactive panel's button gets no hooks yet; the rest runs parent first.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake Menu", "Awake Title", "OnEnable Title"}));
  // MenuView does not override OnEnable, which is why the menu has a single entry in the list
  // above.
  EXPECT_TRUE(menu->GetComponent<MenuView>()->refsAtAwake);
  // Title comes before Panel in the JSON. Hooks run node by node during the build would find no
  // button yet, so this shows that they wait for the whole tree.
  EXPECT_TRUE(menu->transform()->Find("Title")->gameObject()->GetComponent<Label>()->childExistedAtAwake);
  // Btn gets its postponed hooks now, Awake and then OnEnable, so the latter is the last entry.
  menu->transform()->Find("Panel")->gameObject()->SetActive(true);
  EXPECT_EQ(Journal().back(), "OnEnable Btn");

  // An inactive template root: nothing runs until it is activated.
  Journal().clear();
  // A root built active and switched off afterwards would already have run its hooks, so the state
  // must be in place before they start.
  auto hidden = Parse(R"({"name":"Hidden","active":false,"components":[{"type":"Label","text":"x"}]})");
  GameObject* h = hidden->Instantiate();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(Journal().empty());
  h->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake Hidden", "OnEnable Hidden"}));
}

TEST_F(TemplateTest, LoadErrorsNameTheTemplateAndThePath) {
  // extraPath is an additional reference for MenuView to ask for, and message is the beginning of
  // the expected error, not all of it.
  struct Case {
    const char* what;
    std::string json;
    std::string extraPath;
    std::string message;
  };
  // The last message stops at its colon because the reason that follows comes from the JSON
  // library. The Label type is spelled with its namespace, so moving the class would change the
  // expected text.
  const std::vector<Case> cases = {
      {"missing reference", kMenu, "Panel/Shop", "UI template \"MenuView\": reference \"Panel/Shop\" not found"},
      {"node without the component", R"({"name":"Menu","components":[{"type":"MenuView"}],
         "children":[{"name":"Title"},{"name":"Panel","children":[{"name":"Play","children":[{"name":"Btn"}]}]}]})",
       "", "UI template \"MenuView\": reference \"Title\" has no (anonymous namespace)::Label"},
      {"unknown component type", R"({"name":"Menu","children":[{"name":"A","components":[{"type":"Image"}]}]})", "",
       "UI template \"MenuView\": component \"Image\" on \"Menu/A\" is not a registered component type"},
      {"refused properties", R"({"name":"Menu","children":[{"name":"A","components":[{"type":"Label","size":3}]}]})", "",
       "UI template \"MenuView\": component \"Label\" on \"Menu/A\": "},
  };
  for (const Case& c : cases) {
    // Cleared for each case, or a message or hook from an earlier one could satisfy or spoil the
    // checks.
    log.lines.clear();
    Journal().clear();
    MenuView::extraPath = c.extraPath;
    // Parsing accepts all of these: types, properties and references are checked when the tree is
    // built, not when the text is read.
    auto t = Parse(c.json);
    ASSERT_NE(t, nullptr) << c.what;
    // Taken after parsing and compared without a Step in between, so a failed build has to remove
    // its objects before it returns and not at the end of a frame.
    const size_t before = engine.objectCount();
    std::string error;
    EXPECT_EQ(t->Instantiate(nullptr, &error), nullptr) << c.what;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
    EXPECT_TRUE(log.Contains(c.message)) << c.what;
    EXPECT_EQ(engine.objectCount(), before) << c.what << ": the partial tree is gone";
    EXPECT_TRUE(Journal().empty()) << c.what << ": no hook ran";
  }
}

TEST_F(TemplateTest, TheRootsViewIsAttachedLastOrLeftOut) {
  // The view names parts of the tree; the tree itself has engine components only.
  const std::string json = R"({"name": "Menu", "view": "MenuView", "children": [
      {"name": "Title", "components": [{"type": "Label", "text": "Hi"}]},
      {"name": "Panel", "children": [{"name": "Play", "children": [{"name": "Btn"}]}]}]})";
  auto t = Parse(json);
  ASSERT_NE(t->view(), nullptr);
  // The template keeps the view's type as a name, so it can be parsed and inspected without the
  // type being registered.
  EXPECT_EQ(t->view()->type, "MenuView");
  GameObject* menu = t->Instantiate();
  ASSERT_NE(menu, nullptr);
  auto* view = menu->GetComponent<MenuView>();
  ASSERT_NE(view, nullptr);
  // The view is attached after the children are built, as its references point at them, and still
  // before any hook runs.
  EXPECT_TRUE(view->refsAtAwake) << "references filled before the view's Awake";
  EXPECT_EQ(view->title.Get(), menu->transform()->Find("Title")->gameObject()->GetComponent<Label>());

  GameObject* bare = t->InstantiateWithoutView();
  ASSERT_NE(bare, nullptr);
  // The tree itself must be complete, only without the view.
  EXPECT_EQ(bare->GetComponent<MenuView>(), nullptr);
  EXPECT_NE(bare->transform()->Find("Panel/Play/Btn"), nullptr);

  // A view the registry does not know: a load error when attached, nothing without it.
  Gs::ComponentRegistry::Unregister("MenuView");
  // The template parsed earlier is used again, so the registry is consulted at each Instantiate.
  // TearDown unregisters the name a second time, so removing an absent name has to be harmless.
  log.lines.clear();
  std::string error;
  EXPECT_EQ(t->Instantiate(nullptr, &error), nullptr);
  EXPECT_EQ(error, "UI template \"MenuView\": component \"MenuView\" on \"Menu\" is not a registered component type");
  EXPECT_NE(t->InstantiateWithoutView(), nullptr);

  // The object form carries properties; only the root may name a view.
  auto withProps = Parse(R"({"name": "M", "view": {"type": "Label", "text": "from the view"}})");
  ASSERT_NE(withProps->view(), nullptr);
  GameObject* m = withProps->Instantiate();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetComponent<Label>()->text, "from the view");
  // A view must be a non-empty type name or an object with a type, and it may not sit on a child.
  // These are faults of form, so Parse refuses them and no Instantiate is needed.
  for (const char* bad : {R"({"view": 3})", R"({"view": ""})", R"({"view": {"text": "no type"}})",
                          R"({"children": [{"name": "A", "view": "MenuView"}]})"}) {
    EXPECT_EQ(UITemplate::Parse("Bad", bad, &error), nullptr) << bad;
    EXPECT_EQ(error.rfind("UI template \"Bad\": ", 0), 0u) << error;
  }
}

// A part that follows a node outside its own subtree names it with "../".
class FollowerPart : public Gs::Component, public Gs::TemplateView {
 public:
  // Static for the same reason as MenuView::extraPath: it has to be set before the instance
  // exists.
  static inline std::string path;
  Ref<Label> target;
  void DeclareReferences(Gs::TemplateReferences& refs) override { refs.Bind(path, target); }
};

TEST_F(TemplateTest, ReferencesMayClimbToTheirParents) {
  // Registered by this test alone, so it is also removed here. The loop uses EXPECT, which does
  // not leave the function, so the removal at the end is reached after a failed check too.
  Gs::ComponentRegistry::Register<FollowerPart>("FollowerPart");
  const std::string json = R"({"name": "Root", "children": [
      {"name": "Hero", "children": [{"name": "Figure", "components": [{"type": "Label", "text": "hero"}]}]},
      {"name": "Layer", "children": [{"name": "Hand", "components": [{"type": "FollowerPart"}]}]}]})";
  struct Case {
    std::string path;
    bool found;
  };
  // From Hand, the first ".." is Layer and the second Root, so "../../Hero/Figure" reaches the
  // Label. "../../Hero" exists but has no Label, "../Figure" looks below Layer, and the last path
  // climbs beyond the root, where there is no parent.
  for (const Case& c : {Case{"../../Hero/Figure", true}, Case{"../../Hero", false}, Case{"../Figure", false},
                        Case{"../../../../../../Hero/Figure", false}}) {
    FollowerPart::path = c.path;
    std::string error;
    // The pointer to the template is a temporary, released at the end of the statement, while the
    // tree is used after it.
    GameObject* root = Parse(json)->Instantiate(nullptr, &error);
    EXPECT_EQ(root != nullptr, c.found) << c.path << ": " << error;
    if (root) {
      auto* part = root->transform()->Find("Layer/Hand")->gameObject()->GetComponent<FollowerPart>();
      EXPECT_EQ(part->target.Get()->text, "hero");
    }
  }
  Gs::ComponentRegistry::Unregister("FollowerPart");
}

TEST_F(TemplateTest, RefusesTextThatIsNotATemplate) {
  // 80 nodes inside one another under a root, each bracket closed again. The text is valid JSON,
  // so it must be refused for its depth.
  std::string deep = R"({"name":"n")";
  for (int i = 0; i < 80; ++i) deep += R"(,"children":[{"name":"n")";
  for (int i = 0; i < 80; ++i) deep += "}]";
  deep += "}";
  // In turn: broken JSON, a root that is no object, a name that is no string, a vector with one
  // number, a component without a type, children that are no array, and a flag given as text.
  for (const std::string& bad : {std::string("{"), std::string("[]"), std::string(R"({"name":3})"),
                                 std::string(R"({"anchorMin":[1]})"), std::string(R"({"components":[{"size":1}]})"),
                                 std::string(R"({"children":{}})"), std::string(R"({"active":"yes"})"), deep}) {
    std::string error;
    // The text is cut to 40 characters so that the deep case does not flood the failure output.
    EXPECT_EQ(UITemplate::Parse("Bad", bad, &error), nullptr) << bad.substr(0, 40);
    EXPECT_EQ(error.rfind("UI template \"Bad\": ", 0), 0u) << error;
  }
}

TEST_F(TemplateTest, LoadsFromABundle) {
  Gs::AssetBundleWriter writer("uitemplate/uitemplate.ab");
  ASSERT_TRUE(writer.AddAsset(Gs::AssetBundleWriter::MakeAsset("MenuView", "uitemplate", "MenuView.json", kMenu)));
  // The writer stores the broken text without complaint; it is parsed on loading.
  ASSERT_TRUE(writer.AddAsset(Gs::AssetBundleWriter::MakeAsset("Broken", "uitemplate", "Broken.json", "{")));
  auto bundle = Gs::AssetBundle::LoadFromMemory(writer.Finish().value());
  ASSERT_NE(bundle, nullptr);
  auto t = bundle->LoadAsset<UITemplate>("MenuView");
  ASSERT_NE(t, nullptr);
  // The name is that of the asset, not "Menu" from the JSON.
  EXPECT_EQ(t->name(), "MenuView");
  EXPECT_NE(t->Instantiate(), nullptr);
  // One bad asset gives null and a log line, and the good one in the same bundle is unaffected.
  EXPECT_EQ(bundle->LoadAsset<UITemplate>("Broken"), nullptr);
  EXPECT_TRUE(log.Contains("UI template \"Broken\": not JSON"));
}

}  // namespace
