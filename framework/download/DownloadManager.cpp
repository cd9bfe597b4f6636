/*
 * Moves each download request through a set of shared tables, from acceptance to its callbacks. An
 * accepted request enters allJob and its worker runs on a pool thread, tracked in runningJobs, or
 * as a coroutine, tracked in routineJobs; DownloadSync runs in place instead. Ended runs land in
 * completedJobs or failedJobs, which Update drains on the main thread to call the requester.
 * Failures marked for it wait in retryTable, whose counters choose the delay before StartKind runs
 * the same kind again.
 */
#include "framework/download/DownloadManager.h"

#include "engine/log/Log.h"
#include "engine/net/NetworkReachability.h"
#include "engine/time/Time.h"
#include "framework/core/CatchableEnumerator.h"
#include "framework/core/ThreadPool.h"
#include "framework/core/VoGFHelper.h"

namespace VoGameFramework::Download {

namespace {

constexpr const char* kTag = "DownloadManager";

void Log(const std::string& text) { Core::VoGFHelper::DebugLog(kTag, text); }

bool SameTarget(const DownloadUnit& a, const DownloadUnit& b) {
  return a.savePath == b.savePath && a.downUrl == b.downUrl;
}

}  // namespace

// ---- accepting ----

bool DownloadManager::CanStartDownload(const UnitPtr& info, bool AutoDownloadAfterErrorCheck) const {
  // The savePath alone is enough to refuse, because two workers with one savePath would write the
  // same temporary file. For example, a.zip from a second URL is refused while a.zip from the
  // first is in allJob.
  if (!info) return false;
  bool taken = tables->allJob.Any([&](const auto& e) { return e.first == info || e.first->savePath == info->savePath; });
  if (taken) return false;
  // Re-downloads pass false here, since their own entry is normally still in retryTable and would
  // make them refuse themselves.
  if (AutoDownloadAfterErrorCheck) {
    if (tables->retryTable.Contains(info)) {
      Gs::Debug::LogError("错误下载，1 已在自动检查队列中");
      return false;
    }
    if (tables->retryTable.Any([&](const auto& e) { return SameTarget(*e.first, *info); })) {
      Gs::Debug::LogError("错误下载，2 已在自动检查队列中");
      return false;
    }
  }
  return true;
}

void DownloadManager::DownloadAsync(UnitPtr info, bool AutoDownloadAfterErrorCheck) {
  if (!CanStartDownload(info, AutoDownloadAfterErrorCheck)) return;
  auto worker = std::make_shared<DownloadFileMac>(info);
  // Stored on the unit so that a later re-download can pick the same kind through StartKind.
  info->downLoadType = 0;
  if (!tables->allJob.TryAdd(info, worker)) {
    Log("DownloadAsync : allJob TryAdd false" + info->downUrl);
    return;
  }
  Core::ThreadPool::Shared().Post([tables = tables, worker] { RunOnWorker(tables, worker); });
}

bool DownloadManager::DownloadSync(UnitPtr info, bool AutoDownloadAfterErrorCheck) {
  if (!CanStartDownload(info, AutoDownloadAfterErrorCheck)) return false;
  auto worker = std::make_shared<DownloadFileMac>(info);
  info->downLoadType = 1;
  // An exception counts as a plain failure: it is logged and the caller gets false, as for a
  // worker that ends in any state but Complete.
  try {
    worker->Run();
    return worker->State() == DownloadMacState::Complete;
  } catch (const std::exception& e) {
    Log(std::string("Error DownloadSync ") + DownloadMacStateName(worker->State()) + " " + info->downUrl + " " +
        e.what() + " ");
    return false;
  }
}

std::shared_future<void> DownloadManager::DownloadTask(UnitPtr info, bool AutoDownloadAfterErrorCheck) {
  // The promise is shared with the pool job, so it outlives this call. It is fulfilled on the
  // refused paths too, so a waiter is not left blocked. The future carries no result; success or
  // failure reaches the requester through the callbacks.
  auto done = std::make_shared<std::promise<void>>();
  std::shared_future<void> task = done->get_future().share();
  if (!CanStartDownload(info, AutoDownloadAfterErrorCheck)) {
    done->set_value();
    return task;
  }
  auto worker = std::make_shared<DownloadFileMac>(info);
  info->downLoadType = 3;
  if (!tables->allJob.TryAdd(info, worker)) {
    Log("DownloadTask : allJob TryAdd false" + info->downUrl);
    done->set_value();
    return task;
  }
  Core::ThreadPool::Shared().Post([tables = tables, worker, done] {
    RunOnWorker(tables, worker);
    done->set_value();
  });
  return task;
}

void DownloadManager::StartRoutineKind(UnitPtr info, bool check, int type, const std::string& kindName,
                                       RoutineMaker make, bool catchable) {
  // The null test protects only this log line; CanStartDownload then refuses a null unit.
  if (info) Log(kindName + ": " + info->downUrl);
  if (!CanStartDownload(info, check)) return;
  auto worker = std::make_shared<DownloadFileMac>(info);
  info->downLoadType = type;
  if (!tables->allJob.TryAdd(info, worker)) {
    Log(kindName + " : TryAdd false" + info->downUrl);
    return;
  }
  // PollRoutineJobs finds the unit here, and this is how a routine's end is noticed, because the
  // routine does not report to the manager itself.
  tables->routineJobs.TryAdd(info, worker);
  auto routine = std::make_shared<Gs::Routine>(((*worker).*make)());
  if (!catchable) {
    StartCoroutine(routine);
    return;
  }
  std::string text = kindName + " err " + info->downUrl + " " + info->savePath;
  // The handler holds the worker weakly, so it does not prolong its life; if the worker is gone,
  // only the log line is written. Setting Error lets PollRoutineJobs pass the unit to failedJobs,
  // and a message the worker already set is kept because it is more specific.
  std::weak_ptr<DownloadFileMac> weakWorker = worker;
  StartCoroutine(std::make_shared<Core::CatchableEnumerator>(routine, [weakWorker, text] {
    if (auto w = weakWorker.lock()) {
      w->SetState(DownloadMacState::Error);
      if (w->Error().empty()) w->SetError(text);
    }
    Gs::Debug::LogError(text);
  }));
}

void DownloadManager::DownloadRoutine(UnitPtr info, bool check) {
  StartRoutineKind(std::move(info), check, 2, "DownloadRoutine", &DownloadFileMac::DownloadRoutine, false);
}

void DownloadManager::DownloadChunkRoutine(UnitPtr info, bool check) {
  StartRoutineKind(std::move(info), check, 4, "DownloadChunkRoutine", &DownloadFileMac::DownloadChunkRoutine, true);
}

void DownloadManager::DownloadRoutineHandlerFile(UnitPtr info, bool check) {
  StartRoutineKind(std::move(info), check, 5, "DownloadRoutineHandlerFile", &DownloadFileMac::DownloadRoutineHandlerFile,
                   true);
}

void DownloadManager::DownloadRoutineHandlerFileDirect(UnitPtr info, bool check) {
  StartRoutineKind(std::move(info), check, 6, "DownloadRoutineHandlerFileDirect",
                   &DownloadFileMac::DownloadRoutineHandlerFileDirect, true);
}

void DownloadManager::StartKind(const UnitPtr& info, int type, bool check) {
  switch (type) {
    case 0: DownloadAsync(info, check); break;
    case 1: DownloadSync(info, check); break;
    case 2: DownloadRoutine(info, check); break;
    case 3: DownloadTask(info, check); break;
    case 4: DownloadChunkRoutine(info, check); break;
    case 5: DownloadRoutineHandlerFile(info, check); break;
    case 6: DownloadRoutineHandlerFileDirect(info, check); break;
    default: Gs::Debug::LogError("DownloadManager unknown downLoadType " + std::to_string(type) + " " + info->downUrl);
  }
}

// Body of the pool kinds. Each path, including a refusal, ends by putting the unit in
// completedJobs or failedJobs, from where the main thread reports it.
void DownloadManager::RunOnWorker(const std::shared_ptr<Tables>& tables, const WorkerPtr& worker) {
  const UnitPtr& unit = worker->Unit();
  if (unit->isStop) {
    worker->SetError("主动停止下载");
    tables->failedJobs.TryAdd(unit, worker);
    return;
  }
  // The check and the entry are one step, so two runs of one target never overlap.
  bool added = tables->runningJobs.TryAddUnless(unit, worker, [&](const auto& e) { return SameTarget(*e.first, *unit); });
  // Reached, for example, when a unit was taken out of allJob during its run and the same target
  // was then requested again: CanStartDownload lets it through, and this test stops it.
  if (!added) {
    worker->SetError("下载任务有相同下载地址");
    tables->failedJobs.TryAdd(unit, worker);
    return;
  }
  Log("开始下载 " + unit->downUrl);
  try {
    worker->Run();
  } catch (const std::exception& e) {
    // Not left hanging between the tables: a run that broke has failed.
    worker->SetError(std::string("下载中途出错:") + e.what());
    worker->SetState(DownloadMacState::Error);
  }
  // Removed before the hand-over, so a frame that reports completion does not find the unit in
  // runningJobs and send progress after it.
  tables->runningJobs.TryRemove(unit);
  if (worker->State() == DownloadMacState::Complete) {
    tables->completedJobs.TryAdd(unit, worker);
  } else {
    tables->failedJobs.TryAdd(unit, worker);
  }
}

// ---- removing ----

bool DownloadManager::CheckNetworkActive() {
  return Gs::GetInternetReachability() != Gs::NetworkReachability::NotReachable;
}

// Touches allJob only: a unit waiting in retryTable stays there and is still re-downloaded.
void DownloadManager::RemoveErrorDownloadUnit(const UnitPtr& errorInfo) { tables->allJob.TryRemove(errorInfo); }

void DownloadManager::RemoveAllList(const std::string& nameStr) {
  // Without this test an empty name would match every unit whose requester set no name.
  if (nameStr.empty()) return;
  tables->allJob.RemoveIf([&](const auto& e) { return e.first->name == nameStr; });
}

// Pool runs are not stopped. One that is under way still adds its unit to completedJobs or
// failedJobs when it ends, and a later frame reports it.
void DownloadManager::ClearAllList() {
  tables->allJob.Clear();
  tables->runningJobs.Clear();
  tables->completedJobs.Clear();
  tables->failedJobs.Clear();
  tables->routineJobs.Clear();
  tables->retryTable.Clear();
}

// ---- the frame ----

void DownloadManager::Update() {
  ReportCompleted();
  ReportProgress();
  ReportFailed();
  PollRoutineJobs();
  AutoDownloadAfterErrorCheck();
}

void DownloadManager::ReportCompleted() {
  // One by one: a pool thread may hand over another unit meanwhile.
  for (const auto& [unit, worker] : tables->completedJobs.Snapshot()) {
    tables->completedJobs.TryRemove(unit);
    // Success drops the retry counter, so a later failure of the same unit starts again with the 3
    // s delay.
    tables->retryTable.TryRemove(unit);
    const int64_t size = unit->size;
    if (unit->progressFunc) unit->progressFunc(unit, size, size);
    Log("下载完成" + unit->downUrl);
    if (unit->completeFunc) unit->completeFunc(unit);
  }
}

// Covers pool runs only; routine units get their progress in PollRoutineJobs.
void DownloadManager::ReportProgress() {
  for (const auto& [unit, worker] : tables->runningJobs.Snapshot()) {
    if (unit->progressFunc) unit->progressFunc(unit, worker->CurSize(), worker->AllSize());
  }
}

void DownloadManager::ReportFailed() {
  for (const auto& [unit, worker] : tables->failedJobs.Snapshot()) {
    tables->failedJobs.TryRemove(unit);
    if (unit->autoDownloadAfterError) {
      // An existing entry keeps its CheckNum, so delays grow across failures: with two
      // re-downloads already started, CheckNum is 2 and the next wait is 15 s. A first failure
      // starts at 0 and waits 3 s.
      bool present = tables->retryTable.Update(unit, [](DownloadAfterErrorInfo& info) { info.CheckTrigger = true; });
      if (!present) tables->retryTable.TryAdd(unit, DownloadAfterErrorInfo{0, 0, true});
      Log("下载错误 " + unit->downUrl + "加入重试");
    } else {
      const std::string error = worker->Error();
      Log("下载错误 " + unit->downUrl + " " + error);
      if (unit->errorFunc) unit->errorFunc(unit, error);
    }
  }
}

void DownloadManager::PollRoutineJobs() {
  for (const auto& [unit, worker] : tables->routineJobs.Snapshot()) {
    switch (worker->State()) {
      case DownloadMacState::Complete: tables->completedJobs.TryAdd(unit, worker); break;
      case DownloadMacState::Error: tables->failedJobs.TryAdd(unit, worker); break;
      default:
        if (unit->progressFunc) unit->progressFunc(unit, worker->CurSize(), worker->AllSize());
        break;
    }
  }
  // Ended units must leave the table, or the next frame would hand them over again.
  tables->routineJobs.RemoveIf([&](const auto& e) {
    DownloadMacState state = e.second->State();
    return state == DownloadMacState::Complete || state == DownloadMacState::Error;
  });
}

void DownloadManager::AutoDownloadAfterErrorCheck() {
  const float delta = Gs::Time::deltaTime();
  for (const auto& [unit, entry] : tables->retryTable.Snapshot()) {
    // A cleared trigger means the re-download has been started and has not been reported as
    // failed, so no time is counted.
    if (!entry.CheckTrigger) continue;
    bool due = false;
    int checkNum = 0;
    tables->retryTable.Update(unit, [&](DownloadAfterErrorInfo& info) {
      info.CheckTime += delta;
      // CheckNum indexes the delay to wait for: at 1 the entry is due once CheckTime reaches 10,
      // then CheckNum becomes 2 and the time restarts at 0. The size test keeps the index inside
      // the array.
      if (info.CheckNum < static_cast<int>(retryDelays.size()) && info.CheckTime >= retryDelays[info.CheckNum]) {
        ++info.CheckNum;
        info.CheckTime = 0;
        info.CheckTrigger = false;
        due = true;
        checkNum = info.CheckNum;
      }
    });
    if (!due) continue;
    // The fifth start raises checkNum to 5, the number of delays. Clearing the flag makes
    // ReportFailed take its errorFunc branch next time.
    if (checkNum >= static_cast<int>(retryDelays.size())) {
      // The last one: its failure goes to errorFunc.
      unit->autoDownloadAfterError = false;
      tables->retryTable.TryRemove(unit);
    }
    // The failed run left the unit in allJob, where CanStartDownload would refuse it.
    tables->allJob.TryRemove(unit);
    StartKind(unit, unit->downLoadType, false);
  }
}

}  // namespace VoGameFramework::Download
