/*
 * Walks an XML document once from left to right and turns it into a flat list of elements in the
 * order their start tags appear. A read position moves through the text, and the first characters
 * at that position choose which reading step runs next. A stack of open elements supplies the
 * parent path and the inherited namespaces for each new element, and also says which element
 * receives character data. End tags pop that stack, so it must be empty when the input runs out.
 * Input that a step cannot read ends the parse with an exception, and no partial list is returned.
 */
#include "manifest_xml.hpp"

#include <cctype>
#include <stdexcept>

namespace velmarin::packaging_test {
namespace {

// Refers to its element by index because the result vector may reallocate as it grows, which would
// leave a pointer dangling.
struct OpenElement {
    std::size_t index;                              // into the result
    std::map<std::string, std::string> namespaces;  // prefix ("" = default) -> URI
};

// The casts matter because std::isspace is undefined for negative values, which plain char can
// hold for non-ASCII bytes.
std::string trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

std::string localName(const std::string& qualified) {
    const auto colon = qualified.find(':');
    return colon == std::string::npos ? qualified : qualified.substr(colon + 1);
}

// A name without a colon yields "", the same key under which the default namespace is stored, so
// one lookup serves both kinds of name.
std::string prefixOf(const std::string& qualified) {
    const auto colon = qualified.find(':');
    return colon == std::string::npos ? std::string() : qualified.substr(0, colon);
}

// Keeps only a view of the document, so the caller's text must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view document) : doc_(document) {}

    // The longer markers are tested before the plain start tag because all of them begin with '<'.
    std::vector<XmlElement> read() {
        while (pos_ < doc_.size()) {
            if (doc_[pos_] != '<') {
                readText();
            } else if (startsWith("<?")) {
                skipPast("?>");
            } else if (startsWith("<!--")) {
                skipPast("-->");
            } else if (startsWith("</")) {
                readEndTag();
            } else {
                readStartTag();
            }
        }
        if (!open_.empty()) throw std::runtime_error("unclosed element " + elements_[open_.back().index].path);
        return elements_;
    }

private:
    bool startsWith(std::string_view prefix) const { return doc_.substr(pos_, prefix.size()) == prefix; }

    void skipPast(std::string_view end) {
        const auto found = doc_.find(end, pos_);
        if (found == std::string_view::npos) throw std::runtime_error("unterminated markup");
        pos_ = found + end.size();
    }

    void skipSpace() {
        while (pos_ < doc_.size() && std::isspace(static_cast<unsigned char>(doc_[pos_]))) ++pos_;
    }

    // Stops at whitespace, '=', '>' or '/', and rejects an empty name, so a successful call has
    // moved the position forward.
    std::string readName() {
        const std::size_t start = pos_;
        while (pos_ < doc_.size() && !std::isspace(static_cast<unsigned char>(doc_[pos_])) && doc_[pos_] != '=' &&
               doc_[pos_] != '>' && doc_[pos_] != '/') {
            ++pos_;
        }
        if (pos_ == start) throw std::runtime_error("expected a name at " + std::to_string(start));
        return std::string(doc_.substr(start, pos_ - start));
    }

    void readText() {
        const auto next = doc_.find('<', pos_);
        // With no further '<', npos serves as the length and substr takes the rest of the
        // document.
        const auto text = doc_.substr(pos_, next == std::string_view::npos ? next : next - pos_);
        if (text.find('&') != std::string_view::npos) throw std::runtime_error("entities are not read");
        const std::string trimmed = trim(text);
        if (!trimmed.empty()) {
            if (open_.empty()) throw std::runtime_error("text outside the root element");
            // Text split by child elements arrives in pieces, each trimmed before it is joined:
            // "<a> x <b/> y </a>" gives "xy".
            elements_[open_.back().index].text += trimmed;
        }
        pos_ = next == std::string_view::npos ? doc_.size() : next;
    }

    void readStartTag() {
        ++pos_;
        const std::string qualified = readName();
        // Attributes are gathered first because an xmlns declaration may follow other attributes
        // yet applies to the whole tag, including the tag's own prefix.
        std::map<std::string, std::string> rawAttributes;
        while (true) {
            skipSpace();
            if (pos_ >= doc_.size()) throw std::runtime_error("unterminated tag " + qualified);
            if (doc_[pos_] == '>' || startsWith("/>")) break;
            const std::string name = readName();
            skipSpace();
            if (!startsWith("=\"")) throw std::runtime_error("attribute " + name + " is not quoted");
            pos_ += 2;
            const auto close = doc_.find('"', pos_);
            if (close == std::string_view::npos) throw std::runtime_error("unterminated attribute " + name);
            rawAttributes[name] = std::string(doc_.substr(pos_, close - pos_));
            pos_ = close + 1;
        }
        const bool selfClosing = startsWith("/>");
        pos_ += selfClosing ? 2 : 1;

        // The index is the slot the element will take when it is pushed below. Copying the
        // parent's namespaces lets this tag add or override prefixes without changing them for its
        // siblings.
        OpenElement opened{elements_.size(),
                           open_.empty() ? decltype(OpenElement::namespaces){} : open_.back().namespaces};
        XmlElement element;
        for (const auto& [name, value] : rawAttributes) {
            if (name == "xmlns") {
                opened.namespaces[""] = value;
            } else if (name.starts_with("xmlns:")) {
                opened.namespaces[name.substr(6)] = value;
            } else {
                element.attributes[name] = value;
            }
        }
        // An element without a prefix also needs a declaration in scope: with no default namespace
        // the lookup fails and throws.
        const auto ns = opened.namespaces.find(prefixOf(qualified));
        if (ns == opened.namespaces.end()) throw std::runtime_error("undeclared prefix in " + qualified);
        element.ns = ns->second;
        element.path = (open_.empty() ? "" : elements_[open_.back().index].path + "/") + localName(qualified);
        elements_.push_back(std::move(element));
        // A self-closing element gets no end tag, so it never goes on the stack.
        if (!selfClosing) open_.push_back(std::move(opened));
    }

    void readEndTag() {
        pos_ += 2;
        const std::string qualified = readName();
        skipSpace();
        if (!startsWith(">")) throw std::runtime_error("malformed end tag " + qualified);
        ++pos_;
        if (open_.empty()) throw std::runtime_error("unexpected end tag " + qualified);
        const std::string& path = elements_[open_.back().index].path;
        // Compares local names, not prefixes. For a root path such as "assembly", rfind returns
        // npos, and adding 1 wraps to 0, so the whole path is compared.
        if (localName(qualified) != path.substr(path.rfind('/') + 1)) {
            throw std::runtime_error("end tag " + qualified + " does not close " + path);
        }
        open_.pop_back();
    }

    std::string_view doc_;
    std::size_t pos_ = 0;
    std::vector<XmlElement> elements_;
    std::vector<OpenElement> open_;
};

}  // namespace

std::vector<XmlElement> readXmlElements(std::string_view document) {
    return Reader(document).read();
}

}  // namespace velmarin::packaging_test
