#include "mvvm/binding/BindingContext.h"

namespace Mvvm {

void BindingContext::SetDataContext(std::shared_ptr<ObservableObject> value) {
  if (value == dataContext) return;
  dataContext = std::move(value);
  // A copy: an update may add bindings or clear the context; a binding
  // disposed on the way ignores Bind.
  std::vector<std::shared_ptr<IBinding>> now = bindings;
  std::shared_ptr<ObservableObject> current = dataContext;
  for (auto& b : now) b->Bind(current);
  dataContextChanged.Invoke();
}

void BindingContext::Add(std::unique_ptr<IBinding> binding) {
  if (!binding) return;
  std::shared_ptr<IBinding> kept = std::move(binding);
  bindings.push_back(kept);
  kept->Bind(dataContext);
}

void BindingContext::Clear() {
  std::vector<std::shared_ptr<IBinding>> old = std::move(bindings);
  bindings.clear();
  for (auto& b : old) b->Dispose();
}

}  // namespace Mvvm
