// Progress results: the framework's promises for work that finishes later
// (a view loaded over frames, a localization table). The producer holds the
// result as an IProgressPromise and reports progress, then settles it once
// with a value or an error; consumers hold it as an IProgressResult.
//
// - Settling happens once: a second SetResult/SetException is refused (false).
// - Callbacks registered with Callbackable().OnCallback run once, in the
//   order registered, when the result settles, or at once when it already
//   has. Progress callbacks run on each UpdateProgress before settling.
//   An exception escaping a callback is logged and the others still run.
// - A routine waits for one with `co_yield result;` (it is a YieldInstruction):
//   it resumes in the first routine step after the result has settled.
// - Result() is TResult's default value until settled with a value.
// Main thread only.
#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/routine/Routine.h"

namespace Mvvm {

template <class TProgress, class TResult>
class IProgressResult;

template <class TProgress, class TResult>
class IProgressCallbackable {
 public:
  virtual ~IProgressCallbackable() = default;
  // Runs `callback` when the result settles (at once if it has).
  virtual void OnCallback(std::function<void(IProgressResult<TProgress, TResult>&)> callback) = 0;
  // Runs `callback` on each progress report until the result settles.
  virtual void OnProgressCallback(std::function<void(const TProgress&)> callback) = 0;
};

template <class TProgress, class TResult>
class IProgressResult : public Gs::YieldInstruction {
 public:
  virtual TProgress Progress() const = 0;
  virtual bool IsDone() const = 0;
  virtual const TResult& Result() const = 0;
  // The error it settled with, or null.
  virtual std::exception_ptr Exception() const = 0;
  virtual IProgressCallbackable<TProgress, TResult>& Callbackable() = 0;

  // The error's message, or the empty text when it has none.
  std::string ExceptionMessage() const {
    std::exception_ptr e = Exception();
    if (!e) return {};
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& error) {
      return error.what();
    } catch (...) {
      return "unknown error";
    }
  }
  bool keepWaiting() override { return !IsDone(); }
};

template <class TProgress, class TResult>
class IProgressPromise {
 public:
  virtual ~IProgressPromise() = default;
  virtual bool IsDone() const = 0;
  // Reports progress; ignored once settled.
  virtual void UpdateProgress(TProgress progress) = 0;
  // Settles with a value; false when already settled.
  virtual bool SetResult(TResult result) = 0;
  // Settles with an error; false when already settled.
  virtual bool SetException(std::exception_ptr error) = 0;
  bool SetException(const std::string& message) {
    return SetException(std::make_exception_ptr(std::runtime_error(message)));
  }
};

template <class TProgress, class TResult>
class ProgressResult final : public IProgressResult<TProgress, TResult>,
                             public IProgressPromise<TProgress, TResult>,
                             private IProgressCallbackable<TProgress, TResult>,
                             public std::enable_shared_from_this<ProgressResult<TProgress, TResult>> {
 public:
  using Callback = std::function<void(IProgressResult<TProgress, TResult>&)>;
  using ProgressCallback = std::function<void(const TProgress&)>;

  ProgressResult() = default;
  ProgressResult(const ProgressResult&) = delete;
  ProgressResult& operator=(const ProgressResult&) = delete;

  // A result that is already settled.
  static std::shared_ptr<ProgressResult> FromResult(TResult value) {
    auto r = std::make_shared<ProgressResult>();
    r->SetResult(std::move(value));
    return r;
  }
  static std::shared_ptr<ProgressResult> FromException(std::exception_ptr error) {
    auto r = std::make_shared<ProgressResult>();
    r->SetException(std::move(error));
    return r;
  }

  TProgress Progress() const override { return progress; }
  bool IsDone() const override { return done; }
  const TResult& Result() const override { return result; }
  std::exception_ptr Exception() const override { return error; }
  IProgressCallbackable<TProgress, TResult>& Callbackable() override { return *this; }

  void UpdateProgress(TProgress value) override {
    if (done) return;
    auto self = this->weak_from_this().lock();  // a callback may drop the last owner
    progress = value;
    // A callback may register more; those hear the next report.
    std::vector<ProgressCallback> now = progressCallbacks;
    for (auto& cb : now) {
      Guarded([&] { cb(progress); });
      if (done) break;
    }
  }
  bool SetResult(TResult value) override {
    if (done) return false;
    result = std::move(value);
    Settle();
    return true;
  }
  bool SetException(std::exception_ptr e) override {
    if (done) return false;
    error = e ? std::move(e) : std::make_exception_ptr(std::runtime_error("unknown error"));
    Settle();
    return true;
  }
  using IProgressPromise<TProgress, TResult>::SetException;

 private:
  void OnCallback(Callback callback) override {
    if (!callback) return;
    if (done) {
      Guarded([&] { callback(*this); });
      return;
    }
    callbacks.push_back(std::move(callback));
  }
  void OnProgressCallback(ProgressCallback callback) override {
    if (callback && !done) progressCallbacks.push_back(std::move(callback));
  }

  void Settle() {
    auto self = this->weak_from_this().lock();  // a callback may drop the last owner
    done = true;
    progressCallbacks.clear();
    std::vector<Callback> now = std::move(callbacks);
    callbacks.clear();
    for (auto& cb : now) Guarded([&] { cb(*this); });
  }
  template <class F>
  static void Guarded(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      Gs::Debug::LogException(e);
    } catch (...) {
      Gs::Debug::LogException(std::string("unknown exception in a progress result callback"));
    }
  }

  TProgress progress{};
  TResult result{};
  std::exception_ptr error;
  bool done = false;
  std::vector<Callback> callbacks;
  std::vector<ProgressCallback> progressCallbacks;
};

}  // namespace Mvvm
