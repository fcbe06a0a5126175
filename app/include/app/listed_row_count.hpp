#pragma once
// How many rows a listing's JSON text holds, for the shell's notice of new
// pending queries. Counted once per text: an unchanged listing answers the
// very text object of the previous call, whose count is kept.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "shell/json_text.hpp"

namespace velmarin {

// The rows of a listing text: its objects, each of which opens with the key
// "id". Inside a query's text a quote is escaped, so the opening cannot occur
// there.
std::size_t countListedRows(std::string_view json);

class ListedRowCount {
public:
    std::size_t of(const shell::JsonText& listing);

private:
    std::mutex mutex_;
    std::shared_ptr<const std::string> text_;
    std::size_t count_ = 0;
};

}  // namespace velmarin
