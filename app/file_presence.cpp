#include "app/file_presence.hpp"

#include <sys/stat.h>

namespace velmarin {

bool somethingIsAt(const std::string& path) {
    // stat follows links, so a link whose target is gone counts as nothing.
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

}  // namespace velmarin
