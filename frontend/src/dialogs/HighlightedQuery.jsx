import { Fragment } from 'react';
import Prism from 'prismjs/components/prism-core.js';
import 'prismjs/components/prism-sql.js';
import { withInvisibleMarks } from '../parts/InvisibleMarks.jsx';

// The colour of each kind of token Prism's SQL grammar finds; the others
// (names, operators, punctuation) keep the text's own colour.
const TOKEN_CLASSES = {
  keyword: 'text-blue-700',
  function: 'text-blue-700',
  string: 'text-green-700',
  comment: 'text-gray-500 italic',
  number: 'text-amber-800',
  boolean: 'text-amber-800',
};

// Prism's token stream as elements. Every piece of the text goes into the
// document as text, never as markup, and its invisible characters as marks.
function drawTokens(stream, path) {
  const pieces = Array.isArray(stream) ? stream : [stream];
  return pieces.map((piece, k) => {
    const key = `${path}.${k}`;
    if (typeof piece === 'string') return <Fragment key={key}>{withInvisibleMarks(piece)}</Fragment>;
    return (
      <span key={key} className={TOKEN_CLASSES[piece.type]}>
        {drawTokens(piece.content, key)}
      </span>
    );
  });
}

// A query's text with its keywords, strings, comments and numbers coloured
// by Prism.
export default function HighlightedQuery({ text }) {
  return drawTokens(Prism.tokenize(text, Prism.languages.sql), 'token');
}
