#pragma once
// Reading one row of a kept listing's JSON text back: the row objects are
// written {"id":"..."[,"idhex":"..."],"query":"...",...}, so both fields are
// found at known places, without parsing the row.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmarin {

// The bytes of the id of the row whose "{" is at text[start]: its "idhex"
// bytes where it has them, else the "id" string read back.
std::string idOfRowAt(std::string_view text, std::size_t start);

// The query text of the row whose "{" is at text[start], as the page reads
// it. Nearly every text needs no unescaping and is answered as a view into
// text; one that does is unescaped into buffer, which the answer then views.
std::string_view queryOfRowAt(std::string_view text, std::size_t start, std::string& buffer);

}  // namespace velmarin
