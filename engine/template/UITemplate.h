// UITemplate: a UI view's template, a JSON tree of nodes stored in a bundle
// (type tag "uitemplate"), and its instantiation into game objects.
//
// Node format (every field optional but where noted):
//   {"name": "Play", "active": true, "tag": "Untagged", "layer": 0,
//    "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
//    "anchoredPosition": [0, 0], "sizeDelta": [100, 100],
//    "localScale": [1, 1, 1], "localEulerAngles": [0, 0, 0],
//    "components": [{"type": "Image", ...its properties}],
//    "children": [ ...nodes ]}
// The template file is its root node. Vectors may also be written as
// {"x": .., "y": .., "z": ..}. Components are made by ComponentRegistry.
//
// The root may name the template's view, the component that drives it:
//   "view": "HomeView"   or   "view": {"type": "HomeView", ...its properties}
// The view is kept apart from "components" so that the node tree and its
// engine components can be built without the code that owns the view (a
// content viewer, a test of the content): Instantiate attaches it, and
// InstantiateWithoutView leaves it out. Only the root may name a view.
//
// Instantiation order, chosen so that every hook sees the whole tree:
//   1. the root object is created under `parent` (or at the scene root) and
//      deactivated before it has any component;
//   2. the nodes are built depth-first in sibling order: name, tag, layer,
//      rect fields, own active flag, then the components in listed order,
//      each with its properties applied. No hook runs, the root being
//      inactive;
//      The view, when attached, is added to the root last, once the whole
//      tree exists, like any other component of the registry;
//   3. every component that is a TemplateView has its references filled
//      (tree order, components in order);
//   4. the root takes its own active flag: where the parent is active,
//      Awake and OnEnable then run object by object, a parent before its
//      children, components in order; Start follows before the next Update.
// Any failure (an unknown component type, properties a component refuses, a
// missing reference) is a load error: the message names the template and the
// node path, it is logged as an error, the built objects are destroyed at
// once (their hooks never ran) and no object is returned.
// Main thread only.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace Gs {

class GameObject;
class Transform;

struct TemplateComponent {
  std::string type;
  std::shared_ptr<const nlohmann::json> properties;  // the component's object, "type" included
};

struct TemplateNode {
  std::string name = "GameObject";
  bool active = true;
  std::string tag = "Untagged";
  int layer = 0;
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};
  Vector3 localScale{1, 1, 1};
  Vector3 localEulerAngles{0, 0, 0};
  std::vector<TemplateComponent> components;
  std::vector<TemplateNode> children;
};

class UITemplate {
 public:
  // Nodes nested deeper than this are refused (the text is outside input).
  static constexpr int kMaxDepth = 64;

  // nullptr (and the reason in `error`) for text that is not a template.
  static std::shared_ptr<UITemplate> Parse(std::string name, std::string_view json, std::string* error = nullptr);

  UITemplate(std::string templateName, TemplateNode rootNode);

  const std::string& name() const { return templateName; }
  const TemplateNode& root() const { return rootNode; }
  // The view the root names, or nullptr.
  const TemplateComponent* view() const { return viewComponent ? &*viewComponent : nullptr; }
  void SetView(std::optional<TemplateComponent> viewEntry) { viewComponent = std::move(viewEntry); }

  // Builds the tree (see the order above) with its view; nullptr on a load
  // error, which is logged and also handed back in `error` when given. A
  // view type the registry lacks is a load error like any other component.
  GameObject* Instantiate(Transform* parent = nullptr, std::string* error = nullptr) const;
  // The same without the view: the node tree and its own components only.
  GameObject* InstantiateWithoutView(Transform* parent = nullptr, std::string* error = nullptr) const;

 private:
  GameObject* Build(Transform* parent, std::string* error, bool withView) const;
  std::string templateName;
  TemplateNode rootNode;
  std::optional<TemplateComponent> viewComponent;
};

}  // namespace Gs
