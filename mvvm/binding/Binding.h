// One-way bindings: a target setter kept equal to a source property.
//
// A binding watches its source's PropertyChanged and, for its property's
// name (or the empty name, "everything"), reads the property through its
// getter, converts the value and hands it to the target setter. It also
// updates the target once when it is bound. The source is watched weakly:
// a binding outlives its source safely (it goes quiet). Dispose ends it for
// good. A binding either has a source of its own or follows the data
// context of the BindingContext that holds it. Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "mvvm/core/Log.h"
#include "mvvm/binding/ConverterRegistry.h"
#include "mvvm/core/Event.h"
#include "mvvm/core/TypeName.h"
#include "mvvm/observables/ObservableObject.h"

namespace Mvvm {

class IBinding {
 public:
  virtual ~IBinding() = default;
  // Binds to the binding's own source if it has one, else to `dataContext`
  // (none: unbound), and updates the target once.
  virtual void Bind(const std::shared_ptr<ObservableObject>& dataContext) = 0;
  // Reads the property and sets the target, if bound to a live source.
  virtual void UpdateTarget() = 0;
  // Stops watching for good; Bind does nothing afterwards.
  virtual void Dispose() = 0;
  virtual bool IsBound() const = 0;
  virtual const std::string& PropertyName() const = 0;
};

template <class TSource, class TValue, class TTarget>
class OneWayBinding final : public IBinding {
 public:
  OneWayBinding(std::string property, std::function<TValue(const TSource&)> get,
                std::function<TTarget(const TValue&)> convert, std::function<void(const TTarget&)> set,
                std::shared_ptr<TSource> ownSource = nullptr)
      : propertyName(std::move(property)),
        getter(std::move(get)),
        converter(std::move(convert)),
        setter(std::move(set)),
        fixedSource(ownSource),
        hasFixedSource(ownSource != nullptr) {}

  void Bind(const std::shared_ptr<ObservableObject>& dataContext) override {
    if (disposed) return;
    connection.Disconnect();
    source.reset();
    std::shared_ptr<TSource> next;
    if (hasFixedSource) {
      next = fixedSource.lock();
    } else if (dataContext) {
      next = std::dynamic_pointer_cast<TSource>(dataContext);
      if (!next) {
        Log::Error("Binding \"" + propertyName + "\": the data context is not a " + TypeNameOf<TSource>() +
                            "; the binding stays unbound.");
      }
    }
    if (!next) return;
    source = next;
    connection = next->PropertyChanged().Add([this](const PropertyChangedEventArgs& e) {
      if (e.propertyName.empty() || e.propertyName == propertyName) UpdateTarget();
    });
    UpdateTarget();
  }

  void UpdateTarget() override {
    if (disposed) return;
    std::shared_ptr<TSource> s = source.lock();
    if (!s) return;
    // The setter may dispose this binding (or its whole context): nothing of
    // the binding is touched after it returns.
    setter(converter(getter(*s)));
  }

  void Dispose() override {
    disposed = true;
    connection.Disconnect();
    source.reset();
  }
  bool IsBound() const override { return !disposed && !source.expired(); }
  const std::string& PropertyName() const override { return propertyName; }

 private:
  std::string propertyName;
  std::function<TValue(const TSource&)> getter;
  std::function<TTarget(const TValue&)> converter;
  std::function<void(const TTarget&)> setter;
  std::weak_ptr<TSource> fixedSource;
  bool hasFixedSource;
  std::weak_ptr<TSource> source;
  ScopedConnection connection;
  bool disposed = false;
};

// Makes a one-way binding from `getter` (a member function or data member of
// TSource, or a callable taking const TSource&) to `setter`. When the value
// and target types differ, the converter comes from `converters`, else from
// an implicit conversion; with neither it logs an error and returns nullptr.
template <class TSource, class TTarget, class Getter>
std::unique_ptr<IBinding> MakeOneWayBinding(std::string propertyName, Getter getter,
                                            std::function<void(const TTarget&)> setter,
                                            const ConverterRegistry* converters,
                                            std::shared_ptr<TSource> ownSource = nullptr) {
  using TValue = std::decay_t<std::invoke_result_t<Getter, const TSource&>>;
  std::function<TValue(const TSource&)> get = [g = std::move(getter)](const TSource& s) -> TValue {
    return std::invoke(g, s);
  };
  std::function<TTarget(const TValue&)> convert;
  if constexpr (std::is_same_v<TValue, TTarget>) {
    convert = [](const TValue& v) { return v; };
  } else {
    const auto* found = converters ? converters->Find<TValue, TTarget>() : nullptr;
    if (found) {
      convert = *found;
    } else if constexpr (std::is_convertible_v<TValue, TTarget>) {
      convert = [](const TValue& v) { return static_cast<TTarget>(v); };
    } else {
      Log::Error("Binding \"" + propertyName + "\": no converter from " + TypeNameOf<TValue>() + " to " +
                          TypeNameOf<TTarget>() + "; start the BindingServiceBundle or register a converter.");
      return nullptr;
    }
  }
  return std::make_unique<OneWayBinding<TSource, TValue, TTarget>>(std::move(propertyName), std::move(get),
                                                                  std::move(convert), std::move(setter),
                                                                  std::move(ownSource));
}

}  // namespace Mvvm
