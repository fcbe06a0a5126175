#include "shell/origin.hpp"

#include <algorithm>

#include "shell/ascii.hpp"

namespace velmarin::shell {

bool isAppOrigin(std::string_view uri) {
    constexpr std::string_view separator = "://";
    if (uri.size() < kScheme.size() + separator.size() ||
        !equalsIgnoringAsciiCase(uri.substr(0, kScheme.size()), kScheme) ||
        uri.substr(kScheme.size(), separator.size()) != separator)
        return false;
    std::string_view rest = uri.substr(kScheme.size() + separator.size());
    // The authority runs to the first '/', '?' or '#'; it must be the bare
    // host, so user info ("x@") and ports (":1") fail the comparison.
    std::string_view authority = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
    return equalsIgnoringAsciiCase(authority, kHost);
}

}  // namespace velmarin::shell
