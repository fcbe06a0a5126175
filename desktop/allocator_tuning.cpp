#include "desktop/allocator_tuning.hpp"

#include <malloc.h>

#include <climits>

namespace velmarin {

void keepFreedMemoryForReuse() {
    // Serve large blocks from the heap rather than from separate mappings,
    // which are unmapped on every free, and never trim the heap's top.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

}  // namespace velmarin
