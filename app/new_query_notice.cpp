#include "app/new_query_notice.hpp"

namespace velmarin {

std::size_t NewQueryNotice::listed(std::size_t count) {
    const std::optional<std::size_t> previous = lastCount_;
    lastCount_ = count;
    if (!previous || count <= *previous) return 0;
    return count - *previous;
}

void NewQueryNotice::fileConnected() {
    lastCount_.reset();
}

}  // namespace velmarin
