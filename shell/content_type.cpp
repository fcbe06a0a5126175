#include "shell/content_type.hpp"

#include <array>
#include <utility>

#include "shell/ascii.hpp"

namespace velmarin::shell {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kTypes{{
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".txt", "text/plain; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
    {".wasm", "application/wasm"},
}};

}  // namespace

std::string_view contentTypeFor(std::string_view fileName) {
    std::size_t slash = fileName.rfind('/');
    std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    std::size_t dot = base.rfind('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    const std::string_view extension = base.substr(dot);
    for (const auto& [known, type] : kTypes)
        if (equalsIgnoringAsciiCase(known, extension)) return type;
    return "application/octet-stream";
}

}  // namespace velmarin::shell
