#pragma once
// Finding again the rows that a listing showed under one id text.
//
// A listing writes every stored id as text, whatever its storage class:
// INTEGER 42 as "42", REAL 1000000.0 as "1e+06", TEXT and BLOB as their
// bytes. The page sends that text back, and a plain "id = ?" with the text
// bound would miss an INTEGER or BLOB id in a column without a declared
// type. So the text is bound in each reading it can have, and each stored
// value is matched only against the reading of its own storage class,
// compared as stored (no affinity, binary collation): the rows found are
// exactly those listed under the text. The IN list keeps it an index lookup
// when id is indexed.

#include <optional>
#include <string>
#include <string_view>

#include "sqlite/statement.hpp"

namespace velmarin {

// A condition on the Approval table's id, for a WHERE clause, whose
// parameters ?1 to ?4 are set by bindListedId.
inline constexpr std::string_view kListedIdCondition =
    "id IN (?1, ?2, ?3, ?4) AND CASE typeof(id)"
    " WHEN 'text' THEN +id = ?1 COLLATE BINARY"
    " WHEN 'integer' THEN +id = ?2"
    " WHEN 'real' THEN +id = ?3"
    " WHEN 'blob' THEN +id = ?4"
    " ELSE 0 END";

// Binds the readings of id: ?1 the text, ?2 the integer whose decimal form
// it is, ?3 the real whose listed form it is, ?4 its bytes. A reading the
// text does not have stays NULL, which matches nothing. Throws sqlite::Error.
void bindListedId(sqlite::Statement& statement, std::string_view id);

// An id whose bytes are not well-formed UTF-8 travels as hex digits, two
// lower-case ones a byte, since a JSON string cannot carry such bytes.
std::string hexOfBytes(std::string_view bytes);
// The bytes that hex digits (either case) stand for; nothing when the text
// is not an even number of hex digits.
std::optional<std::string> bytesOfHex(std::string_view hex);

}  // namespace velmarin
