// AbstractLocalized<TTarget>: the base of components that show a localized
// value on a target component of the same object (an image, a text). While
// enabled it watches the value of its key in the current Localization and
// calls OnValueChanged with it: once when enabled and again whenever the
// value changes (a culture change, new data). An empty key watches nothing.
// Subclasses that override OnEnable or OnDisable call the base.
// Main thread only.
#pragma once
#include <any>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "mvvm/core/Event.h"
#include "mvvm/localization/Localization.h"

namespace Mvvm {

template <class TTarget>
class AbstractLocalized : public Gs::Component {
 public:
  const std::string& Key() const { return key; }
  // Watches `newKey` from now on (at once when enabled).
  void SetKey(std::string newKey) {
    key = std::move(newKey);
    if (isActiveAndEnabled()) Watch();
  }

 protected:
  TTarget* Target() const { return GetComponent<TTarget>(); }
  virtual void OnValueChanged(const std::any& value) = 0;

  void OnEnable() override { Watch(); }
  void OnDisable() override {
    connection.Disconnect();
    value.reset();
  }

 private:
  void Watch() {
    connection.Disconnect();
    value.reset();
    if (key.empty()) return;
    value = Localization::Current()->GetValue(key);
    // Copies: the hook may change the key, which drops the watched value.
    connection = value->ValueChanged().Add([this] {
      std::any current = value->Value();
      OnValueChanged(current);
    });
    std::any current = value->Value();
    OnValueChanged(current);
  }

  std::string key;
  std::shared_ptr<Localization::Value> value;
  ScopedConnection connection;
};

}  // namespace Mvvm
