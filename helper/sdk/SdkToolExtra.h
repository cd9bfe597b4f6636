// SdkToolExtra: the second small service object towards the app's native
// side. It keeps the handle of a native tool class of the app's own, which
// exists only on the phone; on this build there is none. A scene-persistent
// singleton; main thread only.
#pragma once
#include <string>

#include "framework/core/MonoSingleton.h"

namespace VoGameFrameworkHelper {

class SdkToolExtra : public VoGameFramework::Core::MonoSingleton<SdkToolExtra> {
 public:
  // The storage root, as SdkTool4Vo gives it.
  std::string GetInternalPath() const;
  // Sends the app to the background on the phone; nothing here.
  void MoveTaskToBack() {}
  // The native tool class's handle: none on this build.
  void* NativeToolClass() const { return nativeToolClass; }

 private:
  void* nativeToolClass = nullptr;
};

}  // namespace VoGameFrameworkHelper
