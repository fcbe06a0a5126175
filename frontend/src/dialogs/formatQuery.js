import { formatDialect, sqlite } from 'sql-formatter';

// A query's text laid out by sql-formatter, with SQLite's grammar, the
// database the queries wait in. Throws when the formatter cannot read the
// text. The page imports this module only when the formatted view is asked
// for, so the formatter is not part of the script the page loads first.
export function formatQuery(text) {
  return formatDialect(text, { dialect: sqlite });
}
