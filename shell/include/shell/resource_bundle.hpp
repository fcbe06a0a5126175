#pragma once
// Reading files out of GLib resource bundles: one lookup for any bundle, and
// the shell's own bundle (its page-side scripts, the window icon and the
// backend's page-side scripts), compiled into the program once.

#include <string>
#include <string_view>

#include "shell/glib_ptr.hpp"

using GResource = struct _GResource;

namespace velmarin::shell {

// The file at `path` of `bundle`; null when the bundle holds no file there.
GBytesPtr lookupResource(GResource* bundle, const std::string& path);

// The bytes `bytes` holds, valid as long as it lives.
std::string_view bytesView(GBytes* bytes);

// The bytes of the shell's own file `name`, its path below the bundle's root
// ("ipc.js", "gtk/message_port.js"); empty when there is no such file. The
// bundle is compiled in and uncompressed, so the bytes are the program's own
// read-only data and stay valid for the whole process.
std::string_view shellResource(std::string_view name);

}  // namespace velmarin::shell
