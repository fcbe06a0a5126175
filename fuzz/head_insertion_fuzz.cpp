// The head insertion point for any document: the input is the document.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "shell/head_insertion.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velmarin::fuzz::require;
    constexpr std::string_view kMarkup = "<script src=\"/x.js\"></script>";
    std::string_view document(reinterpret_cast<const char*>(data), size);

    std::size_t at = velmarin::shell::headInsertionPoint(document);
    require(at <= document.size(), "the insertion point lies within the document");

    std::string inserted = velmarin::shell::insertAtHeadStart(document, kMarkup);
    require(inserted.size() == document.size() + kMarkup.size(), "insertion adds exactly the markup");
    require(std::string_view(inserted).substr(0, at) == document.substr(0, at) &&
                std::string_view(inserted).substr(at, kMarkup.size()) == kMarkup &&
                std::string_view(inserted).substr(at + kMarkup.size()) == document.substr(at),
            "the markup goes in at the insertion point and the document is otherwise unchanged");

    // Inserting once more finds the head of the document already changed:
    // the new point is no later than the markup inserted before.
    require(velmarin::shell::headInsertionPoint(inserted) <= at + kMarkup.size(),
            "a second insertion lands no later than after the first");
    return 0;
}
