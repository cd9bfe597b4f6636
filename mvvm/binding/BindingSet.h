// BindingSet<TSource>: builds a group of one-way bindings from properties of
// a TSource (a view model) to targets, then hands them to a BindingContext.
//
//   auto set = view->CreateBindingSet<PlayViewModel>();
//   set.Bind(completeCountText, &Text::SetText).To("NowCompleteLevel", &PlayViewModel::NowCompleteLevel).OneWay();
//   set.Build();
//
// A component target is held as a Gs::Ref: once the component is destroyed
// the binding stops writing to it. A function target is called as given.
// Bindings follow the context's data context unless the set was made with a
// source of its own. Nothing is bound until Build. A set is a short-lived
// builder: it must not outlive the context it was made for.
// Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "mvvm/binding/Binding.h"
#include "mvvm/binding/BindingContext.h"
#include "mvvm/binding/ConverterRegistry.h"

namespace Mvvm {

template <class TSource>
class BindingSet {
 public:
  template <class TTarget>
  class Builder {
   public:
    // Binds to the source property `propertyName`, read through `getter`.
    template <class Getter>
    Builder& To(std::string propertyName, Getter getter) {
      auto binding = MakeOneWayBinding<TSource, TTarget>(std::move(propertyName), std::move(getter), setter,
                                                         set->converters.get(), set->ownSource);
      if (binding) set->pending.push_back(std::move(binding));
      return *this;
    }
    // One way (source to target) is the framework's only binding mode.
    Builder& OneWay() { return *this; }

   private:
    friend class BindingSet;
    Builder(BindingSet* s, std::function<void(const TTarget&)> f) : set(s), setter(std::move(f)) {}
    BindingSet* set;
    std::function<void(const TTarget&)> setter;
  };

  // Bindings to the data context of `context`.
  BindingSet(BindingContext& context, std::shared_ptr<const ConverterRegistry> converterRegistry)
      : bindingContext(&context), converters(std::move(converterRegistry)) {}
  // Bindings to `source`, whatever the data context.
  BindingSet(BindingContext& context, std::shared_ptr<TSource> source,
             std::shared_ptr<const ConverterRegistry> converterRegistry)
      : bindingContext(&context), converters(std::move(converterRegistry)), ownSource(std::move(source)) {}

  // A member setter of a component, such as a text's SetText.
  template <class TComponent, class TArg>
  Builder<std::decay_t<TArg>> Bind(TComponent* component, void (TComponent::*setter)(TArg)) {
    using TTarget = std::decay_t<TArg>;
    Gs::Ref<TComponent> ref(component);
    return Builder<TTarget>(this, [ref, setter](const TTarget& value) {
      if (TComponent* c = ref.Get()) (c->*setter)(value);
    });
  }
  // Any function of the target value.
  template <class TTarget>
  Builder<TTarget> Bind(std::function<void(const TTarget&)> setter) {
    return Builder<TTarget>(this, std::move(setter));
  }

  // Hands the bindings made so far to the context, which binds them and
  // updates their targets once.
  void Build() {
    std::vector<std::unique_ptr<IBinding>> now = std::move(pending);
    pending.clear();
    for (auto& b : now) bindingContext->Add(std::move(b));
  }

 private:
  BindingContext* bindingContext;
  std::shared_ptr<const ConverterRegistry> converters;
  std::shared_ptr<TSource> ownSource;
  std::vector<std::unique_ptr<IBinding>> pending;
};

}  // namespace Mvvm
