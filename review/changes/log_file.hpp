#pragma once
// A file of another program's database opened only for reading, read with
// pread at given offsets; closed when the object goes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace velmarin::review::wal {

class ReadOnlyFile {
public:
    // The file at path, or nothing when it cannot be opened.
    static std::optional<ReadOnlyFile> open(const std::string& path);
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // The file's size now, 0 when it cannot be told.
    std::uint64_t size() const;
    // Reads exactly size bytes at offset; false on a short read or an error.
    bool readAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t size) const;

private:
    explicit ReadOnlyFile(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

}  // namespace velmarin::review::wal
