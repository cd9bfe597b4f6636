/*
 * Steps an inner routine inside a try block and turns a throw into a log entry, a run of callbacks
 * and a normal end. A nested routine's failure reaches the outer one through a shared flag: the
 * nested one's callback sets it, and the outer one reads it at its next step.
 */
#include "framework/core/CatchableEnumerator.h"

#include <exception>

#include "engine/log/Log.h"

namespace VoGameFramework::Core {

CatchableEnumerator::CatchableEnumerator(std::shared_ptr<Gs::IEnumerator> enumerator, std::function<void()> callback)
    : inner(std::move(enumerator)) {
  if (callback) exceptionCallback.push_back(std::move(callback));
}

void CatchableEnumerator::BindExceptionCallback(std::function<void()> callback) {
  if (callback) exceptionCallback.push_back(std::move(callback));
}

void CatchableEnumerator::InvokeCallbacks() const {
  // A copy: a callback may bind further callbacks.
  std::vector<std::function<void()>> chain = exceptionCallback;
  for (const auto& callback : chain) callback();
}

std::function<void()> CatchableEnumerator::MarkFailed() const {
  return [flag = failed] { *flag = true; };
}

bool CatchableEnumerator::MoveNext() {
  // Checked before the inner routine is touched, so that routine does not run on past the yield
  // whose nested routine failed.
  if (*failed) {
    InvokeCallbacks();
    return false;
  }
  if (!inner) return false;
  try {
    return inner->MoveNext();
  } catch (const std::exception& e) {
    Gs::Debug::LogError(e.what());
  } catch (...) {
    Gs::Debug::LogError("Unknown exception");
  }
  // Reached only after a catch. The flag stays as it was, since it records nested failures alone.
  InvokeCallbacks();
  return false;
}

Gs::YieldValue CatchableEnumerator::Current() const {
  if (!inner) return {};
  Gs::YieldValue v = inner->Current();
  if (auto* routine = std::get_if<std::shared_ptr<Gs::IEnumerator>>(&v); routine && *routine) {
    if (auto nested = std::dynamic_pointer_cast<CatchableEnumerator>(*routine)) {
      nested->BindExceptionCallback(MarkFailed());
      return v;
    }
    return std::shared_ptr<Gs::IEnumerator>(std::make_shared<CatchableEnumerator>(*routine, MarkFailed()));
  }
  return v;
}

void CatchableEnumerator::Reset() {
  if (inner) inner->Reset();
}

}  // namespace VoGameFramework::Core
