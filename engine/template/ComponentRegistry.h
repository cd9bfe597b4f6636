// ComponentRegistry: the component types a UI template may name, by type
// name. A factory adds its component to the game object and applies the
// template's JSON properties; it throws (any std::exception) to refuse bad
// properties. A module registers its types once at start-up:
//
//   Gs::ComponentRegistry::Register<Gs::Image>("Image",
//       [](Gs::Image& image, const nlohmann::json& props) { ... });
//
// Registering a name again replaces its factory. Main thread only.
#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace Gs {

class Component;

class ComponentRegistry {
 public:
  ComponentRegistry() = delete;

  using Factory = std::function<Component*(GameObject& gameObject, const nlohmann::json& properties)>;

  static void Register(std::string typeName, Factory factory);
  // A component T made with its default constructor, then `apply` (if any).
  template <class T>
  static void Register(std::string typeName, std::function<void(T&, const nlohmann::json&)> apply = {}) {
    Register(std::move(typeName), [apply = std::move(apply)](GameObject& go, const nlohmann::json& props) -> Component* {
      T* c = go.AddComponent<T>();
      if (apply) apply(*c, props);
      return c;
    });
  }
  static void Unregister(std::string_view typeName);
  static bool IsRegistered(std::string_view typeName);
  // The factory, or an empty one.
  static Factory Find(std::string_view typeName);
  static std::vector<std::string> RegisteredNames();
};

}  // namespace Gs
