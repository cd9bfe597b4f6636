// ViewModelBase: the base of a view's data context. It is an observable
// object (bindings watch it) that views hold by shared_ptr, so bindings can
// watch it weakly and outlive it safely. Main thread only.
#pragma once
#include "mvvm/observables/ObservableObject.h"

namespace Mvvm {

class ViewModelBase : public ObservableObject {
 public:
  ~ViewModelBase() override = default;
};

}  // namespace Mvvm
