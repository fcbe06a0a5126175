#include "app/interface_texts.hpp"

namespace velmarin::texts {

std::string newQueriesWaiting(std::size_t count) {
    return std::to_string(count) + " yeni sorgu onay bekliyor";
}

}  // namespace velmarin::texts
