// Addressable operations and their handles.
//
// An operation runs over frames: the addressable runtime steps it once per
// frame on the main thread (file reads and downloads happen on worker
// threads meanwhile) until it succeeds or fails; then its Completed
// callbacks run, on the main thread. A handle shares its operation; Release
// (through Addressables::Release) gives back what the operation holds, after
// which the handle is no longer valid. A routine waits for an operation with
// `co_yield handle.Wait();`; WaitForCompletion finishes it at once.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"

namespace Gs::AddressableAssets {

enum class AsyncOperationStatus { None, Succeeded, Failed };

class Operation {
 public:
  virtual ~Operation() = default;

  // One step; the runtime calls it each frame until the operation is done.
  // `blocking` lets it wait on its worker threads (WaitForCompletion).
  virtual void Step(bool blocking) = 0;
  // Gives back what the operation holds (bundles, inner operations).
  virtual void OnRelease() {}
  virtual float Progress() const { return done ? 1.0f : 0.0f; }

  void Succeed();
  void Fail(std::string why);
  void AddCompleted(std::function<void()> callback);

  bool done = false;
  bool released = false;
  bool autoRelease = false;          // released as soon as it is done
  std::weak_ptr<Operation> self;     // set when the runtime takes it
  AsyncOperationStatus status = AsyncOperationStatus::None;
  std::string error;

 private:
  void Finish();
  std::vector<std::function<void()>> completed;
};

template <class T>
class TypedOperation : public Operation {
 public:
  T result{};
};

class OperationWait final : public YieldInstruction {
 public:
  explicit OperationWait(std::shared_ptr<Operation> o) : op(std::move(o)) {}
  bool keepWaiting() override { return op && !op->done; }

 private:
  std::shared_ptr<Operation> op;
};

// Finishes `op` at once (defined by the runtime).
void CompleteNow(const std::shared_ptr<Operation>& op);
// Releases `op` once (defined by the runtime).
void ReleaseOperation(const std::shared_ptr<Operation>& op);

template <class T>
class AsyncOperationHandle {
 public:
  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<TypedOperation<T>> o) : op(std::move(o)) {}

  bool IsValid() const { return op && !op->released; }
  bool IsDone() const { return op && op->done; }
  AsyncOperationStatus Status() const { return op ? op->status : AsyncOperationStatus::None; }
  // The result; a default T until the operation succeeds.
  const T& Result() const {
    static const T none{};
    return op ? op->result : none;
  }
  // The failure's message; empty unless Status() is Failed.
  const std::string& OperationException() const {
    static const std::string none;
    return op ? op->error : none;
  }
  float PercentComplete() const { return op ? op->Progress() : 0.0f; }
  // Runs `callback` when done (at once if it already is).
  void Completed(std::function<void(const AsyncOperationHandle&)> callback) const {
    if (!op) return;
    op->AddCompleted([h = *this, callback = std::move(callback)] { callback(h); });
  }
  // Finishes the operation on this thread and returns its result.
  const T& WaitForCompletion() const {
    if (op) CompleteNow(op);
    return Result();
  }
  std::shared_ptr<YieldInstruction> Wait() const { return std::make_shared<OperationWait>(op); }

  const std::shared_ptr<TypedOperation<T>>& GetOperation() const { return op; }
  bool operator==(const AsyncOperationHandle& o) const { return op == o.op; }

 private:
  std::shared_ptr<TypedOperation<T>> op;
};

}  // namespace Gs::AddressableAssets
