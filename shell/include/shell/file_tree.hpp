#pragma once
// A read-only tree of files addressed by relative, '/'-separated paths
// ("frontend/dist/index.html"). The page server reads the page from one.
// Implementations are immutable once built, so reads are safe from any thread.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmarin::shell {

class FileTree {
public:
    virtual ~FileTree() = default;
    // Every file's path, without folders, in no particular order.
    virtual std::vector<std::string> paths() const = 0;
    // The file's bytes, valid as long as the tree lives; nullopt when no file
    // has that exact path.
    virtual std::optional<std::string_view> read(std::string_view path) const = 0;
};

// Files held in memory; for tests and small test pages.
class MemoryFileTree final : public FileTree {
public:
    MemoryFileTree() = default;
    explicit MemoryFileTree(std::map<std::string, std::string, std::less<>> files) : files_(std::move(files)) {}

    void add(std::string path, std::string bytes) { files_[std::move(path)] = std::move(bytes); }

    std::vector<std::string> paths() const override;
    std::optional<std::string_view> read(std::string_view path) const override;

private:
    std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace velmarin::shell
