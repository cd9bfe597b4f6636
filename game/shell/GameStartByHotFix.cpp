/*
 * Starts the game from a static call by putting the start-up component on a named scene object.
 */
#include "game/shell/GameStartByHotFix.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/shell/GameRun.h"

void GameStartByHotFix::GameStartByHotFixMethod() {
  Gs::GameObject* go = Gs::GameObject::Find(kGameRunObjectName);
  if (!go) {
    std::string message = "No scene object \"";
    message += kGameRunObjectName;
    message += "\" to start the game on.";
    Gs::Debug::LogError(message);
    return;
  }
  // A second call finds the component and adds none, so start-up is not doubled.
  if (!go->GetComponent<GameRun>()) go->AddComponent<GameRun>();
}
