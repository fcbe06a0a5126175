#pragma once
// When the user is told of new pending queries: a pending listing that holds
// more rows than the previous listing of the same file brings as many new
// queries. The first listing of a file only sets the count to compare with,
// so connecting a file with a long queue tells of nothing. The shell decides
// how the user hears of them (Context::newArrivals). Not synchronised: its
// owner guards it.

#include <cstddef>
#include <optional>

namespace velmarin {

class NewQueryNotice {
public:
    // A pending listing of `count` rows; answers how many of them are new.
    std::size_t listed(std::size_t count);
    // Another file was connected: its first listing sets the count afresh.
    void fileConnected();

private:
    std::optional<std::size_t> lastCount_;
};

}  // namespace velmarin
