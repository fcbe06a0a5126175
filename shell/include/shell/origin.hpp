#pragma once
// The shell's own origin. The page is served from a custom URI scheme whose
// host lies inside localhost, so no request for it can ever leave the
// machine, and every message from the page is checked against this origin.

#include <string_view>

namespace velmarin::shell {

inline constexpr std::string_view kScheme = "velmarin";
inline constexpr std::string_view kHost = "app.localhost";
inline constexpr std::string_view kOrigin = "velmarin://app.localhost";
inline constexpr std::string_view kStartUrl = "velmarin://app.localhost/";

// Path prefix reserved for the shell's own scripts; the page's files never
// lie under it.
inline constexpr std::string_view kShellPrefix = "/_velmarin/";
// The message-channel script: defines the bridge object the page posts
// through and the entry point replies are handed to.
inline constexpr std::string_view kIpcScriptPath = "/_velmarin/ipc.js";
// The runtime script: the description of the bound operations followed by
// the code that builds the page's binding namespace from it.
inline constexpr std::string_view kRuntimeScriptPath = "/_velmarin/runtime.js";

// Name of the WebKit script message handler the page posts calls to
// (window.webkit.messageHandlers.velmarin.postMessage(text)).
inline constexpr std::string_view kMessageHandlerName = "velmarin";

// True only when `uri` (a page address such as "velmarin://app.localhost/x",
// or an origin "velmarin://app.localhost") has exactly our scheme and host,
// with no user info and no port. Scheme and host compare without regard to
// ASCII case, as URL parsers normalise both.
bool isAppOrigin(std::string_view uri);

}  // namespace velmarin::shell
