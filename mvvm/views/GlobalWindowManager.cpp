/*
 * Ties the root manager's activation to its object being active in the hierarchy, which
 * WindowManagerCore::Refresh reads before activating the top window.
 */
#include "mvvm/views/GlobalWindowManager.h"

#include "engine/core/GameObject.h"

namespace Mvvm {

bool GlobalWindowManager::Activated() const { return gameObject()->activeInHierarchy(); }

}  // namespace Mvvm
