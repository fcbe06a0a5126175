#pragma once
// ASCII case, for the names the web compares without regard to case: schemes
// and hosts, header names, file extensions, HTML tag names. Only the letters
// A to Z have a case there; every other byte, UTF-8 ones included, stands for
// itself. Not std::tolower: that follows the process's locale, which the
// desktop application sets from the user's.

#include <algorithm>
#include <string_view>

namespace velmarin::shell {

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace velmarin::shell
