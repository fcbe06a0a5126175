#pragma once
// The target database linked to each queue file: the file the queue's
// queries are meant for, which their previews run against. Kept in one
// small JSON file in the user's state folder so that a link comes back at
// the next connect; read afresh on every look and always written whole.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace velmarin {

class TargetLinks {
public:
    // No folder: links hold for this run only.
    TargetLinks() = default;
    // The links live in folder/targets.json, made when first written.
    explicit TargetLinks(const std::filesystem::path& folder);

    // The target linked to queue (an absolute path), if any.
    std::optional<std::string> targetOf(const std::string& queue) const;
    // Links queue to target, both made absolute, replacing any link it had.
    // A failure to write is logged; the link holds for this run all the same.
    void link(const std::string& queue, const std::string& target);
    void unlink(const std::string& queue);

private:
    std::map<std::string, std::string> load() const;
    // Whether the links could be written.
    bool save(const std::map<std::string, std::string>& links) const;

    std::filesystem::path file_;  // empty: no folder
    mutable std::mutex mutex_;
    // What this run linked but could not write, or linked without a folder.
    std::map<std::string, std::string> unsaved_;  // guarded by mutex_
};

// The links file's text and back; parseTargetLinks throws
// std::runtime_error when the text is not such a file.
std::string targetLinksText(const std::map<std::string, std::string>& links);
std::map<std::string, std::string> parseTargetLinks(const std::string& text);

}  // namespace velmarin
