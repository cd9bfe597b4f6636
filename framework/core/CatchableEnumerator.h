// CatchableEnumerator: wraps a routine so that an exception inside it is
// logged and reported to callbacks instead of only ending the routine.
//
// Stepping the wrapper steps the inner routine; when that throws, the
// message goes to the engine's error log, every bound callback runs (in
// binding order) and the wrapper ends. A nested routine the inner one yields
// is handed to the engine wrapped as well, with a link back: when the nested
// one fails, this wrapper is marked failed, and its next step runs its own
// callbacks and ends it. A failure thus climbs one nesting level per step,
// and each level's callbacks run. Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"

namespace VoGameFramework::Core {

class CatchableEnumerator final : public Gs::IEnumerator {
 public:
  CatchableEnumerator(std::shared_ptr<Gs::IEnumerator> enumerator, std::function<void()> exceptionCallback);

  // Adds another callback to the chain.
  void BindExceptionCallback(std::function<void()> exceptionCallback);

  bool MoveNext() override;
  Gs::YieldValue Current() const override;
  void Reset() override;

  bool Failed() const { return *failed; }

 private:
  void InvokeCallbacks() const;
  // The callback a nested wrapper gets: marks this wrapper failed. It holds
  // only the flag, so it stays safe whichever wrapper goes first.
  std::function<void()> MarkFailed() const;

  std::shared_ptr<Gs::IEnumerator> inner;
  std::vector<std::function<void()>> exceptionCallback;
  std::shared_ptr<bool> failed = std::make_shared<bool>(false);
};

}  // namespace VoGameFramework::Core
