// SdlDesktop: the desktop's clipboard and web browser through SDL, for code
// above the engine that must not include SDL itself.
//
// Both need a real video subsystem: headless runs (SDL's dummy or offscreen
// driver) and programs that never opened SDL's video have no clipboard to
// share with other programs and no browser to hand an address to.
// Main thread only.
#pragma once
#include <string>

namespace Gs::Sdl {

// True when SDL's video subsystem is up on a driver that talks to a desktop.
bool HasDesktopVideo();
// Puts `text` on the desktop's clipboard; false (with `error`) when it cannot.
bool SetClipboardText(const std::string& text, std::string& error);
// Hands `url` to the desktop's browser as it stands; false (with `error`)
// when it cannot. The caller checks the address first.
bool OpenURL(const std::string& url, std::string& error);

}  // namespace Gs::Sdl
