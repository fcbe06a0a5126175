#include "shell/head_insertion.hpp"

#include <optional>

#include "shell/ascii.hpp"

namespace velmarin::shell {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// End (one past the closing '>') of the comment starting at `at` with "<!--",
// or npos when it never closes. Besides "-->", the parser also closes a
// comment on "--!>", and "<!-->" and "<!--->" are complete empty comments.
std::size_t commentEnd(std::string_view doc, std::size_t at) {
    std::size_t body = at + 4;
    if (doc.substr(body, 1) == ">") return body + 1;
    if (doc.substr(body, 2) == "->") return body + 2;
    std::size_t plain = doc.find("-->", body);
    std::size_t bang = doc.find("--!>", body);
    if (plain == npos && bang == npos) return npos;
    return plain < bang ? plain + 3 : bang + 4;
}

// A doctype ("<!DOCTYPE ...>"), a processing instruction or another bogus
// comment ("<?...>", "<!...>") ends at the first '>', quotes or not.
std::size_t bogusCommentEnd(std::string_view doc, std::size_t at) {
    std::size_t close = doc.find('>', at);
    return close == npos ? npos : close + 1;
}

struct StartTag {
    std::string name;  // lower case
    std::size_t end;   // one past the closing '>'
};

// The start tag at `at` ('<' followed by a letter), reading attributes the
// way the parser does so that a '>' inside a quoted value does not end the
// tag. nullopt when it is not a start tag or never closes.
std::optional<StartTag> startTag(std::string_view doc, std::size_t at) {
    std::size_t i = at + 1;
    if (i >= doc.size() || !isAsciiAlpha(doc[i])) return std::nullopt;
    StartTag tag;
    while (i < doc.size() && !isHtmlSpace(doc[i]) && doc[i] != '/' && doc[i] != '>') tag.name += asciiLower(doc[i++]);

    auto skipSpaces = [&] {
        while (i < doc.size() && isHtmlSpace(doc[i])) ++i;
    };
    while (i < doc.size()) {
        char c = doc[i];
        if (c == '>') {
            tag.end = i + 1;
            return tag;
        }
        if (isHtmlSpace(c) || c == '/') {
            ++i;
            continue;
        }
        // An attribute name; its first character may be anything, '=' too.
        ++i;
        while (i < doc.size() && !isHtmlSpace(doc[i]) && doc[i] != '/' && doc[i] != '>' && doc[i] != '=') ++i;
        skipSpaces();
        if (i >= doc.size() || doc[i] != '=') continue;
        ++i;
        skipSpaces();
        if (i < doc.size() && (doc[i] == '"' || doc[i] == '\'')) {
            std::size_t close = doc.find(doc[i], i + 1);
            if (close == npos) return std::nullopt;
            i = close + 1;
        } else {
            while (i < doc.size() && !isHtmlSpace(doc[i]) && doc[i] != '>') ++i;
        }
    }
    return std::nullopt;
}

}  // namespace

std::size_t headInsertionPoint(std::string_view doc) {
    std::size_t pos = doc.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::optional<std::size_t> afterHtml;
    while (pos < doc.size()) {
        if (isHtmlSpace(doc[pos])) {
            ++pos;
            continue;
        }
        if (doc[pos] != '<') break;  // text: the content starts here
        std::size_t next;
        if (doc.substr(pos).starts_with("<!--")) {
            next = commentEnd(doc, pos);
        } else if (doc.substr(pos).starts_with("<!") || doc.substr(pos).starts_with("<?")) {
            next = bogusCommentEnd(doc, pos);
        } else {
            std::optional<StartTag> tag = startTag(doc, pos);
            if (!tag) break;  // an end tag, a stray '<' or an unclosed tag
            if (tag->name == "head") return tag->end;
            if (tag->name != "html") break;  // any other element opens the head implicitly
            if (!afterHtml) afterHtml = tag->end;
            next = tag->end;
        }
        if (next == npos) break;  // never closes: keep it after the insertion
        pos = next;
    }
    return afterHtml.value_or(pos);
}

std::string insertAtHeadStart(std::string_view document, std::string_view markup) {
    std::size_t at = headInsertionPoint(document);
    std::string result;
    result.reserve(document.size() + markup.size());
    result.append(document.substr(0, at)).append(markup).append(document.substr(at));
    return result;
}

}  // namespace velmarin::shell
