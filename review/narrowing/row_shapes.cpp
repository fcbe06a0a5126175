#include "review/narrowing/row_shapes.hpp"

#include <unordered_map>

#include "review/rows/previous_texts.hpp"
#include "sqltext/shape.hpp"

namespace velmarin {

RowShapes shapesOfRows(sqlite::Database& database, const KeptListing& listing, const RowShapes* previous) {
    static const std::vector<RowShapes::Row> kNone;
    const std::vector<RowShapes::Row>& previousRows = previous != nullptr ? previous->rows : kNone;

    // Each text the last shapes held takes its group's shape from there;
    // the texts of the others are read from the file and shaped, each
    // distinct shape's text kept once.
    constexpr std::size_t kUnknown = PreviousTexts<RowShapes::Row>::npos;
    std::vector<std::size_t> previousRow(listing.rowCount());
    std::vector<std::size_t> unknownRows;
    PreviousTexts<RowShapes::Row> previousTexts;
    for (std::size_t i = 0; i < listing.rowCount(); ++i) {
        const ListedText& text = listing.texts[i];
        previousRow[i] = previousTexts.find(previousRows, text.hash, text.length);
        if (previousRow[i] == kUnknown) unknownRows.push_back(i);
    }
    sqltext::Shaper shaper;
    // A row no longer in the file has the shape of an empty text.
    const sqltext::Shape& noText = shaper.shapeOf({});
    const std::uint64_t noTextId = noText.id;
    std::unordered_map<std::uint64_t, std::string> textOfShape{{noTextId, std::string(noText.text)}};
    std::vector<std::uint64_t> shapeOfRow(listing.rowCount(), noTextId);  // of the rows read here
    readListedTexts(database, listing, unknownRows, [&](std::size_t row, std::string_view text) {
        const sqltext::Shape& shape = shaper.shapeOf(text);
        shapeOfRow[row] = shape.id;
        textOfShape.try_emplace(shape.id, shape.text);
    });

    RowShapes shapes;
    shapes.rows.reserve(listing.rowCount());
    std::unordered_map<std::uint64_t, std::uint32_t> groupOfId;
    for (std::size_t i = 0; i < listing.rowCount(); ++i) {
        const RowShapes::Group* known =
            previousRow[i] != kUnknown ? &previous->groups[previousRows[previousRow[i]].group] : nullptr;
        const std::uint64_t id = known != nullptr ? known->id : shapeOfRow[i];
        const auto [at, added] = groupOfId.try_emplace(id, static_cast<std::uint32_t>(shapes.groups.size()));
        if (added) shapes.groups.push_back({id, known != nullptr ? known->text : textOfShape.at(id)});
        shapes.rows.push_back({listing.texts[i].hash, listing.texts[i].length, at->second});
    }
    return shapes;
}

std::shared_ptr<const RowShapes> ShapesOfNewest::of(sqlite::Database& database, const KeptListing& listing) {
    std::lock_guard lock(mutex_);
    if (!shapes_ || tag_ != listing.tag) {
        shapes_ = std::make_shared<const RowShapes>(shapesOfRows(database, listing, shapes_.get()));
        tag_ = listing.tag;
    }
    return shapes_;
}

}  // namespace velmarin
