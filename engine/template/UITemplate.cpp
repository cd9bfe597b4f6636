/*
 * Parses the JSON text of a UI template into a tree of TemplateNode values and builds game objects
 * from that tree. Parse reads and checks the whole text once; Build can then run many times on the
 * stored nodes without changing them. Readers and builders report trouble by throwing, and Parse
 * and Build turn that into a null result with a message. Build keeps its root inactive until
 * components are added and references bound, so the order of its steps matters. The view is held
 * apart from the nodes and is added by Build only on request.
 */
#include "engine/template/UITemplate.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/bundle/AssetDecoders.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/TemplateView.h"

namespace Gs {

using Json = nlohmann::json;

namespace {

// Caught as std::exception in AddComponent, Parse and Build, which put the template's name in
// front of the text; messages thrown here therefore carry only the node path or the reason.
struct TemplateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

float Number(const Json& v, const std::string& where) {
  if (!v.is_number()) throw TemplateError(where + ": expected a number");
  return v.get<float>();
}

// Reads up to `size` parts, from an array or from an object with x, y, z keys. An array needs at
// least two; parts left out keep Vector3's own default. With size 2 an array of three is refused,
// while a "z" key in an object is ignored.
Vector3 ReadVector(const Json& v, int size, const std::string& where) {
  Vector3 out;
  float* parts[3] = {&out.x, &out.y, &out.z};
  if (v.is_array()) {
    if (v.size() < 2 || v.size() > static_cast<size_t>(size)) throw TemplateError(where + ": wrong number of parts");
    for (size_t i = 0; i < v.size(); ++i) *parts[i] = Number(v[i], where);
  } else if (v.is_object()) {
    const char* keys[3] = {"x", "y", "z"};
    for (int i = 0; i < size; ++i) {
      if (auto it = v.find(keys[i]); it != v.end()) *parts[i] = Number(*it, where);
    }
  } else {
    throw TemplateError(where + ": expected a vector");
  }
  return out;
}

// Fills `node` from `j` and recurses into its children. Fields absent from the JSON keep the
// defaults set in TemplateNode, and unknown keys are ignored. The root is depth 0, so depth 64 is
// still read and depth 65 throws.
void ReadNode(const Json& j, TemplateNode& node, const std::string& parentPath, int depth) {
  if (depth > UITemplate::kMaxDepth) throw TemplateError("nodes nested too deep");
  if (!j.is_object()) throw TemplateError((parentPath.empty() ? std::string("root") : parentPath) + ": a node must be an object");
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) throw TemplateError(parentPath + ": \"name\" must be a string");
    node.name = it->get<std::string>();
  }
  // Built only once the name is known, which is why the errors above use the parent's path. A
  // child "Play" under the root "Home" gives "Home/Play".
  const std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
  if (depth > 0 && j.contains("view")) throw TemplateError(path + ": only the root may name a \"view\"");
  // Returns a pointer into `j`, or null when the key is absent, so "not given" stays distinct from
  // a value of the wrong type.
  auto field = [&](const char* key) -> const Json* {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  };
  if (const Json* v = field("active")) {
    if (!v->is_boolean()) throw TemplateError(path + ": \"active\" must be true or false");
    node.active = v->get<bool>();
  }
  if (const Json* v = field("tag")) {
    if (!v->is_string()) throw TemplateError(path + ": \"tag\" must be a string");
    node.tag = v->get<std::string>();
  }
  if (const Json* v = field("layer")) {
    if (!v->is_number_integer()) throw TemplateError(path + ": \"layer\" must be an integer");
    node.layer = v->get<int>();
  }
  struct V2 {
    const char* key;
    Vector2* out;
  };
  for (V2 f : {V2{"anchorMin", &node.anchorMin}, V2{"anchorMax", &node.anchorMax}, V2{"pivot", &node.pivot},
               V2{"anchoredPosition", &node.anchoredPosition}, V2{"sizeDelta", &node.sizeDelta}}) {
    if (const Json* v = field(f.key)) *f.out = ReadVector(*v, 2, path + " " + f.key);
  }
  if (const Json* v = field("localScale")) {
    Vector3 s = ReadVector(*v, 3, path + " localScale");
    // A scale given without z gets 1, so [2, 2] becomes (2, 2, 1) and not whatever ReadVector left
    // in z.
    if (v->is_array() && v->size() == 2) s.z = 1;
    if (v->is_object() && !v->contains("z")) s.z = 1;
    node.localScale = s;
  }
  if (const Json* v = field("localEulerAngles")) node.localEulerAngles = ReadVector(*v, 3, path + " localEulerAngles");
  if (const Json* v = field("components")) {
    if (!v->is_array()) throw TemplateError(path + ": \"components\" must be an array");
    for (const Json& c : *v) {
      if (!c.is_object()) throw TemplateError(path + ": a component must be an object");
      auto type = c.find("type");
      if (type == c.end() || !type->is_string() || type->get_ref<const std::string&>().empty()) {
        throw TemplateError(path + ": a component needs a \"type\"");
      }
      // The component's JSON is copied because the parsed document dies when Parse returns. Copies
      // of the node share this one object, which is const for that reason.
      node.components.push_back({type->get<std::string>(), std::make_shared<const Json>(c)});
    }
  }
  if (const Json* v = field("children")) {
    if (!v->is_array()) throw TemplateError(path + ": \"children\" must be an array");
    for (const Json& c : *v) {
      // The child is appended first and filled in place. The reference stays valid during the
      // recursion, which grows only the child's own list, not this one.
      node.children.emplace_back();
      ReadNode(c, node.children.back(), path, depth + 1);
    }
  }
}

// The root's "view": a type name, or a component object with its "type".
std::optional<TemplateComponent> ReadView(const Json& doc) {
  auto it = doc.find("view");
  if (it == doc.end()) return std::nullopt;
  if (it->is_string() && !it->get_ref<const std::string&>().empty()) {
    // The short form is wrapped so that a factory sees the same shape either way: "HomeView"
    // becomes {"type": "HomeView"}.
    return TemplateComponent{it->get<std::string>(), std::make_shared<const Json>(Json{{"type", *it}})};
  }
  if (it->is_object()) {
    auto type = it->find("type");
    if (type != it->end() && type->is_string() && !type->get_ref<const std::string&>().empty()) {
      return TemplateComponent{type->get<std::string>(), std::make_shared<const Json>(*it)};
    }
  }
  throw TemplateError("\"view\" must be a type name or a component with a \"type\"");
}

// Copies the plain fields onto the object. The active flag is left to the callers, since Build
// must hold the root's back until the end while BuildChildren sets a child's at once.
void ApplyNode(const TemplateNode& node, GameObject& go) {
  go.tag = node.tag;
  go.layer = node.layer;
  Transform* t = go.transform();
  t->anchorMin = node.anchorMin;
  t->anchorMax = node.anchorMax;
  t->pivot = node.pivot;
  t->anchoredPosition = node.anchoredPosition;
  t->sizeDelta = node.sizeDelta;
  t->localScale = node.localScale;
  t->SetLocalEulerAngles(node.localEulerAngles);
}

// Looks up the factory for the type and runs it on `go`. Whatever the factory throws is rethrown
// with the template, type and node path in front, so factories need not know where they are used.
void AddComponent(const std::string& templateName, const TemplateComponent& c, GameObject& go, const std::string& path) {
  ComponentRegistry::Factory factory = ComponentRegistry::Find(c.type);
  const std::string where = "UI template \"" + templateName + "\": component \"" + c.type + "\" on \"" + path + "\"";
  if (!factory) throw TemplateError(where + " is not a registered component type");
  try {
    // Thrown inside the try on purpose: the catch below adds the location, giving for example: UI
    // template "Home": component "Image" on "Home/Play": no component made.
    if (!factory(go, *c.properties)) throw TemplateError("no component made");
  } catch (const std::exception& e) {
    throw TemplateError(where + ": " + e.what());
  }
}

void AddComponents(const std::string& templateName, const TemplateNode& node, GameObject& go, const std::string& path) {
  for (const TemplateComponent& c : node.components) AddComponent(templateName, c, go, path);
}

// Builds `node`'s children under `go`, depth-first in sibling order.
void BuildChildren(const std::string& templateName, const TemplateNode& node, GameObject& go, const std::string& path) {
  for (const TemplateNode& child : node.children) {
    GameObject* c = GameObject::Create(child.name, go.transform());
    ApplyNode(child, *c);
    c->SetActive(child.active);
    const std::string childPath = path + "/" + child.name;
    AddComponents(templateName, child, *c, childPath);
    BuildChildren(templateName, child, *c, childPath);
  }
}

// Walks the tree from `go` down, parents before children, and lets each TemplateView component
// fill its references. Run it only after the whole tree is built, since a path may lead to a later
// sibling. Errors are appended and the walk goes on, so one load reports the missing references of
// all views.
void BindReferences(const std::string& templateName, GameObject& go, std::vector<std::string>& errors) {
  for (const auto& c : go.components()) {
    if (auto* view = dynamic_cast<TemplateView*>(c.get())) {
      // A fresh resolver for each view keeps its paths relative to the object that view sits on.
      TemplateReferences refs(templateName, go);
      view->DeclareReferences(refs);
      errors.insert(errors.end(), refs.errors().begin(), refs.errors().end());
    }
  }
  Transform* t = go.transform();
  for (int i = 0; i < t->childCount(); ++i) BindReferences(templateName, *t->GetChild(i)->gameObject(), errors);
}

}  // namespace

namespace Detail {
// The decoder signals failure by exception, so Parse's null result and message are turned into one
// here.
AssetDecoders::Entry TemplateDecoderEntry() {
  return AssetDecoders::MakeEntry<UITemplate>([](const AssetData& data) {
    std::string error;
    auto t = UITemplate::Parse(data.name, data.Text(), &error);
    if (!t) throw std::runtime_error(error);
    return t;
  });
}
}  // namespace Detail

UITemplate::UITemplate(std::string name, TemplateNode root) : templateName(std::move(name)), rootNode(std::move(root)) {}

std::shared_ptr<UITemplate> UITemplate::Parse(std::string name, std::string_view json, std::string* error) {
  // The last argument turns parse exceptions off; bad text gives a discarded value instead,
  // checked next.
  Json doc = Json::parse(json, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "UI template \"" + name + "\": not JSON";
    return nullptr;
  }
  TemplateNode root;
  std::optional<TemplateComponent> view;
  try {
    ReadNode(doc, root, "", 0);
    // ReadNode has to come first: it refuses a document that is not an object, so ReadView can
    // look up a key in it.
    view = ReadView(doc);
  } catch (const std::exception& e) {
    if (error) *error = "UI template \"" + name + "\": " + e.what();
    return nullptr;
  }
  // `name` is moved only here, because the error messages above still need it.
  auto t = std::make_shared<UITemplate>(std::move(name), std::move(root));
  t->SetView(std::move(view));
  return t;
}

GameObject* UITemplate::Instantiate(Transform* parent, std::string* error) const { return Build(parent, error, true); }

GameObject* UITemplate::InstantiateWithoutView(Transform* parent, std::string* error) const {
  return Build(parent, error, false);
}

GameObject* UITemplate::Build(Transform* parent, std::string* error, bool withView) const {
  GameObject* root = GameObject::Create(rootNode.name, parent);
  // Must come before any component is added; otherwise hooks could run on a half-built tree with
  // unbound references.
  root->SetActive(false);
  std::vector<std::string> errors;
  try {
    ApplyNode(rootNode, *root);
    AddComponents(templateName, rootNode, *root, rootNode.name);
    BuildChildren(templateName, rootNode, *root, rootNode.name);
    if (withView && viewComponent) AddComponent(templateName, *viewComponent, *root, rootNode.name);
    BindReferences(templateName, *root, errors);
  } catch (const std::exception& e) {
    // If binding threw partway, the list may already hold missing references. Putting the
    // exception first makes it the one handed back in `error`; the others are only logged.
    errors.insert(errors.begin(), e.what());
  }
  if (!errors.empty()) {
    for (const std::string& e : errors) Debug::LogError(e);
    if (error) *error = errors.front();
    Object::DestroyImmediate(root);
    return nullptr;
  }
  root->SetActive(rootNode.active);
  return root;
}

}  // namespace Gs
