#pragma once
// Owning pointers for GLib memory and objects: each releases what it holds
// with the GLib function that matches how it was obtained, once, when it goes.
// Where GLib or GTK takes a reference over (a floating widget, a transfer-full
// argument), the caller hands the pointer on with release() and says so.

#include <memory>

#include <glib-object.h>
#include <glib.h>

namespace velmarin::shell {

// Calls `release` on the pointer held; the deleter of every GlibPtr.
template <auto release>
struct GlibRelease {
    template <class T>
    void operator()(T* pointer) const {
        release(pointer);
    }
};

// `T*` released with `release`, e.g. GlibPtr<GUri, g_uri_unref>.
template <class T, auto release>
using GlibPtr = std::unique_ptr<T, GlibRelease<release>>;

// A string or block allocated by GLib.
using GCharPtr = GlibPtr<char, g_free>;
// A null-terminated string array (g_strsplit, g_resource_enumerate_children).
using GStrvPtr = GlibPtr<char*, g_strfreev>;
using GBytesPtr = GlibPtr<GBytes, g_bytes_unref>;
using GErrorPtr = GlibPtr<GError, g_error_free>;
// One reference to a GObject of any class.
template <class T>
using GObjectPtr = GlibPtr<T, g_object_unref>;

// A reference of the caller's own to `object`, which someone else holds.
template <class T>
GObjectPtr<T> newReference(T* object) {
    return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

}  // namespace velmarin::shell
