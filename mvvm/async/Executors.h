// Executors: runs framework routines (view loads, localization loads) on the
// application context, which survives scene loads, so they do not depend on
// any view staying active. Needs a current Gs::Engine. Main thread only.
#pragma once
#include "engine/routine/Routine.h"

namespace Mvvm {

class Executors {
 public:
  // Starts `routine` at once (up to its first wait) on the application context.
  static Gs::Coroutine RunOnCoroutine(Gs::Routine routine);
  static void StopCoroutine(const Gs::Coroutine& routine);
};

}  // namespace Mvvm
