#include "export_fields.hpp"

#include <cstdio>
#include <ctime>

#include "decisions/entry.hpp"

namespace velmarin::decisions {

std::string utcTimeText(std::int64_t timeMs) {
    // Floor division, so that a time before 1970 still has its
    // milliseconds in 0..999.
    std::int64_t seconds = timeMs / 1000;
    std::int64_t millis = timeMs % 1000;
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    const auto whole = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (gmtime_r(&whole, &parts) == nullptr) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(millis));
    return text;
}

std::string rowIdText(std::string_view idClass, std::string_view bytes) {
    if (idClass != idClassWord(IdClass::Blob)) return std::string(bytes);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        hex += kDigits[value >> 4];
        hex += kDigits[value & 0x0F];
    }
    return hex;
}

}  // namespace velmarin::decisions
