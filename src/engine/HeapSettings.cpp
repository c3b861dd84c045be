#include "engine/HeapSettings.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

void HeapSettings::Apply() {
#ifdef __GLIBC__
    // Setting the threshold also fixes it (the C library's dynamic threshold is off from then on).
    mallopt(M_MMAP_THRESHOLD, mappedBlockBytes);
#endif
}

}  // namespace engine
