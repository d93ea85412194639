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

// Elements and text; the parser keeps no other kind, but a document node's
// own children may include a declaration.
bool isChild(pugi::xml_node node)
{
    return node.type() == pugi::node_element || holdsText(node);
}

pugi::xml_node firstChildOf(pugi::xml_node node)
{
    pugi::xml_node child = node.first_child();
    while (child && !isChild(child)) {
        child = child.next_sibling();
    }
    return child;
}

pugi::xml_node nextSiblingOf(pugi::xml_node node)
{
    pugi::xml_node next = node.next_sibling();
    while (next && !isChild(next)) {
        next = next.next_sibling();
    }
    return next;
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
    return XmlNode(firstChildOf(nodeOf(node_)).internal_object());
}

XmlNode XmlNode::nextSibling() const
{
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

std::string XmlNode::text() const
{
    const pugi::xml_node top = nodeOf(node_);
    if (holdsText(top)) {
        return top.value();
    }
    // Walked without recursion: nesting depth is the document's to choose.
    std::string out;
    pugi::xml_node node = top.first_child();
    while (node) {
        if (holdsText(node)) {
            out += node.value();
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
    return out;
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
