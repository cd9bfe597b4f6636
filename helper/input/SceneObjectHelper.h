// SceneObjectHelper: finding a descendant by name, getting or replacing a
// component on it, and attaching an object under a parent with a reset
// local pose. The operations are static; the class is a component only to
// keep the family of helpers alike.
//
// The search checks a node's direct children (or a slash-separated path
// below it) before it descends, child by child, into each subtree, so a
// direct child wins over a deeper node of the same name. Inactive objects
// are searched too. Main thread only.
#pragma once
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace VoGameFrameworkHelper {

class SceneObjectHelper : public Gs::Component {
 public:
  // The descendant named `chiildName`, or none (also for no parent).
  static Gs::Transform* FindTheChildNode(Gs::GameObject* goParent, const std::string& chiildName);

  // The component T of that descendant, or none.
  template <class T>
  static T* GetTheChildNodeComponetScripts(Gs::GameObject* goParent, const std::string& childName) {
    Gs::Transform* node = FindTheChildNode(goParent, childName);
    return node ? node->gameObject()->GetComponent<T>() : nullptr;
  }

  // Destroys every T already on that descendant (at the end of the frame, as
  // every destroy is) and adds a new one; none, and no change, without it.
  template <class T>
  static T* AddChildNodeCompnent(Gs::GameObject* goParent, const std::string& childName) {
    static_assert(!std::is_base_of_v<Gs::Transform, T>, "a transform cannot be replaced");
    Gs::Transform* node = FindTheChildNode(goParent, childName);
    if (!node) return nullptr;
    Gs::GameObject* go = node->gameObject();
    for (T* old : go->GetComponents<T>()) Gs::Object::Destroy(old);
    return go->AddComponent<T>();
  }

  // `child` becomes the last child of `parents` keeping its local values,
  // then takes local position (0, 0, 0), scale (1, 1, 1) and rotation (0, 0, 0).
  static void AddChildNodeToParentNode(Gs::Transform* parents, Gs::Transform* child);
};

}  // namespace VoGameFrameworkHelper
