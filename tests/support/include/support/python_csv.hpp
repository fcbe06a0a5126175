#pragma once
// A CSV file read back by a reader that is not ours: Python's csv module.

#include <string>

#include <nlohmann/json.hpp>

namespace velmarin::testing {

// Whether python3 with its csv module can be run.
bool hasPython();

// Every record of the UTF-8 CSV file at path as Python's csv module reads
// it, its byte-order mark, if any, taken as one, as a JSON array of arrays
// of strings; null when Python failed.
nlohmann::json readWithPython(const std::string& path);

}  // namespace velmarin::testing
