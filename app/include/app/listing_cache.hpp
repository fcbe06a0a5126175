#pragma once
// The last JSON text of one listing, kept with the handle it was made on and
// the data version it was made under, so that a listing of an unchanged
// table answers that text again without running its query. Safe for use
// from many threads at once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "shell/json_text.hpp"
#include "sqlite/database.hpp"

namespace velmarin {

class ListingCache {
public:
    // The kept text, when it was made on handle under version.
    std::optional<shell::JsonText> find(const std::shared_ptr<sqlite::Database>& handle, std::int64_t version) const;

    // Keeps text as made on handle under version, in place of the last one.
    void store(const std::shared_ptr<sqlite::Database>& handle, std::int64_t version, shell::JsonText text);

    // Size of the last text kept, to reserve room for the next one.
    std::size_t lastSize() const;

    // Forgets the kept text.
    void clear();

private:
    mutable std::mutex mutex_;
    std::weak_ptr<sqlite::Database> handle_;  // never keeps a replaced handle open
    std::int64_t version_ = 0;
    shell::JsonText text_;  // no text: nothing kept
};

}  // namespace velmarin
