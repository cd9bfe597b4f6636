// ObservableObject: the base of everything bindings watch. It announces a
// change of one of its properties by name on PropertyChanged; an empty name
// means "any or all properties changed". Handlers may add and remove
// handlers (their own included) while a change is announced (see Event).
//
// A property is a getter (and setter) pair named after it; the setter
// stores through Set, which announces only a real change:
//   int NowCompleteLevel() const { return nowCompleteLevel; }
//   void SetNowCompleteLevel(int v) { Set(nowCompleteLevel, v, "NowCompleteLevel"); }
// Main thread only.
#pragma once
#include <concepts>
#include <string>
#include <utility>

#include "mvvm/core/Event.h"

namespace Mvvm {

struct PropertyChangedEventArgs {
  std::string propertyName;  // empty: every property may have changed
};

class ObservableObject {
 public:
  using PropertyChangedEvent = Event<const PropertyChangedEventArgs&>;

  ObservableObject() = default;
  ObservableObject(const ObservableObject&) = delete;
  ObservableObject& operator=(const ObservableObject&) = delete;
  virtual ~ObservableObject() = default;

  PropertyChangedEvent& PropertyChanged() { return propertyChanged; }

  // Announces that `propertyName` changed (empty: everything).
  void RaisePropertyChanged(const std::string& propertyName) {
    propertyChanged.Invoke(PropertyChangedEventArgs{propertyName});
  }

 protected:
  // Stores `value` in `field` and announces `propertyName` when the value
  // differs (always, for types without ==). True when it announced.
  template <class T, class U>
  bool Set(T& field, U&& value, const std::string& propertyName) {
    if constexpr (std::equality_comparable_with<T, U>) {
      if (field == value) return false;
    }
    field = std::forward<U>(value);
    RaisePropertyChanged(propertyName);
    return true;
  }

 private:
  PropertyChangedEvent propertyChanged;
};

}  // namespace Mvvm
