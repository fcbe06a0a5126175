#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmarin::packaging_test {

// One element of a small XML document, flattened: where it sits, which
// namespace it is in (after xmlns inheritance), its attributes and its text.
struct XmlElement {
    std::string path;  // local names from the root, e.g. "assembly/dependency"
    std::string ns;
    std::map<std::string, std::string> attributes;  // xmlns declarations left out
    std::string text;                               // character data, trimmed
};

// Reads the elements of a well-formed document in document order. Enough for
// an application manifest: declarations, comments, elements with quoted
// attributes, default and prefixed namespaces, and text without entities.
// Throws std::runtime_error on anything it cannot read.
std::vector<XmlElement> readXmlElements(std::string_view document);

}  // namespace velmarin::packaging_test
