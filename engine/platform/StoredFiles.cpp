#include "engine/platform/StoredFiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace Gs::StoredFiles {

void Committed() {
#ifdef __EMSCRIPTEN__
  // The page's loader owns the mirror (web/page/loader.js); a page without
  // one (a bare test page) keeps everything in memory.
  EM_ASM({
    if (Module.gapstrideStore) Module.gapstrideStore.committed();
  });
#endif
}

}  // namespace Gs::StoredFiles
