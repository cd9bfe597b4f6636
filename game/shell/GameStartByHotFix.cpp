#include "game/shell/GameStartByHotFix.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/shell/GameRun.h"

void GameStartByHotFix::GameStartByHotFixMethod() {
  Gs::GameObject* go = Gs::GameObject::Find(kGameRunObjectName);
  if (!go) {
    Gs::Debug::LogError(std::string("No scene object \"") + kGameRunObjectName + "\" to start the game on.");
    return;
  }
  if (!go->GetComponent<GameRun>()) go->AddComponent<GameRun>();
}
