// ProgressBar: a view model for a loading bar: how far (Progress, 0 to 1),
// what it says (Tip) and whether it shows (Enable). Each setter notifies
// bindings under the property's name ("Progress", "Tip", "Enable") when the
// value changes. Main thread only.
#pragma once
#include <string>
#include <utility>

#include "mvvm/observables/ViewModelBase.h"

namespace UIAdapter {

class ProgressBar : public Mvvm::ViewModelBase {
 public:
  float Progress() const { return progress; }
  void SetProgress(float value) { Set(progress, value, "Progress"); }
  const std::string& Tip() const { return tip; }
  void SetTip(std::string value) { Set(tip, std::move(value), "Tip"); }
  bool Enable() const { return enable; }
  void SetEnable(bool value) { Set(enable, value, "Enable"); }

 private:
  float progress = 0;
  std::string tip;
  bool enable = false;
};

}  // namespace UIAdapter
