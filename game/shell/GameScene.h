// GameScene: the game's one scene, built from a content file.
//
// The file is a JSON object: {"name": "GameScene", "roots": [node, ...]},
// each root a node tree in the UI template format (engine/template/
// UITemplate.h), instantiated at the scene root in the listed order. A
// root's objects get their creation hooks as it is instantiated, so a root
// that needs another at creation comes after it: the shipped scene lists
// the main canvas (tagged "MainCanvas", with its "Camera", its loading
// screen "LoadWindow" and, last, the global window manager) before the
// object "GameRun". Since siblings draw in order, whatever the window
// manager's containers hold draws in front of the loading screen until the
// home view takes the loading screen away.
//
// The component types the file names must be registered first
// (RegisterShellTypes). Main thread only; needs a current engine.
#pragma once
#include <string>

// Builds the scene file's objects in the current engine's active scene and
// names that scene after the file's "name". False, with the reason in
// `error` (when given) and in the log, for a file that cannot be read, is
// not a scene, or has a root that fails to build; nothing of it is left in
// the scene then.
bool LoadGameScene(const std::string& sceneFile, std::string* error);
