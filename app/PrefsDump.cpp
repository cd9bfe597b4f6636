/*
 * Streams entries in the order Entries() returns them, one per line, with no escaping.
 */
#include "app/PrefsDump.h"

#include "engine/prefs/PreferencesStore.h"

namespace GapstrideApp {

void DumpPreferences(const Gs::PreferencesStore& store, std::ostream& out) {
  for (const auto& e : store.Entries()) out << e.key << '=' << e.value << '\n';
}

}  // namespace GapstrideApp
