#pragma once
// What the fuzz targets check besides the sanitizers: a property of the code
// under test that must hold for every input. A broken one ends the run like a
// crash, so libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace velmarin::fuzz {

inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

// Whether text can be placed inside a <script> element or a script's source
// as it is: no "</" that could end the element early, and no U+2028 or
// U+2029, which end a line in older script parsers.
inline bool safeInsideScript(std::string_view text) {
    return text.find("</") == std::string_view::npos && text.find("\xE2\x80\xA8") == std::string_view::npos &&
           text.find("\xE2\x80\xA9") == std::string_view::npos;
}

}  // namespace velmarin::fuzz
