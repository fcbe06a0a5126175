#pragma once
// Reading a file of the source tree whole, to compare with what was embedded.

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace velmarin::testing {

inline std::string readSourceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace velmarin::testing
