// XML documents walked by position, through pugixml.

#include "platform/cf/xml_tree.h"

#include <pugixml.hpp>

#include "file_io.h"

namespace platform::cf {

namespace {

// No line-end normalisation (CR LF stays in texts); white space between
// elements dropped, an element's whole white-space content kept. Without
// parse_doctype a DOCTYPE is skipped unread: no entity is ever defined or
// loaded, so only the predefined ones and character references expand.
constexpr unsigned kParseOptions =
    pugi::parse_minimal | pugi::parse_escapes | pugi::parse_cdata | pugi::parse_ws_pcdata_single;

pugi::xml_node nodeOf(void* node)
{
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node));
}

bool holdsText(pugi::xml_node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The parse options keep no other kind of node than elements and text, so
// every node of the tree is a child by position.
pugi::xml_node firstChildOf(pugi::xml_node node)
{
    return node.first_child();
}

pugi::xml_node nextSiblingOf(pugi::xml_node node)
{
    return node.next_sibling();
}

}  // namespace

struct XmlTree::Document {
    std::string bytes;  // parsed in place
    pugi::xml_document document;
};

bool XmlNode::isText() const
{
    return holdsText(nodeOf(node_));
}

XmlNode XmlNode::firstChild() const
{
    if (node_ == nullptr) {
        return {};
    }
    return XmlNode(firstChildOf(nodeOf(node_)).internal_object());
}

XmlNode XmlNode::nextSibling() const
{
    if (node_ == nullptr) {
        return {};
    }
    return XmlNode(nextSiblingOf(nodeOf(node_)).internal_object());
}

XmlNode XmlNode::child(size_t index) const
{
    pugi::xml_node child = firstChildOf(nodeOf(node_));
    for (; child && index > 0; --index) {
        child = nextSiblingOf(child);
    }
    return XmlNode(child.internal_object());
}

std::vector<XmlNode> XmlNode::children() const
{
    std::vector<XmlNode> out;
    for (pugi::xml_node child = firstChildOf(nodeOf(node_)); child; child = nextSiblingOf(child)) {
        out.push_back(XmlNode(child.internal_object()));
    }
    return out;
}

namespace {

// Calls piece(text) for each text descendant of top in document order,
// walked without recursion: nesting depth is the document's to choose.
template <class Piece>
void forEachText(pugi::xml_node top, Piece piece)
{
    if (holdsText(top)) {
        piece(std::string_view(top.value()));
        return;
    }
    pugi::xml_node node = top.first_child();
    while (node) {
        if (holdsText(node)) {
            piece(std::string_view(node.value()));
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling()) {
            node = node.parent();
        }
        if (node == top) {
            break;
        }
        node = node.next_sibling();
    }
}

}  // namespace

std::string XmlNode::text() const
{
    std::string out;
    forEachText(nodeOf(node_), [&](std::string_view piece) { out += piece; });
    return out;
}

std::string_view XmlNode::textView(std::string& storage) const
{
    std::string_view first;
    size_t pieces = 0;
    forEachText(nodeOf(node_), [&](std::string_view piece) {
        if (pieces++ == 0) {
            first = piece;
            return;
        }
        if (pieces == 2) {
            storage.assign(first);
        }
        storage += piece;
    });
    return pieces > 1 ? std::string_view(storage) : first;
}

XmlTree::XmlTree(std::unique_ptr<Document> document) : document_(std::move(document))
{}
XmlTree::XmlTree(XmlTree&&) noexcept = default;
XmlTree& XmlTree::operator=(XmlTree&&) noexcept = default;
XmlTree::~XmlTree() = default;

XmlNode XmlTree::root() const
{
    return XmlNode(document_->document.document_element().internal_object());
}

std::optional<XmlTree> parseXmlTree(std::string bytes)
{
    auto document = std::make_unique<XmlTree::Document>();
    document->bytes = std::move(bytes);
    const pugi::xml_parse_result result = document->document.load_buffer_inplace(
        document->bytes.data(), document->bytes.size(), kParseOptions, pugi::encoding_auto);
    if (!result || !document->document.document_element()) {
        return std::nullopt;
    }
    return XmlTree(std::move(document));
}

std::optional<XmlTree> readXmlTreeFile(const std::string& path, size_t maxBytes)
{
    detail::FileBytes file = detail::readWholeFile(path, maxBytes);
    if (file.status != detail::FileStatus::Ok) {
        return std::nullopt;
    }
    return parseXmlTree(std::move(file.bytes));
}

}  // namespace platform::cf
