// UIView: the base of every view, a component on the view's game object.
// A view has a visibility (its object's own active flag), an alpha and an
// interactable flag (both carried by a canvas group on its object, added on
// first need), and a data context with the bindings that follow it.
//
// Interactable follows GlobalSetting::useBlocksRaycastsInsteadOfInteractable:
// when on, it is the canvas group's pointer blocking (a non-interactable view
// lets taps through); when off, the group's interactable flag.
// Main thread only.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "mvvm/binding/BindingContext.h"
#include "mvvm/binding/BindingSet.h"
#include "mvvm/observables/ObservableObject.h"

namespace Gs {
class CanvasGroup;
}

namespace Mvvm {

class UIView : public Gs::Component {
 public:
  Gs::Transform* RectTransform() const { return transform(); }
  Gs::Transform* Parent() const;
  // The canvas group on the view's object, added when there is none.
  Gs::CanvasGroup* CanvasGroup();

  bool Visibility() const;
  void SetVisibility(bool visible);
  float Alpha() const;
  void SetAlpha(float alpha);
  bool Interactable() const;
  void SetInteractable(bool interactable);

  BindingContext& GetBindingContext() { return bindingContext; }
  const std::shared_ptr<ObservableObject>& DataContext() const { return bindingContext.DataContext(); }
  void SetDataContext(std::shared_ptr<ObservableObject> dataContext) {
    bindingContext.SetDataContext(std::move(dataContext));
  }

  // A binding set for bindings to this view's data context.
  template <class TViewModel>
  BindingSet<TViewModel> CreateBindingSet() {
    return BindingSet<TViewModel>(bindingContext, Converters());
  }
  // Makes `dataContext` this view's data context, then as above.
  template <class TViewModel>
  BindingSet<TViewModel> CreateBindingSet(std::shared_ptr<TViewModel> dataContext) {
    SetDataContext(dataContext);
    return CreateBindingSet<TViewModel>();
  }

 protected:
  UIView() = default;

 private:
  // The binding services' converters, when the bundle is started.
  static std::shared_ptr<const ConverterRegistry> Converters();
  BindingContext bindingContext;
};

}  // namespace Mvvm
