#include "preview/limits.hpp"

#include <unistd.h>

#include <algorithm>

namespace velmarin::preview {

std::int64_t largestCopyForThisMachine() {
    constexpr std::int64_t kTwoGiB = std::int64_t{2} << 30;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return kTwoGiB;
    return std::min(kTwoGiB, static_cast<std::int64_t>(pages) * pageSize / 4);
}

}  // namespace velmarin::preview
