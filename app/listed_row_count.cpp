#include "app/listed_row_count.hpp"

namespace velmarin {

std::size_t countListedRows(std::string_view json) {
    constexpr std::string_view kRowOpening = R"({"id":)";
    std::size_t count = 0;
    for (std::size_t at = json.find(kRowOpening); at != std::string_view::npos;
         at = json.find(kRowOpening, at + kRowOpening.size()))
        ++count;
    return count;
}

std::size_t ListedRowCount::of(const shell::JsonText& listing) {
    std::lock_guard lock(mutex_);
    if (listing.text != text_) {
        count_ = listing.text ? countListedRows(*listing.text) : 0;
        text_ = listing.text;
    }
    return count_;
}

}  // namespace velmarin
