// GameStartByHotFix: the entry by which a launcher outside the scene starts
// the game by name. GameStartByHotFixMethod finds the scene object named
// "GameRun" and adds the GameRun component to it unless it has one already;
// the component then starts the game as it would from the scene. A scene
// without that object is logged as an error and nothing starts.
// Main thread only.
#pragma once

class GameStartByHotFix {
 public:
  GameStartByHotFix() = delete;

  static constexpr const char* kGameRunObjectName = "GameRun";

  static void GameStartByHotFixMethod();
};
