// GameShellTypes: the shell's component and view types as UI template
// types, so the scene file and the templates can name them: "GameRun",
// "GlobalWindowManager", "MainGameWindow", "PopupWindow", "BgView",
// "HomeView" and "MaskView" (none takes properties). RegisterShellTypes
// also installs the template asset hooks and registers the game's UI
// component types and the cut mode's views. Call once at start-up, before the scene is
// loaded (idempotent). Main thread only.
#pragma once

void RegisterShellTypes();
