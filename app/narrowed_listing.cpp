#include "app/narrowed_listing.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "app/content_tag.hpp"
#include "app/listed_row.hpp"
#include "json/json_string.hpp"
#include "sqltext/text_search.hpp"

namespace velmarin {
namespace {

// Which rows of source a filter's words and shape select.
class RowSelection {
public:
    RowSelection(const KeptListing& source, const ListingFilter& filter, const RowShapes* shapes)
        : source_(source), words_(filter.text), shape_(filter.shape), shapes_(shapes) {
        if (shape_ && shapes_ == nullptr) throw std::logic_error("a shape is chosen among no shapes");
    }

    bool selects(std::size_t row) {
        if (shape_ && shapes_->groups[shapes_->rows[row].group].id != *shape_) return false;
        return words_.empty() || words_.foundIn(queryOfRowAt(*source_.json.text, source_.rowStarts[row], buffer_));
    }

private:
    const KeptListing& source_;
    const sqltext::SearchWords words_;
    const std::optional<std::uint64_t> shape_;
    const RowShapes* shapes_;
    std::string buffer_;
};

}  // namespace

std::string narrowedListingTag(const KeptListing& source, const ListingFilter& filter) {
    return contentTag(source.json.tag + "\n" + filter.key());
}

KeptListing narrowedListing(const KeptListing& source, const ListingFilter& filter, const RowShapes* shapes) {
    source.risks->wait();
    const std::vector<sqltext::Analysis>& risks = source.risks->rows();
    RowSelection selection(source, filter, shapes);
    KeptListing narrowed;
    narrowed.json = {source.json.text, narrowedListingTag(source, filter)};
    std::vector<sqltext::Analysis> narrowedRisks;
    LevelCounts levels{};
    for (std::size_t i = 0; i < source.rowCount(); ++i) {
        if (!selection.selects(i)) continue;
        ++levels[static_cast<std::size_t>(risks[i].level)];
        if (filter.level && risks[i].level != *filter.level) continue;
        narrowed.rowStarts.push_back(source.rowStarts[i]);
        narrowed.rowEnds.push_back(source.rowEnd(i));
        narrowedRisks.push_back(risks[i]);
    }
    narrowed.risks = std::make_shared<RowRisks>(std::move(narrowedRisks), levels);
    return narrowed;
}

std::string shapeListingTag(const KeptListing& source, const ListingFilter& filter) {
    ListingFilter unshaped = filter;
    unshaped.shape.reset();
    return contentTag(source.json.tag + "\nshapes\n" + unshaped.key());
}

ShapeListing shapeListing(std::shared_ptr<const KeptListing> source, std::shared_ptr<const RowShapes> shapes,
                          const ListingFilter& filter) {
    source->risks->wait();
    const std::vector<sqltext::Analysis>& risks = source->risks->rows();
    ListingFilter unshaped = filter;
    unshaped.shape.reset();
    RowSelection selection(*source, unshaped, nullptr);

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

std::string shapeRows(const ShapeListing& listing, std::int64_t first, std::int64_t count) {
    if (first < 0 || count < 0)
        throw std::out_of_range("a range of shapes starts at shape 0 or later and holds 0 shapes or more, not " +
                                std::to_string(count) + " from shape " + std::to_string(first));
    const std::size_t size = listing.entries.size();
    const std::size_t begin = std::min(static_cast<std::size_t>(first), size);
    const std::size_t end = begin + std::min(static_cast<std::size_t>(count), size - begin);
    json::JsonBuffer out;
    std::string buffer;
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
        const KeptListing& source = *listing.source;
        out.appendString(queryOfRowAt(*source.json.text, source.rowStarts[entry.exampleRow], buffer));
        out.appendRaw('}');
    }
    out.appendRaw(']');
    return std::move(out).take();
}

}  // namespace velmarin
