#include "helper/hotupdate/HotUpdateHelper.h"

#include "helper/hotupdate/HotUpdateMananger.h"

#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace VoGameFrameworkHelper {

HotModule::~HotModule() {
#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  if (kHotCodeLoading && handle) dlclose(handle);
#endif
}

void* HotModule::Symbol(const char* name) const {
#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  if (kHotCodeLoading && handle) return dlsym(handle, name);
#endif
  (void)name;
  return nullptr;
}

}  // namespace VoGameFrameworkHelper
