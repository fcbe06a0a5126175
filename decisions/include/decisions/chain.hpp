#pragma once
// The hash chain of the decision log, and the exact bytes it covers.
//
// entry_hash = SHA-256(prev_hash || canonical bytes of the entry), written as
// 64 lowercase hex digits, where prev_hash is the previous entry's
// entry_hash as those 64 ASCII digits, and kGenesisHash for the first entry.
//
// The canonical bytes are twelve fields in this order, each written as its
// length in bytes (8 bytes, unsigned, big-endian) followed by its bytes:
//    1. seq, in decimal ASCII digits ("-" first when negative);
//    2. time_ms, the same way;
//    3. the user name;
//    4. the host name;
//    5. the action word (actionWord);
//    6. the batch id;
//    7. the reviewed file's path;
//    8. the row id's storage class word (idClassWord);
//    9. the row id's bytes;
//   10. the query's SHA-256 as 64 lowercase hex ASCII digits;
//   11. the reason;
//   12. the application's version.
// Every field carries its own length, so no two different entries have the
// same bytes, whatever their texts hold. The query text is covered through
// its digest (field 10): verification checks the stored text against the
// stored digest, so the text cannot change unseen, and a long query is
// hashed once, not twice, when an entry is written.

#include <cstdint>
#include <string>
#include <string_view>

#include "decisions/entry.hpp"

using GChecksum = struct _GChecksum;

namespace velmarin::decisions {

// The prev_hash of the first entry: 64 zero digits.
inline constexpr std::string_view kGenesisHash = "0000000000000000000000000000000000000000000000000000000000000000";

// SHA-256 by GLib's GChecksum, one object reused for many texts.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // The digest of bytes as 64 lowercase hex digits.
    std::string hexOf(std::string_view bytes);
    // The digest of first followed by second.
    std::string hexOf(std::string_view first, std::string_view second);
    // The same into out, whose storage is reused.
    void hexOf(std::string_view first, std::string_view second, std::string& out);

private:
    GChecksum* checksum_;
};

// The fields of an entry that its hash covers, seen where they are held.
struct ChainedFields {
    std::int64_t seq = 0;
    std::int64_t timeMs = 0;
    std::string_view user;
    std::string_view host;
    std::string_view action;
    std::string_view batchId;
    std::string_view filePath;
    std::string_view idClass;
    std::string_view idBytes;
    std::string_view querySha256;
    std::string_view reason;
    std::string_view appVersion;
};

// Replaces out with the canonical bytes of fields (see above); out keeps its
// capacity, so one string serves a whole batch.
void writeCanonicalBytes(const ChainedFields& fields, std::string& out);

// Computes entry hashes, reusing its buffer and checksum. The forms that
// write into out reuse its storage too, for a batch of many entries.
class ChainHasher {
public:
    std::string entryHash(std::string_view prevHash, const ChainedFields& fields);
    void entryHash(std::string_view prevHash, const ChainedFields& fields, std::string& out);
    std::string queryHash(std::string_view query) { return sha_.hexOf(query); }
    void queryHash(std::string_view query, std::string& out) { sha_.hexOf(query, {}, out); }

private:
    Sha256 sha_;
    std::string canonical_;
};

}  // namespace velmarin::decisions
