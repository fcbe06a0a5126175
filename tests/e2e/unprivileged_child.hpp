#pragma once
// Runs part of a test in a child process that has given up root for the
// unprivileged user "nobody", so that file permissions bind it as they bind
// a user. The child keeps the test's display: it gets its own copy of the X
// authority cookie, readable by it alone, and a home folder of its own for
// everything the window keeps.

#include <chrono>
#include <filesystem>
#include <functional>

namespace velmarin::testing {

// Runs `part` in the child and waits for it. Assertions in `part` are
// reported by the child as they fail; the answer is true when the child
// ended normally with none. `home` must not exist yet; it is made for the
// child. Without root, the child runs as the user the tests run as.
bool runAsNobody(const std::filesystem::path& home, const std::function<void()>& part, std::chrono::seconds timeout);

}  // namespace velmarin::testing
