#include "decisions/chain.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <new>
#include <stdexcept>

#include <glib.h>

namespace velmarin::decisions {
namespace {

void appendField(std::string& out, std::string_view bytes) {
    std::uint64_t size = bytes.size();
    char length[8];
    for (int i = 7; i >= 0; --i) {
        length[i] = static_cast<char>(size & 0xFF);
        size >>= 8;
    }
    out.append(length, sizeof length);
    out.append(bytes);
}

// value's low width bytes, most significant first.
void appendBigEndian(std::string& out, std::uint64_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

void appendField(std::string& out, std::int64_t number) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    appendField(out, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

}  // namespace

Sha256::Sha256() : checksum_(g_checksum_new(G_CHECKSUM_SHA256)) {
    if (checksum_ == nullptr) throw std::bad_alloc();
}

Sha256::~Sha256() {
    g_checksum_free(checksum_);
}

std::string Sha256::hexOf(std::string_view bytes) {
    return hexOf(bytes, {});
}

std::string Sha256::hexOf(std::string_view first, std::string_view second) {
    std::string out;
    hexOf(first, second, out);
    return out;
}

void Sha256::hexOf(std::string_view first, std::string_view second, std::string& out) {
    g_checksum_reset(checksum_);
    g_checksum_update(checksum_, reinterpret_cast<const guchar*>(first.data()), static_cast<gssize>(first.size()));
    g_checksum_update(checksum_, reinterpret_cast<const guchar*>(second.data()), static_cast<gssize>(second.size()));
    out.assign(g_checksum_get_string(checksum_));
}

void Sha256::digestOf(std::string_view first, std::string_view second, Digest& out) {
    g_checksum_reset(checksum_);
    g_checksum_update(checksum_, reinterpret_cast<const guchar*>(first.data()), static_cast<gssize>(first.size()));
    g_checksum_update(checksum_, reinterpret_cast<const guchar*>(second.data()), static_cast<gssize>(second.size()));
    gsize length = out.size();
    g_checksum_get_digest(checksum_, out.data(), &length);
}

std::string hexOfDigest(const Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (unsigned char byte : digest) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

std::optional<Digest> digestOfHex(std::string_view hex) {
    Digest digest{};
    if (hex.size() != 2 * digest.size()) return std::nullopt;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = hexValue(hex[2 * i]);
        const int low = hexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        digest[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return digest;
}

std::optional<Digest> digestOfBytes(std::string_view bytes) {
    Digest digest{};
    if (bytes.size() != digest.size()) return std::nullopt;
    std::copy(bytes.begin(), bytes.end(), digest.begin());
    return digest;
}

unsigned char idClassCode(IdClass idClass) {
    switch (idClass) {
        case IdClass::Integer:
            return 0;
        case IdClass::Real:
            return 1;
        case IdClass::Text:
            return 2;
        case IdClass::Blob:
            return 3;
    }
    return 3;
}

void writeBatchBytes(const BatchFields& fields, std::string& out) {
    out.clear();
    appendField(out, fields.batchId);
    appendField(out, fields.firstSeq);
    appendField(out, fields.lastSeq);
    appendField(out, fields.timeMs);
    appendField(out, fields.user);
    appendField(out, fields.host);
    appendField(out, fields.action);
    appendField(out, fields.filePath);
    appendField(out, fields.reason);
    appendField(out, fields.appVersion);
    if (fields.action == actionWord(Action::Undo)) appendField(out, fields.undoes);
    if (const ShownEffect* effect = fields.effect) {
        appendField(out, effect->targetPath);
        appendField(out, effect->targetDataVersion);
        appendField(out, effect->targetModifiedNs);
        appendField(out, effect->facts);
    }
}

void writeEntryBytes(const EntryFields& fields, std::string& out) {
    if (fields.idBytes.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a row id of 4 GiB or more cannot be logged");
    out.clear();
    appendBigEndian(out, static_cast<std::uint64_t>(fields.seq), 8);
    out.append(bytesOf(fields.batchDigest));
    out.push_back(static_cast<char>(idClassCode(fields.idClass)));
    appendBigEndian(out, fields.idBytes.size(), 4);
    out.append(fields.idBytes);
    out.append(bytesOf(fields.querySha256));
}

Digest EntryDigester::batchDigest(const BatchFields& fields) {
    writeBatchBytes(fields, canonical_);
    Digest digest{};
    sha_.digestOf(canonical_, {}, digest);
    return digest;
}

void EntryDigester::entryHash(const Digest& prevHash, const EntryFields& fields, Digest& out) {
    writeEntryBytes(fields, canonical_);
    sha_.digestOf(bytesOf(prevHash), canonical_, out);
}

void writeCanonicalBytes(const ChainedFields& fields, std::string& out) {
    out.clear();
    appendField(out, fields.seq);
    appendField(out, fields.timeMs);
    appendField(out, fields.user);
    appendField(out, fields.host);
    appendField(out, fields.action);
    appendField(out, fields.batchId);
    appendField(out, fields.filePath);
    appendField(out, fields.idClass);
    appendField(out, fields.idBytes);
    appendField(out, fields.querySha256);
    appendField(out, fields.reason);
    appendField(out, fields.appVersion);
}

std::string ChainHasher::entryHash(std::string_view prevHash, const ChainedFields& fields) {
    std::string out;
    entryHash(prevHash, fields, out);
    return out;
}

void ChainHasher::entryHash(std::string_view prevHash, const ChainedFields& fields, std::string& out) {
    writeCanonicalBytes(fields, canonical_);
    sha_.hexOf(prevHash, canonical_, out);
}

}  // namespace velmarin::decisions
