#include "game/core/ListenerSet.h"

#include <exception>
#include <utility>

#include "engine/log/Log.h"

void ListenerSet::RemoveAll() {
  // Emptied first, so the set is empty whatever a removal does.
  std::vector<Entry> taken = std::exchange(entries, {});
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    try {
      it->remove();
    } catch (const std::exception& e) {
      Gs::Debug::LogException(e);
    }
  }
}
