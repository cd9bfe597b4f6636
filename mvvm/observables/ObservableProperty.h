// ObservableProperty<T>: one value with a change event, for state that is
// watched on its own rather than as a property of a view model (a localized
// value, for instance). SetValue announces a real change only; types without
// == announce every assignment. Main thread only.
#pragma once
#include <concepts>
#include <utility>

#include "mvvm/core/Event.h"

namespace Mvvm {

template <class T>
class ObservableProperty {
 public:
  ObservableProperty() = default;
  explicit ObservableProperty(T initial) : value(std::move(initial)) {}
  ObservableProperty(const ObservableProperty&) = delete;
  ObservableProperty& operator=(const ObservableProperty&) = delete;

  const T& Value() const { return value; }
  // True when it announced a change.
  bool SetValue(T newValue) {
    if constexpr (std::equality_comparable<T>) {
      if (value == newValue) return false;
    }
    value = std::move(newValue);
    valueChanged.Invoke();
    return true;
  }
  Event<>& ValueChanged() { return valueChanged; }

 private:
  T value{};
  Event<> valueChanged;
};

}  // namespace Mvvm
