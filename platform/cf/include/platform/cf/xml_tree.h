#pragma once
// XML documents walked by position: a node's children are numbered in
// document order whatever their names, for files whose layout fixes where
// things are rather than what they are called.
//
// Children are elements and text (character data and CDATA). White space
// that stands between elements is layout and no child; white space that is
// an element's whole content is its text. Line ends are kept as stored (a
// CR LF stays CR LF), and the five predefined entities and character
// references are decoded; DOCTYPEs, comments and processing instructions
// are skipped.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::cf {

// A node of an XmlTree, valid while the tree lives. A default node is the
// absent node: it has no children and no text.
class XmlNode {
public:
    XmlNode() = default;

    explicit operator bool() const { return node_ != nullptr; }
    bool isText() const;

    XmlNode firstChild() const;
    XmlNode nextSibling() const;
    // The child at index (from 0), walked from the first; absent past the last.
    XmlNode child(size_t index) const;
    std::vector<XmlNode> children() const;

    // A text node's text; an element's text descendants joined in document
    // order (so "a&lt;b" and text split by child elements read whole).
    std::string text() const;
    // The same text without a copy where it is one piece of the tree (valid
    // while the tree lives); text made of several pieces is joined into
    // storage, which the view then shows.
    std::string_view textView(std::string& storage) const;

private:
    friend class XmlTree;
    explicit XmlNode(void* node) : node_(node) {}
    void* node_ = nullptr;
};

class XmlTree {
public:
    XmlTree(XmlTree&&) noexcept;
    XmlTree& operator=(XmlTree&&) noexcept;
    ~XmlTree();

    // The document element (the first, should there be several).
    XmlNode root() const;

private:
    friend std::optional<XmlTree> parseXmlTree(std::string bytes);
    struct Document;
    explicit XmlTree(std::unique_ptr<Document> document);
    std::unique_ptr<Document> document_;
};

// Parses a document (UTF-8, or UTF-16 with its byte-order mark); nullopt
// when it is not well-formed or has no element.
std::optional<XmlTree> parseXmlTree(std::string bytes);

// Reads and parses a file; nullopt when it is missing, unreadable, not a
// regular file, larger than maxBytes or not a well-formed document.
std::optional<XmlTree> readXmlTreeFile(const std::string& path, size_t maxBytes);

}  // namespace platform::cf
