/*
 * Shows a translated tip and a home button, and leaves in two steps: the button only asks the
 * global model for the state change, and the view destroys itself when the matching message
 * arrives.
 */
#include "game/shell/CutModePlayView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/messenger/Messenger.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/MsgDef.h"
#include "helper/input/EventTriggerListener.h"
#include "helper/language/SimpleLanguageManager.h"

using VoGameFramework::Core::Messenger;
using VoGameFramework::Core::MsgCallback;
using VoGameFrameworkHelper::EventTriggerListener;

void CutModePlayView::DeclareReferences(Gs::TemplateReferences& refs) {
  refs.Bind("TipsPanel/TipsText", tipsText);
  refs.Bind("BtnHome", btnHome);
}

void CutModePlayView::Awake() {
  Messenger::AddListener(MsgDef::ChangeStateToHomeFromCut, MsgCallback<>(this, &CutModePlayView::LeaveToHome));
  if (Gs::Text* tips = tipsText.Get()) {
    tips->text = VoGameFrameworkHelper::SimpleLanguageManager::Instance()->GetLanguageString(kTipsKey);
  }
}

void CutModePlayView::OnDestroy() {
  // Built from the same object and method as in Awake, so that it matches the listener added
  // there.
  Messenger::RemoveListener(MsgDef::ChangeStateToHomeFromCut, MsgCallback<>(this, &CutModePlayView::LeaveToHome));
}

void CutModePlayView::Start() {
  // The handler captures nothing from the view, so a late click cannot reach a view already
  // destroyed.
  EventTriggerListener::RigisterButtonEvent(
      btnHome.Get(), [](Gs::GameObject*) { GameGlobalModel::Instance()->ChangeMainWindowStateToHomeFromCut(); }, 1);
}

void CutModePlayView::FirstJump() {}

void CutModePlayView::LeaveToHome() { Gs::Object::Destroy(gameObject()); }
