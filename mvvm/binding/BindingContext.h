// BindingContext: a view's data context and the bindings that follow it.
// Setting another data context re-binds every binding that has no source of
// its own and updates its target. Bindings may be added, and the context
// cleared, from inside a binding's update. Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "mvvm/binding/Binding.h"
#include "mvvm/core/Event.h"
#include "mvvm/observables/ObservableObject.h"

namespace Mvvm {

class BindingContext {
 public:
  BindingContext() = default;
  BindingContext(const BindingContext&) = delete;
  BindingContext& operator=(const BindingContext&) = delete;
  ~BindingContext() { Clear(); }

  const std::shared_ptr<ObservableObject>& DataContext() const { return dataContext; }
  void SetDataContext(std::shared_ptr<ObservableObject> value);
  Event<>& DataContextChanged() { return dataContextChanged; }

  // Keeps `binding` and binds it (to its own source or the data context); null is ignored.
  void Add(std::unique_ptr<IBinding> binding);
  // Disposes every binding.
  void Clear();
  size_t Count() const { return bindings.size(); }

 private:
  std::shared_ptr<ObservableObject> dataContext;
  std::vector<std::shared_ptr<IBinding>> bindings;
  Event<> dataContextChanged;
};

}  // namespace Mvvm
