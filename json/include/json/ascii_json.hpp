#pragma once
// JSON text made ASCII-only for the page. The web view keeps a script whose
// bytes are all ASCII as one-byte text; a single character outside ASCII
// makes the whole script two-byte text, and a reply of a hundred megabytes
// then takes about half as long again to arrive. Outside its strings JSON is
// ASCII, so each such character can be written as a \uXXXX escape wherever
// it stands, and the page reads the same values.

#include <string>
#include <string_view>

namespace velmarin::json {

// Appends `json` to `out` with every character outside ASCII written as a
// \uXXXX escape (a surrogate pair above U+FFFF). Bytes that are not
// well-formed UTF-8 become \ufffd, one for each byte, so the result is
// always valid when `json` was.
void appendAsciiJson(std::string& out, std::string_view json);

}  // namespace velmarin::json
