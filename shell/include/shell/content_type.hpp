#pragma once
// The Content-Type a served file gets, by the extension of its name.

#include <string_view>

namespace velmarin::shell {

// Text types carry "; charset=utf-8". Extensions compare without regard to
// ASCII case; a name without a known extension gets
// "application/octet-stream".
std::string_view contentTypeFor(std::string_view fileName);

}  // namespace velmarin::shell
