// TemplateView: a component that names parts of its template by path and
// gets them filled when the template is instantiated, before its Awake.
//
//   class HomeView : public Gs::Component, public Gs::TemplateView {
//     Gs::Ref<Gs::GameObject> playButton;
//     Gs::Ref<Gs::Transform> layer;
//     Gs::Ref<ScoreLabel> score;
//     void DeclareReferences(Gs::TemplateReferences& refs) override {
//       refs.Bind("Root/Play/Btn", playButton);
//       refs.Bind("Root/Layer", layer);
//       refs.Bind("Root/Score", score);   // a component on that node
//     }
//   };
//
// Paths are relative to the view's own object, as Transform::Find reads them
// (inactive children included); "" is the object itself, and each leading
// "../" climbs to the parent first ("../Hero/Figure" is a sibling's child),
// for parts that name a node outside their own subtree. A path the template
// lacks, or a node without the asked component, is a load error naming the
// template and the path. Main thread only.
#pragma once
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Gs {

class TemplateReferences {
 public:
  TemplateReferences(const std::string& templateName, GameObject& owner);

  void Bind(std::string_view path, Ref<GameObject>& target);
  void Bind(std::string_view path, Ref<Transform>& target);
  template <class T>
  void Bind(std::string_view path, Ref<T>& target) {
    Transform* node = Resolve(path);
    if (!node) return;
    if (T* c = node->gameObject()->template GetComponent<T>()) {
      target = c;
    } else {
      Missing(path, &typeid(T));
    }
  }

  // Load errors found so far, in declaration order.
  const std::vector<std::string>& errors() const { return errorList; }

 private:
  Transform* Resolve(std::string_view path);
  void Missing(std::string_view path, const std::type_info* component);
  const std::string& templateName;
  GameObject& owner;
  std::vector<std::string> errorList;
};

class TemplateView {
 public:
  virtual ~TemplateView() = default;
  virtual void DeclareReferences(TemplateReferences& refs) = 0;
};

}  // namespace Gs
