// MsgDef: the names of every message sent over the Messenger. Each value is
// its constant's own name. Only CherryCountChanged carries an argument (an
// int, the change in cherries).
#pragma once

struct MsgDef {
  static constexpr const char* NeedRefreshBg = "NeedRefreshBg";  // declared; nobody sends or listens
  static constexpr const char* AfterRefreshBg = "AfterRefreshBg";
  static constexpr const char* ChangeStateToPlay = "ChangeStateToPlay";
  static constexpr const char* ChangeStateToCutModePlay = "ChangeStateToCutModePlay";
  static constexpr const char* ChangeStateToHome = "ChangeStateToHome";
  static constexpr const char* ChangeStateToHomeFromCut = "ChangeStateToHomeFromCut";
  static constexpr const char* RestartGame = "RestartGame";
  static constexpr const char* RestartCutGame = "RestartCutGame";
  static constexpr const char* ChangeSkin = "ChangeSkin";
  static constexpr const char* CherryCountChanged = "CherryCountChanged";  // int: the change
  static constexpr const char* WatchFailRewardSuc = "WatchFailRewardSuc";
  static constexpr const char* WatchPlayRewardSuc = "WatchPlayRewardSuc";  // declared; nothing sends it
  static constexpr const char* CloseCutGuide = "CloseCutGuide";
};
