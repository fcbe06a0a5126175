#include "review/narrowing/narrowed_listing.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "json/json_string.hpp"
#include "review/rows/content_tag.hpp"
#include "sqltext/text_search.hpp"

namespace velmarin {
namespace {

// Which rows of source a filter's words and shape select. The words are
// looked for in the texts the file holds, read in one scan.
class RowSelection {
public:
    RowSelection(sqlite::Database& database, const KeptListing& source, const ListingFilter& filter,
                 const RowShapes* shapes)
        : shape_(filter.shape), shapes_(shapes) {
        if (shape_ && shapes_ == nullptr) throw std::logic_error("a shape is chosen among no shapes");
        if (filter.text.empty()) return;
        const sqltext::SearchWords words(filter.text);
        found_.emplace(source.rowCount());
        readListedTexts(database, source,
                        [&](std::size_t row, std::string_view text) { (*found_)[row] = words.foundIn(text); });
    }

    bool selects(std::size_t row) const {
        if (shape_ && shapes_->groups[shapes_->rows[row].group].id != *shape_) return false;
        return !found_ || (*found_)[row];
    }

private:
    const std::optional<std::uint64_t> shape_;
    const RowShapes* shapes_;
    std::optional<std::vector<bool>> found_;  // whether the words are in each row's text; none without words
};

}  // namespace

std::string narrowedListingTag(const KeptListing& source, const ListingFilter& filter) {
    return contentTag(source.tag + "\n" + filter.key());
}

KeptListing narrowedListing(sqlite::Database& database, const KeptListing& source, const ListingFilter& filter,
                            const RowShapes* shapes) {
    source.risks->wait();
    const std::vector<sqltext::Analysis>& risks = source.risks->rows();
    const RowSelection selection(database, source, filter, shapes);
    KeptListing narrowed{narrowedListingTag(source, filter),
                         source.key,
                         source.condition,
                         RowKeys(source.key->isRowid()),
                         {},
                         source.textSeed,
                         {},
                         nullptr};
    std::vector<sqltext::Analysis> narrowedRisks;
    LevelCounts levels{};
    auto mark = source.marks.begin();
    for (std::size_t i = 0; i < source.rowCount(); ++i) {
        if (!selection.selects(i)) continue;
        ++levels[static_cast<std::size_t>(risks[i].level)];
        if (filter.level && risks[i].level != *filter.level) continue;
        while (mark != source.marks.end() && mark->row < i) ++mark;
        if (mark != source.marks.end() && mark->row == i) narrowed.marks.push_back({narrowed.rowCount(), mark->text});
        narrowed.keys.addFrom(source.keys, i);
        narrowed.texts.push_back(source.texts[i]);
        narrowedRisks.push_back(risks[i]);
    }
    narrowed.risks = std::make_shared<RowRisks>(std::move(narrowedRisks), levels);
    return narrowed;
}

std::string shapeListingTag(const KeptListing& source, const ListingFilter& filter) {
    ListingFilter unshaped = filter;
    unshaped.shape.reset();
    return contentTag(source.tag + "\nshapes\n" + unshaped.key());
}

ShapeListing shapeListing(sqlite::Database& database, std::shared_ptr<const KeptListing> source,
                          std::shared_ptr<const RowShapes> shapes, const ListingFilter& filter) {
    source->risks->wait();
    const std::vector<sqltext::Analysis>& risks = source->risks->rows();
    ListingFilter unshaped = filter;
    unshaped.shape.reset();
    const RowSelection selection(database, *source, unshaped, nullptr);

    constexpr auto kNone = static_cast<std::uint32_t>(-1);
    std::vector<std::uint32_t> entryOfGroup(shapes->groups.size(), kNone);
    std::vector<ShapeListing::Entry> entries;
    for (std::size_t i = 0; i < source->rowCount(); ++i) {
        if (unshaped.level && risks[i].level != *unshaped.level) continue;
        if (!selection.selects(i)) continue;
        const std::uint32_t group = shapes->rows[i].group;
        if (entryOfGroup[group] == kNone) {
            entryOfGroup[group] = static_cast<std::uint32_t>(entries.size());
            entries.push_back({group, 0, risks[i].level, i});
        }
        ShapeListing::Entry& entry = entries[entryOfGroup[group]];
        ++entry.count;
        entry.highest = std::max(entry.highest, risks[i].level);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ShapeListing::Entry& a, const ShapeListing::Entry& b) { return a.count > b.count; });
    std::string tag = shapeListingTag(*source, filter);
    return {std::move(tag), std::move(source), std::move(shapes), std::move(entries)};
}

json::JsonText shapeListingSummary(const ShapeListing& listing) {
    std::string summary = R"({"tag":")" + listing.tag + R"(","count":)" + std::to_string(listing.entries.size()) + "}";
    return {std::make_shared<const std::string>(std::move(summary)), listing.tag};
}

std::string shapeRows(sqlite::Database& database, const ShapeListing& listing, std::int64_t first, std::int64_t count) {
    if (first < 0 || count < 0)
        throw std::out_of_range("a range of shapes starts at shape 0 or later and holds 0 shapes or more, not " +
                                std::to_string(count) + " from shape " + std::to_string(first));
    const std::size_t size = listing.entries.size();
    const std::size_t begin = std::min(static_cast<std::size_t>(first), size);
    const std::size_t end = begin + std::min(static_cast<std::size_t>(count), size - begin);
    std::vector<std::size_t> exampleRows;
    for (std::size_t i = begin; i < end; ++i) exampleRows.push_back(listing.entries[i].exampleRow);
    std::sort(exampleRows.begin(), exampleRows.end());
    std::unordered_map<std::size_t, std::string> examples;
    readListedTexts(database, *listing.source, exampleRows,
                    [&](std::size_t row, std::string_view text) { examples.emplace(row, text); });
    json::JsonBuffer out;
    out.appendRaw('[');
    for (std::size_t i = begin; i < end; ++i) {
        const ShapeListing::Entry& entry = listing.entries[i];
        const RowShapes::Group& group = listing.shapes->groups[entry.group];
        out.appendRaw(i == begin ? R"({"shape":")" : R"(,{"shape":")");
        out.appendRaw(tagOfHash(group.id));
        out.appendRaw(R"(","text":)");
        out.appendString(group.text);
        out.appendRaw(R"(,"count":)");
        out.appendInteger(static_cast<std::int64_t>(entry.count));
        out.appendRaw(R"(,"risk":")");
        out.appendRaw(sqltext::codeOf(entry.highest));
        out.appendRaw(R"(","example":)");
        // An example no longer in the file shows as an empty text.
        const auto example = examples.find(entry.exampleRow);
        out.appendString(example != examples.end() ? std::string_view(example->second) : std::string_view());
        out.appendRaw('}');
    }
    out.appendRaw(']');
    return std::move(out).take();
}

}  // namespace velmarin
