/*
 * Passes clipboard and browser requests to SDL, turning a nonzero result into false plus SDL's
 * error text; success leaves `error` untouched.
 */
#include "engine/sdl/SdlDesktop.h"

#include <SDL.h>

#include <cstring>

namespace Gs::Sdl {

bool HasDesktopVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  // Video can be up without a desktop, so the name decides: "x11" passes, "dummy" fails.
  return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

bool SetClipboardText(const std::string& text, std::string& error) {
  // Under a dummy driver SDL would keep the text to itself and still report success.
  if (!HasDesktopVideo()) {
    error = "no desktop video";
    return false;
  }
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

bool OpenURL(const std::string& url, std::string& error) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace Gs::Sdl
