#include "json/json_string.hpp"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cstdint>

namespace velmarin::json::json_string_detail {

void adviseLargeBuffer(char* data, std::size_t size) noexcept {
#ifdef __linux__
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (size < 4 * kHugePage) return;
    // Only whole huge pages inside the buffer; the advice is a hint, and a
    // system without huge pages for the program ignores it.
    const std::size_t address = reinterpret_cast<std::uintptr_t>(data);
    char* start = data + (kHugePage - address % kHugePage) % kHugePage;
    char* end = data + size - (address + size) % kHugePage;
    if (end > start) madvise(start, static_cast<std::size_t>(end - start), MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace velmarin::json::json_string_detail
