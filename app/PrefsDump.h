// The --dump-prefs listing: every entry of the preference store as
// "key=value", sorted by key, values as stored (a bool is the int 1 or 0).
#pragma once
#include <ostream>

namespace Gs {
class PreferencesStore;
}

namespace GapstrideApp {

void DumpPreferences(const Gs::PreferencesStore& store, std::ostream& out);

}  // namespace GapstrideApp
