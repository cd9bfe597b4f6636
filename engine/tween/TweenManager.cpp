#include "engine/tween/TweenManager.h"

namespace Gs {

void TweenManager::Tick(float, float) {}
void TweenManager::KillAll(bool) {}
size_t TweenManager::activeCount() const { return 0; }

}  // namespace Gs
