// DownloadManager: accepts download requests (DownloadUnit), refuses
// duplicates, runs each with its own DownloadFileMac worker in one of seven
// ways, and reports progress, completion and errors to the unit's callbacks,
// always on the main thread, in its per-frame step.
//
// Kinds (DownloadUnit::downLoadType):
//   0 DownloadAsync                     blocking run on a pool thread
//   1 DownloadSync                      blocking run on the calling thread; no table, no callback
//   2 DownloadRoutine                   single-request routine
//   3 DownloadTask                      blocking run in a pool task; the returned future ends with it
//   4 DownloadChunkRoutine              chunked routine
//   5 DownloadRoutineHandlerFile        file-handler routine with resume
//   6 DownloadRoutineHandlerFileDirect  direct file-handler routine
// Routines run on the manager's object; the last three are wrapped so that
// an exception inside them ends the unit in Error.
//
// A unit stays in `allJob` after it has finished, so a second request with
// the same object or the same savePath is refused until the requester takes
// it out (RemoveErrorDownloadUnit, RemoveAllList, ClearAllList). A failed
// unit with `autoDownloadAfterError` is started again automatically, with
// its kind, after 3, 10, 15, 20 and 25 s of frame time (scaled) after each
// failure; only the failure of the fifth re-download reaches errorFunc.
//
// Per frame, in order: completed units (progress (size, size), then
// completeFunc), progress of blocking runs, failed units (errorFunc or a
// re-download), routine units that ended (reported in the next frame), the
// re-download step.
//
// Threading: the start operations, the removals and the per-frame step run
// on the main thread. Blocking runs touch only the locked tables and their
// own worker, and never call a callback. The tables are shared with the pool
// threads, so a run that outlives the manager still finds them.
#pragma once
#include <array>
#include <future>
#include <memory>
#include <string>

#include "framework/core/MonoSingleton.h"
#include "framework/download/ConcurrentTable.h"
#include "framework/download/DownloadFileMac.h"
#include "framework/download/DownloadUnit.h"

namespace VoGameFramework::Download {

class DownloadManager : public Core::MonoSingleton<DownloadManager> {
 public:
  using UnitPtr = std::shared_ptr<DownloadUnit>;
  using WorkerPtr = std::shared_ptr<DownloadFileMac>;

  // Seconds to wait before the 1st ... 5th automatic re-download.
  static constexpr std::array<float, 5> retryDelays = {3, 10, 15, 20, 25};

  // Each start operation refuses a missing unit, a unit in `allJob`, or one
  // with the savePath of a unit there; with `AutoDownloadAfterErrorCheck`
  // (requesters pass true), also a unit waiting for a re-download, or one
  // with its savePath and downUrl.
  void DownloadAsync(UnitPtr info, bool AutoDownloadAfterErrorCheck);
  // True when the unit completed.
  bool DownloadSync(UnitPtr info, bool AutoDownloadAfterErrorCheck);
  // Ends when the worker ends (at once when refused).
  std::shared_future<void> DownloadTask(UnitPtr info, bool AutoDownloadAfterErrorCheck);
  void DownloadRoutine(UnitPtr info, bool AutoDownloadAfterErrorCheck);
  void DownloadChunkRoutine(UnitPtr info, bool AutoDownloadAfterErrorCheck);
  void DownloadRoutineHandlerFile(UnitPtr info, bool AutoDownloadAfterErrorCheck);
  void DownloadRoutineHandlerFileDirect(UnitPtr info, bool AutoDownloadAfterErrorCheck);

  // True when the device reports a network (carrier data or local area network).
  static bool CheckNetworkActive();
  // Takes the unit out of `allJob`.
  void RemoveErrorDownloadUnit(const UnitPtr& errorInfo);
  // Takes every unit named `nameStr` out of `allJob`; an empty name does nothing.
  void RemoveAllList(const std::string& nameStr);
  // Empties all six tables.
  void ClearAllList();
  // The re-download step of the frame.
  void AutoDownloadAfterErrorCheck();

  // ---- for diagnostics and tests ----
  bool IsAccepted(const UnitPtr& unit) const { return tables->allJob.Contains(unit); }
  bool IsWaitingForRetry(const UnitPtr& unit) const { return tables->retryTable.Contains(unit); }
  size_t AcceptedCount() const { return tables->allJob.Count(); }
  size_t RunningCount() const { return tables->runningJobs.Count() + tables->routineJobs.Count(); }

 protected:
  void Init() override {}
  // The per-frame step.
  void Update() override;

 private:
  struct Tables {
    ConcurrentTable<WorkerPtr> allJob;
    ConcurrentTable<WorkerPtr> runningJobs;
    ConcurrentTable<WorkerPtr> completedJobs;
    ConcurrentTable<WorkerPtr> failedJobs;
    ConcurrentTable<WorkerPtr> routineJobs;
    ConcurrentTable<DownloadAfterErrorInfo> retryTable;
  };
  using RoutineMaker = Gs::Routine (DownloadFileMac::*)();

  bool CanStartDownload(const UnitPtr& info, bool AutoDownloadAfterErrorCheck) const;
  void StartRoutineKind(UnitPtr info, bool check, int type, const std::string& kindName, RoutineMaker make,
                        bool catchable);
  void StartKind(const UnitPtr& info, int type, bool check);
  static void RunOnWorker(const std::shared_ptr<Tables>& tables, const WorkerPtr& worker);

  void ReportCompleted();
  void ReportProgress();
  void ReportFailed();
  void PollRoutineJobs();

  std::shared_ptr<Tables> tables = std::make_shared<Tables>();
};

}  // namespace VoGameFramework::Download
