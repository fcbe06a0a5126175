#pragma once
// The hash chain of the decision log, and the exact bytes it covers. Each
// entry's hash is SHA-256 over the previous entry's hash and the entry's
// canonical bytes; the first entry follows kGenesisHash. The log holds
// entries of two forms, in one chain.
//
// Form 1, the entries of a log's first file format (the table
// decision_v1), each holding every field itself:
// entry_hash = SHA-256(prev_hash || canonical bytes), written as 64
// lowercase hex digits, where prev_hash is the previous entry's hash as
// those 64 ASCII digits. The canonical bytes are twelve fields in this
// order, each written as its length in bytes (8 bytes, unsigned,
// big-endian) followed by its bytes:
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
//
// Form 2, the entries written since (the table decision_entry), whose
// batch's shared fields are held once, in the batch's row. The batch's
// digest is SHA-256 of its canonical bytes, ten fields written as above:
// the batch id, first seq, last seq, time_ms (numbers in decimal digits),
// the user name, the host name, the action word, the reviewed file's path,
// the reason and the application's version; an undo batch's digest covers
// an eleventh field, the seq of the entry it takes back, in decimal digits
// (its action word tells the two apart). A batch decided with a preview on
// screen (ShownEffect) has four fields more at the end: the target's path,
// its data version and its modification time in nanoseconds (numbers in
// decimal digits) and the preview's facts; a batch without keeps the bytes
// it always had, so the number of fields tells the two apart. An entry's
// hash is the SHA-256 of 32 raw bytes, the previous entry's hash (a form 1
// hash's hex digits read as bytes), followed by the entry's canonical
// bytes:
//    1. seq, 8 bytes, big-endian two's complement;
//    2. its batch's digest, 32 bytes;
//    3. the row id's storage class, 1 byte (kIdClassCodes);
//    4. the row id's length in bytes, 4 bytes, unsigned, big-endian;
//    5. the row id's bytes;
//    6. the query's SHA-256, 32 bytes.
// A form 2 hash is stored as its 32 bytes and shown as 64 hex digits. Its
// fixed-width fields keep an entry with a row id of up to 10 bytes within
// two blocks of SHA-256, half the work of form 1 for a bulk action, while
// the batch's digest still covers every field the entry shares.
//
// In both forms every field has a fixed width or carries its own length,
// so no two different entries have the same bytes, whatever their texts
// hold. The query text is covered through its digest: verification checks
// the stored text against the stored digest, so the text cannot change
// unseen, and a long query is hashed once, not twice, when an entry is
// written.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "decisions/entry.hpp"

using GChecksum = struct _GChecksum;

namespace velmarin::decisions {

// The prev_hash of the first entry: 64 zero digits.
inline constexpr std::string_view kGenesisHash = "0000000000000000000000000000000000000000000000000000000000000000";

// A SHA-256 digest as its 32 bytes.
using Digest = std::array<unsigned char, 32>;

// The digest as 64 lowercase hex digits, and back (nullopt for any other
// text).
std::string hexOfDigest(const Digest& digest);
std::optional<Digest> digestOfHex(std::string_view hex);
// The digest held by 32 stored bytes, or nullopt for any other length.
std::optional<Digest> digestOfBytes(std::string_view bytes);
inline std::string_view bytesOf(const Digest& digest) {
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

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
    // The digest of first followed by second as its bytes.
    void digestOf(std::string_view first, std::string_view second, Digest& out);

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

// The byte that stands for a row id's storage class in form 2: integer 0,
// real 1, text 2, blob 3.
unsigned char idClassCode(IdClass idClass);

// What a form 2 batch's digest covers.
struct BatchFields {
    std::string_view batchId;
    std::int64_t firstSeq = 0;
    std::int64_t lastSeq = 0;
    std::int64_t timeMs = 0;
    std::string_view user;
    std::string_view host;
    std::string_view action;
    std::string_view filePath;
    std::string_view reason;
    std::string_view appVersion;
    std::int64_t undoes = 0;  // an undo batch's alone
    // The preview shown, or null for a batch decided without one.
    const ShownEffect* effect = nullptr;
};

// What a form 2 entry's hash covers besides the previous hash.
struct EntryFields {
    std::int64_t seq = 0;
    Digest batchDigest{};
    IdClass idClass = IdClass::Integer;
    std::string_view idBytes;
    Digest querySha256{};
};

// The canonical bytes of form 2 (see above), replacing out. Throws
// std::length_error for a row id of 4 GiB or more, which SQLite cannot
// hold anyway.
void writeBatchBytes(const BatchFields& fields, std::string& out);
void writeEntryBytes(const EntryFields& fields, std::string& out);

// Computes form 2 digests, reusing its buffer and checksum.
class EntryDigester {
public:
    Digest batchDigest(const BatchFields& fields);
    void queryDigest(std::string_view query, Digest& out) { sha_.digestOf(query, {}, out); }
    void entryHash(const Digest& prevHash, const EntryFields& fields, Digest& out);

private:
    Sha256 sha_;
    std::string canonical_;
};

}  // namespace velmarin::decisions
