// CherryShopViewModel: the cherry switch. Its state lives in
// GameGlobalModel.canCreateCherry (the key "CanCreateCherry", default on);
// the switch's label names the action it will take: "disableCherry" while
// cherries are on, "enableCherry" while they are off. Runs read the switch
// when they place a stage, so a change shows from the next stage on.
// Main thread only.
#pragma once
#include <string>

#include "mvvm/observables/ViewModelBase.h"

class CherryShopViewModel : public Mvvm::ViewModelBase {
 public:
  // The text key of the label for the switch state `cherriesOn`.
  static const char* LabelKey(bool cherriesOn) { return cherriesOn ? "disableCherry" : "enableCherry"; }
  static bool CherriesOn();
  // Stores the opposite state at once; returns the new one.
  static bool ChangeCanCreateCherryState();
};
