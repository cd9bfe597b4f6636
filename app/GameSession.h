// GameSession: the game inside an engine and SdlApp that a caller has made
// (the program, or a test; the SdlApp has installed the image and font
// codecs by then): registers the game's types, installs the desktop
// SDK, builds the one scene from its content file, and optionally lets the
// bot play. It reports every finished run and counts them.
//
//   Gs::Engine engine;
//   Gs::SdlApp app(engine, {.headless = true});
//   GameSession session({.sceneFile = ".../scenes/GameScene.json"});
//   if (!session.Start(&error)) ...
//   while (session.finishedRuns() < 3) engine.Step();
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

class AutoPlayer;

namespace GapstrideApp {

struct RunRecord {
  int number = 0;  // 1, 2, ...
  bool classic = true;
  int score = 0;
  int best = 0;
  int cherries = 0;  // the player's total when the fail screen opened
};

struct SessionOptions {
  std::string sceneFile;    // the scene content file
  std::string contentRoot;  // the bundle folder; empty: "ab_local" beside the executable
  bool autoplay = false;
  bool cutMode = false;  // the bot plays the cut mode instead of the classic one
  std::optional<double> botMiss;  // none: the bot's default
  std::optional<double> botSkill;  // none: the bot's default
  bool botVideo = false;
  bool botShop = false;  // the bot buys and uses heroes between runs
  uint32_t botSeed = 1;
  bool rewardedVideoAvailable = true;
  // Loads finish within the frame that waits for them (headless runs and
  // tests: frame counts then do not depend on the disk).
  bool readsFinishWithinFrame = false;
};

class GameSession {
 public:
  explicit GameSession(SessionOptions options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // False (and the reason) when the scene cannot be built.
  bool Start(std::string* error);

  // Called on the main thread as each run ends.
  void SetOnRunFinished(std::function<void(const RunRecord&)> handler) { onRunFinished = std::move(handler); }
  int finishedRuns() const { return static_cast<int>(runs.size()); }
  const std::vector<RunRecord>& finished() const { return runs; }
  // The bot of an autoplay session, while it lives; nullptr otherwise.
  const AutoPlayer* bot() const;

 private:
  void OnRunEnded(bool isStick, int score, int best);

  SessionOptions options;
  std::function<void(const RunRecord&)> onRunFinished;
  std::vector<RunRecord> runs;
  int runHandlerId = 0;
  Gs::Ref<AutoPlayer> autoPlayer;
};

// "run N classic score S best B cherries C"
std::string FormatRunLine(const RunRecord& run);

}  // namespace GapstrideApp
