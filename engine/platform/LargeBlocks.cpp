#include "engine/platform/LargeBlocks.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Gs {

void ReturnLargeBlocksOnFree() {
#if defined(__GLIBC__)
  // Setting it at all also stops glibc from moving it later.
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

}  // namespace Gs
