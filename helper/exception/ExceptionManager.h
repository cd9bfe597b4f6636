// ExceptionManager: the game's exception recorder as a scene-persistent
// singleton. When first requested it sets up an ExceptionRecorder on the
// storage root (SdkTool4Vo.GetInternalPath) with the distinct id
// (SdkTool4Vo.GetTGADistinctID), which empties the report folder, and hooks
// it to the engine's log event that delivers messages from every thread;
// destroying the singleton unhooks it. What is kept, and how faults are met,
// is the recorder's (ExceptionRecorder.h).
//
// Threading: created and destroyed on the main thread; the operations below
// may be called from any thread (the recorder serialises them).
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "framework/core/MonoSingleton.h"
#include "helper/exception/ExceptionRecorder.h"

namespace VoGameFrameworkHelper {

class ExceptionManager : public VoGameFramework::Core::MonoSingleton<ExceptionManager> {
 public:
  static constexpr int maxMessageCount = ExceptionRecorder::maxMessageCount;
  static constexpr std::string_view _gameName = "VoGameFramework";

  int GetDataNum() const { return recorder->GetDataNum(); }
  void SetDataNum(int num) { recorder->SetDataNum(num); }
  std::string GetLastestFilePath() const { return recorder->GetLastestFilePath(); }
  void AddExceptionMessage(const std::string& condition, const std::string& stackTrace, Gs::LogType type,
                           bool isMainThread) {
    recorder->AddExceptionMessage(condition, stackTrace, type, isMainThread);
  }
  static bool Fileter(std::string_view exceptionStr) { return ExceptionRecorder::Fileter(exceptionStr); }

  std::string contentStr() const { return recorder->contentStr(); }
  int messageCount() const { return recorder->messageCount(); }
  int exceptionCount() const { return recorder->exceptionCount(); }
  std::string exceptionRootPath() const { return recorder->exceptionRootPath(); }
  std::string exceptionCountPath() const { return recorder->exceptionCountPath(); }
  const std::shared_ptr<ExceptionRecorder>& Recorder() const { return recorder; }

 protected:
  void Init() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<ExceptionRecorder> recorder = std::make_shared<ExceptionRecorder>("", "");
  int logHandlerId = 0;
};

}  // namespace VoGameFrameworkHelper
