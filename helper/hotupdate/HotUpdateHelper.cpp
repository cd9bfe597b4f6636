/*
 * Closes the library handle a HotModule owns and looks up its symbols; where hot code loading is
 * compiled out, lookups give nullptr.
 */
#include "helper/hotupdate/HotUpdateHelper.h"

#include "helper/hotupdate/HotUpdateMananger.h"

#if GAPSTRIDE_HOT_CODE_LOADING
#include <dlfcn.h>
#endif

namespace VoGameFrameworkHelper {

HotModule::~HotModule() {
#if GAPSTRIDE_HOT_CODE_LOADING
  if (handle) dlclose(handle);
#endif
}

void* HotModule::Symbol(const char* name) const {
#if GAPSTRIDE_HOT_CODE_LOADING
  if (handle) return dlsym(handle, name);
#endif
  (void)name;
  return nullptr;
}

}  // namespace VoGameFrameworkHelper
