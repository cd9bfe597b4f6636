/*
 * Forwards the starting and stopping of routines to the current application context, looked up
 * anew on each call.
 */
#include "mvvm/async/Executors.h"

#include "mvvm/contexts/ApplicationContext.h"

namespace Mvvm {

Gs::Coroutine Executors::RunOnCoroutine(Gs::Routine routine) {
  return ApplicationContext::Current()->StartCoroutine(std::move(routine));
}

void Executors::StopCoroutine(const Gs::Coroutine& routine) { ApplicationContext::Current()->StopCoroutine(routine); }

}  // namespace Mvvm
