#include "helper/exception/ExceptionManager.h"

#include "helper/sdk/SdkTool4Vo.h"

namespace VoGameFrameworkHelper {

void ExceptionManager::Init() {
  MonoSingleton::Init();
  SdkTool4Vo* tools = SdkTool4Vo::Instance();
  recorder = std::make_shared<ExceptionRecorder>(tools->GetInternalPath(), tools->GetTGADistinctID());
  recorder->Init();
  // The hook holds the recorder, not this component: a message being recorded
  // on another thread keeps it alive while the singleton goes away.
  std::shared_ptr<ExceptionRecorder> hooked = recorder;
  logHandlerId = Gs::Debug::AddHandler(
      [hooked](const std::string& condition, const std::string& stackTrace, Gs::LogType type) {
        hooked->OnLogMessage(condition, stackTrace, type);
      },
      true);
}

void ExceptionManager::OnDestroy() {
  if (logHandlerId) Gs::Debug::RemoveHandler(logHandlerId);
  logHandlerId = 0;
  MonoSingleton::OnDestroy();
}

}  // namespace VoGameFrameworkHelper
