#pragma once
// Finds where markup must go to become the first children of a document's
// head element, following the HTML parser's rules for the part of a document
// before its head: an explicit <head> start tag, or else the point where the
// parser would open the head implicitly.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmarin::shell {

// The byte offset in `document` at which inserted elements become the first
// children of the head: right after the <head ...> start tag when the
// document has one before any content; otherwise right after the <html ...>
// start tag, or, without one, before the first content (an element, text, or
// an unterminated construct). Whitespace, comments, the doctype and a byte
// order mark before that point are kept in front.
std::size_t headInsertionPoint(std::string_view document);

// `document` with `markup` inserted at headInsertionPoint().
std::string insertAtHeadStart(std::string_view document, std::string_view markup);

}  // namespace velmarin::shell
