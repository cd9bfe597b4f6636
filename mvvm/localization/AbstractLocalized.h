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
  const std::string& Key() const { return watchedKey; }
  // Watches `newKey` from now on (at once when enabled).
  void SetKey(std::string newKey) {
    watchedKey = std::move(newKey);
    if (isActiveAndEnabled()) Watch();
  }

 protected:
  TTarget* Target() const { return GetComponent<TTarget>(); }
  virtual void OnValueChanged(const std::any& value) = 0;

  void OnEnable() override { Watch(); }
  void OnDisable() override {
    watchConnection.Disconnect();
    watched.reset();
  }

 private:
  void Watch() {
    watchConnection.Disconnect();
    watched.reset();
    if (watchedKey.empty()) return;
    watched = Localization::Current()->GetValue(watchedKey);
    // Copies: the hook may change the key, which drops the watched value.
    watchConnection = watched->ValueChanged().Add([this] {
      std::any current = watched->Value();
      OnValueChanged(current);
    });
    std::any current = watched->Value();
    OnValueChanged(current);
  }

  std::string watchedKey;
  std::shared_ptr<Localization::Value> watched;
  ScopedConnection watchConnection;
};

}  // namespace Mvvm
