// The file, platform and language side of Application: where the program keeps its files, which platform it runs on
// and the language its user reads.
//
// The data folder holds everything the program writes for the player (the
// preference database, migrated files). On desktop it is
// $XDG_DATA_HOME/gapstride, or ~/.local/share/gapstride when XDG_DATA_HOME is
// unset, empty or relative; the program's --data-dir replaces it through
// SetDataDirOverride, which it calls before anything opens the store.
//
// Threading: every function may be called from any thread.
#pragma once
#include "engine/core/Application.h"
