#pragma once
// Turns a request's URL path into the file it names below the served root,
// refusing anything that could name a file outside it.

#include <optional>
#include <string>
#include <string_view>

namespace velmarin::shell {

struct RequestTarget {
    std::string path;       // decoded, absolute: "/assets/app.js", "/docs/"
    std::string file;       // relative to the served root: "assets/app.js", "docs/index.html"
    bool document = false;  // the path ends in "/" or "/index.html"
};

// Drops a query or fragment, percent-decodes, and checks every segment.
// nullopt (answered 404) for a path that does not start with '/', a broken
// or NUL escape, or an empty, "." or ".." segment after decoding (browsers
// resolve dot segments before sending, so any that arrive are a trick). An
// empty path counts as "/".
std::optional<RequestTarget> parseRequestPath(std::string_view rawPath);

}  // namespace velmarin::shell
