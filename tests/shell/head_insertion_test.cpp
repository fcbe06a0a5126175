/*
 * Checks where insertAtHeadStart puts markup into an HTML document. Each row gives a document and
 * the same document with an @ at the insertion point; the test swaps the @ for a script element
 * and compares whole strings. A row therefore checks the position and also that no other byte,
 * line endings included, has changed.
 */
#include "shell/head_insertion.hpp"

#include <gtest/gtest.h>

namespace velmarin::shell {
namespace {

struct InsertionCase {
    // Also used as the gtest name of the row, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    const char* document;
    const char* expected;  // "@" marks where the markup goes
};

// Keeps test names short in listings.
void PrintTo(const InsertionCase& c, std::ostream* out) {
    *out << c.name;
}

class HeadInsertionTest : public ::testing::TestWithParam<InsertionCase> {};

TEST_P(HeadInsertionTest, InsertsWhereTheHeadStarts) {
    const InsertionCase& c = GetParam();
    std::string expected = c.expected;
    // Only the first @ is replaced, so a document in the table must not have one of its own.
    std::size_t marker = expected.find('@');
    // Ends the test for a row that lacks its marker; replace would throw std::out_of_range at
    // npos.
    ASSERT_NE(marker, std::string::npos);
    expected.replace(marker, 1, "<script src=\"/x.js\"></script>");
    EXPECT_EQ(insertAtHeadStart(c.document, "<script src=\"/x.js\"></script>"), expected);
}

// The markup goes right after the head start tag, or failing that after the html tag, after the
// doctype, or before the first content. Leading white space, a byte order mark and finished
// comments are passed over: two spaces before "hello" put it at offset 2. A quoted > does not end
// a tag. An unfinished comment or head tag counts as content, so the markup goes in front of it.
// The search stops at the first other element, end tag or text, so a head tag after a meta
// element, or inside script text, is not used.
INSTANTIATE_TEST_SUITE_P(
    Documents, HeadInsertionTest,
    ::testing::Values(
        InsertionCase{"PlainHead",
                      "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"UTF-8\"></head><body></body></html>",
                      "<!DOCTYPE html><html lang=\"en\"><head>@<meta charset=\"UTF-8\"></head><body></body></html>"},
        InsertionCase{"CrLfLines", "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n  <head>\r\n    <title>t</title>\r\n",
                      "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n  <head>@\r\n    <title>t</title>\r\n"},
        InsertionCase{"UpperCaseTags", "<!doctype HTML><HTML><HEAD><TITLE>t</TITLE>",
                      "<!doctype HTML><HTML><HEAD>@<TITLE>t</TITLE>"},
        InsertionCase{"HeadWithAttributes", "<html><head data-x=\"a>b\" class='c>d' e=f>",
                      "<html><head data-x=\"a>b\" class='c>d' e=f>@"},
        InsertionCase{"SelfClosingHead", "<html><head/><title>t</title>", "<html><head/>@<title>t</title>"},
        InsertionCase{"HeaderIsNotHead", "<html><header>h</header>", "<html>@<header>h</header>"},
        InsertionCase{"NoHeadTag", "<!DOCTYPE html><html><title>t</title></html>",
                      "<!DOCTYPE html><html>@<title>t</title></html>"},
        InsertionCase{"NoHtmlNoHead", "<!DOCTYPE html><title>t</title><div id=root></div>",
                      "<!DOCTYPE html>@<title>t</title><div id=root></div>"},
        InsertionCase{"BodyOnlyFragment", "<div id=\"root\"></div>", "@<div id=\"root\"></div>"},
        InsertionCase{"TextFirst", "  hello <b>x</b>", "  @hello <b>x</b>"}, InsertionCase{"Empty", "", "@"},
        InsertionCase{"ByteOrderMarkStaysFirst", "\xEF\xBB\xBF<head>", "\xEF\xBB\xBF<head>@"},
        InsertionCase{"CommentsBeforeAndBetween",
                      "<!-- a <head> --><!DOCTYPE html><!--b--><html><!-- <head x> --><head>",
                      "<!-- a <head> --><!DOCTYPE html><!--b--><html><!-- <head x> --><head>@"},
        InsertionCase{"BangClosedComment", "<!-- x --!><head>", "<!-- x --!><head>@"},
        InsertionCase{"AbruptEmptyComments", "<!--><!---><head>", "<!--><!---><head>@"},
        InsertionCase{"ProcessingInstruction", "<?xml version=\"1.0\"?><head>", "<?xml version=\"1.0\"?><head>@"},
        InsertionCase{"UnterminatedCommentStaysAfter", "<!DOCTYPE html><!-- <head>", "<!DOCTYPE html>@<!-- <head>"},
        InsertionCase{"UnterminatedCommentAfterHtml", "<html><!-- <head>", "<html>@<!-- <head>"},
        InsertionCase{"UnclosedHeadTag", "<html><head class=\"x", "<html>@<head class=\"x"},
        InsertionCase{"HeadAfterOtherElementIsIgnored", "<html><meta charset=utf-8><head>",
                      "<html>@<meta charset=utf-8><head>"},
        InsertionCase{"EndTagBeforeHead", "</p><head>", "@</p><head>"},
        InsertionCase{"StrayLessThan", "<html>< head>", "<html>@< head>"},
        InsertionCase{"SecondHtmlTagKeepsFirst", "<html a><html b><title>", "<html a>@<html b><title>"},
        InsertionCase{"EqualsStartsAttributeName", "<head =x>", "<head =x>@"},
        InsertionCase{"ScriptTextIsNotScanned", "<script>'<head>'</script>", "@<script>'<head>'</script>"}),
    [](const ::testing::TestParamInfo<InsertionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin::shell
