#include "review/rows/operation_failed.hpp"

#include "log/log.hpp"

namespace velmarin {

void failOperation(std::string_view logPrefix, const std::string& reason) {
    log::print(std::string(logPrefix) + reason);
    throw OperationFailed(reason);
}

}  // namespace velmarin
