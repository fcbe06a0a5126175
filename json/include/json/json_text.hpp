#pragma once
// A result that is already JSON text. It is handed to the page as it is and
// shared rather than copied (a listing can be a hundred megabytes), and its
// tag names the text, so a page that already holds it need not be sent it
// again.

#include <memory>
#include <string>

namespace velmarin::json {

struct JsonText {
    std::shared_ptr<const std::string> text;  // one complete JSON value
    std::string tag;                          // equal tags mean equal texts; empty: no tag
};

}  // namespace velmarin::json
