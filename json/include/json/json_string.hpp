#pragma once
// Text written as a JSON string literal that is also safe inside a script
// element or a script source: the one escaping rule for every JSON text the
// process hands to the page (listing replies and the reply script alike).
//
//  - '"', '\\' and control characters are escaped as JSON requires;
//  - bytes that are not well-formed UTF-8 become U+FFFD, one for each bad
//    byte, so the result is always valid JSON;
//  - U+2028 and U+2029 are escaped: valid in JSON, they end a line in older
//    script parsers;
//  - "</" is written "<\/", so the text cannot close a script element.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmarin::json {
namespace json_string_detail {

// Length of the well-formed UTF-8 sequence that starts at text[at] with a
// byte of 0x80 or more, or 0 when the bytes there are not one.
inline std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    unsigned char lead = byte(at);
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong forms (E0) and no surrogates (ED).
        unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // No overlong forms (F0) and nothing above U+10FFFF (F4).
        unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
    }
    return 0;
}

// Bytes that end a plain run: the quote, the backslash, '<', control
// characters and every byte of 0x80 or more (checked as UTF-8).
constexpr bool needsCare(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\' || c == '<' || c >= 0x80;
}

// Whether any of the eight bytes in word may need care. Query texts are long
// and mostly plain, so they are skipped a word at a time; the test may say
// yes for a plain word, never no for one that needs care.
constexpr bool wordMayNeedCare(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    auto hasZeroByte = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighBits; };
    std::uint64_t below0x20 = (word - kOnes * 0x20) & ~word & kHighBits;
    return (below0x20 | hasZeroByte(word ^ (kOnes * '"')) | hasZeroByte(word ^ (kOnes * '\\')) |
            hasZeroByte(word ^ (kOnes * '<')) | (word & kHighBits)) != 0;
}

// Copies the plain run that starts at text[at] to out while looking for its
// end, moves out past the copy and answers the run's end. It stores whole
// chunks, so bytes after the run may be written past out as well: out must
// have room for the rest of text, and what is written next overwrites them.
inline std::size_t copyPlainRun(char*& out, std::string_view text, std::size_t at) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: the bytes that need care are those equal to
    // '"', '\\' or '<', and those below 0x20 or from 0x80 up, which as
    // signed bytes are exactly those below 0x20.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i angle = _mm_set1_epi8('<');
    const __m128i space = _mm_set1_epi8(0x20);
    while (at + 16 <= text.size()) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk);
        __m128i care = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                                    _mm_or_si128(_mm_cmpeq_epi8(chunk, angle), _mm_cmplt_epi8(chunk, space)));
        if (int mask = _mm_movemask_epi8(care); mask != 0) {
            auto plain = static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
            out += plain;
            return at + plain;
        }
        at += 16;
        out += 16;
    }
#endif
    while (at + sizeof(std::uint64_t) <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        if (wordMayNeedCare(word)) break;
        std::memcpy(out, &word, sizeof word);
        at += sizeof word;
        out += sizeof word;
    }
    while (at < text.size() && !needsCare(static_cast<unsigned char>(text[at]))) *out++ = text[at++];
    return at;
}

// Writes the escape for an ASCII byte that needs one at out; answers its end.
inline char* writeEscapedAscii(char* out, unsigned char c) {
    auto put = [&](const char* escape, std::size_t length) {
        std::memcpy(out, escape, length);
        return out + length;
    };
    switch (c) {
        case '"':
            return put("\\\"", 2);
        case '\\':
            return put("\\\\", 2);
        case '\b':
            return put("\\b", 2);
        case '\f':
            return put("\\f", 2);
        case '\n':
            return put("\\n", 2);
        case '\r':
            return put("\\r", 2);
        case '\t':
            return put("\\t", 2);
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            return put(escape, sizeof escape);
        }
    }
}

// Bytes of text escaped at a time: a long text never needs room for six
// times its whole size at once.
inline constexpr std::size_t kPieceSize = 16384;
// Room a piece of n bytes may need: six bytes for each (the longest escape
// for one byte), and a sequence or "</" that starts inside it may end up to
// three bytes past it.
constexpr std::size_t pieceRoom(std::size_t n) {
    return 6 * (n + 3);
}

// Writes text[at, stop) escaped at out, and the rest of a sequence or "</"
// that starts before stop; moves at past what it read and answers the end of
// what it wrote.
inline char* writeEscapedPiece(char* out, std::string_view text, std::size_t& at, std::size_t stop) {
    const std::string_view piece(text.data(), stop);
    while (at < stop) {
        at = copyPlainRun(out, piece, at);
        if (at == stop) break;

        unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '<') {
            bool closing = at + 1 < text.size() && text[at + 1] == '/';
            std::memcpy(out, "<\\/", closing ? 3 : 1);
            out += closing ? 3 : 1;
            at += closing ? 2 : 1;
        } else if (c < 0x80) {
            out = writeEscapedAscii(out, c);
            ++at;
        } else if (std::size_t length = utf8SequenceLength(text, at); length == 0) {
            std::memcpy(out, "\\ufffd", 6);
            out += 6;
            ++at;
        } else if (length == 3 && c == 0xE2 && static_cast<unsigned char>(text[at + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xA8) {
            std::memcpy(out, static_cast<unsigned char>(text[at + 2]) == 0xA8 ? "\\u2028" : "\\u2029", 6);
            out += 6;
            at += 3;
        } else {
            std::memcpy(out, text.data() + at, length);
            out += length;
            at += length;
        }
    }
    return out;
}

}  // namespace json_string_detail

// Whether text is well-formed UTF-8 throughout. Only then does the JSON
// string appendString writes read back as exactly these bytes.
inline bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = json_string_detail::utf8SequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

namespace json_string_detail {
// Asks the system to back the whole huge pages of a large buffer that is
// about to be written with huge pages: a listing of a hundred megabytes is
// then written with fifty page faults rather than twenty-five thousand,
// which cost most of a first listing's time. Does nothing for a small
// buffer, or where the system has no such pages.
void adviseLargeBuffer(char* data, std::size_t size) noexcept;
}  // namespace json_string_detail

// A JSON text being written straight into a buffer. Each write asks for the
// room it may need and fills it in place; room is made (and cleared) a
// slice at a time, not for each write, and the string's own capacity
// doubling keeps the growth cheap. A listing of a million rows is written
// this way.
class JsonBuffer {
public:
    // Continues text, which holds what has been written so far.
    explicit JsonBuffer(std::string text = {}) : buffer_(std::move(text)), used_(buffer_.size()) {}

    // Makes room for about expected bytes in all, so that a text of that
    // size is written without moving the buffer: beyond them, the room one
    // write asks for at most, and a little for a text that grew since the
    // size was known.
    void reserve(std::size_t expected) {
        if (expected == 0) return;
        constexpr std::size_t kLargestAsk = json_string_detail::pieceRoom(json_string_detail::kPieceSize) + 2;
        const std::size_t capacity = buffer_.capacity();
        buffer_.reserve(expected + expected / 64 + kLargestAsk);
        adviseIfMoved(capacity);
    }

    std::size_t size() const noexcept { return used_; }

    // Drops what was written after the first size bytes.
    void truncate(std::size_t size) noexcept { used_ = std::min(used_, size); }

    // What has been written so far; valid until the next write.
    std::string_view written() const noexcept { return {buffer_.data(), used_}; }

    // Appends text that needs no escaping.
    void appendRaw(std::string_view text) {
        std::memcpy(room(text.size()), text.data(), text.size());
        used_ += text.size();
    }

    void appendRaw(char c) {
        *room(1) = c;
        ++used_;
    }

    // Appends value's decimal digits, written in place.
    void appendInteger(std::int64_t value) {
        constexpr std::size_t kMaxDigits = 20;  // "-9223372036854775808"
        char* out = room(kMaxDigits);
        used_ += static_cast<std::size_t>(std::to_chars(out, out + kMaxDigits, value).ptr - out);
    }

    // Appends text as one JSON string literal, quotes included.
    void appendString(std::string_view text) {
        using namespace json_string_detail;
        if (text.size() <= kPieceSize) {
            // The common case, in one piece with one look at the room.
            char* out = room(pieceRoom(text.size()) + 2);
            char* start = out;
            *out++ = '"';
            std::size_t at = 0;
            out = writeEscapedPiece(out, text, at, text.size());
            *out++ = '"';
            used_ += static_cast<std::size_t>(out - start);
            return;
        }
        appendRaw('"');
        for (std::size_t at = 0; at < text.size();) {
            std::size_t stop = std::min(text.size(), at + kPieceSize);
            char* start = room(pieceRoom(stop - at));
            used_ += static_cast<std::size_t>(writeEscapedPiece(start, text, at, stop) - start);
        }
        appendRaw('"');
    }

    // The text written, leaving the buffer empty. Room reserved far beyond
    // what was written is given back, so a kept text holds no more memory
    // than it needs.
    std::string take() && {
        buffer_.resize(used_);
        if (buffer_.capacity() > 2 * used_ + 65536) buffer_.shrink_to_fit();
        used_ = 0;
        return std::move(buffer_);
    }

private:
    // Makes sure of n free bytes after what is written; answers where they
    // start.
    char* room(std::size_t n) {
        if (buffer_.size() - used_ < n) [[unlikely]]
            grow(n);
        return buffer_.data() + used_;
    }

    // A slice of room at a time, as much as is written already up to 64 KiB:
    // small texts stay small.
    [[gnu::noinline]] void grow(std::size_t n) {
        constexpr std::size_t kSlice = 65536;
        const std::size_t capacity = buffer_.capacity();
        buffer_.resize(used_ + std::max(n, std::min(used_, kSlice)));
        adviseIfMoved(capacity);
    }

    // Advises the buffer's new block, when it has moved to one since it held
    // capacity bytes.
    void adviseIfMoved(std::size_t capacity) noexcept {
        if (buffer_.capacity() != capacity) json_string_detail::adviseLargeBuffer(buffer_.data(), buffer_.capacity());
    }

    std::string buffer_;  // written up to used_; the rest is room
    std::size_t used_;
};

// Appends text to out as one JSON string literal, quotes included.
inline void appendJsonString(std::string& out, std::string_view text) {
    JsonBuffer buffer(std::move(out));
    buffer.appendString(text);
    out = std::move(buffer).take();
}

}  // namespace velmarin::json
