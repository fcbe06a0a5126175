#include "decisions/chain.hpp"

#include <charconv>
#include <new>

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
