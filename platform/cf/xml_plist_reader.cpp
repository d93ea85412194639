// XML property lists read through pugixml, without entity expansion and
// with nesting bounded.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <pugixml.hpp>

#include "plist_formats.h"
#include "plist_text.h"
#include "utf.h"

namespace platform::cf::detail {

namespace {

// Without parse_doctype the DOCTYPE, internal subset included, is skipped
// unread, and pugixml never loads external DTDs. References are left to
// decodeReferences() below, so that an unknown entity is an error rather
// than text, and &#0; does not cut a string short. White-space text is
// kept so that <string> </string> reads back as it was written.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_eol | pugi::parse_ws_pcdata;

// Keeps only white space that is an element's sole content, which leaves
// the indentation between elements (a good part of a large file's nodes)
// out of the tree.
constexpr unsigned kLeanParseOptions = pugi::parse_cdata | pugi::parse_eol | pugi::parse_ws_pcdata_single;

// The lean options read the same text unless white space stands beside a
// CDATA section, a comment or a processing instruction inside an element.
// A file in a single-byte encoding with none of these (an XML declaration
// at the very start aside) is safe; anything else takes the full options.
bool leanParseIsSafe(std::string_view bytes)
{
    if (bytes.find('\0') != std::string_view::npos) {
        return false;  // UTF-16 or UTF-32: the markup is not found byte by byte
    }
    const size_t declarationAt = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // Each of them opens with "<?" or "<!"; those marks are far rarer than '<'.
    const auto noneOpenWith = [&](char mark) {
        for (size_t at = bytes.find(mark, 1); at != std::string_view::npos; at = bytes.find(mark, at + 1)) {
            if (bytes[at - 1] != '<') {
                continue;
            }
            const std::string_view next = bytes.substr(at, 2);
            if (mark == '?' ? at - 1 != declarationAt : next == "!-" || next == "![") {
                return false;
            }
        }
        return true;
    };
    return noneOpenWith('?') && noneOpenWith('!');
}

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Appends text with the five predefined entities and character references
// decoded; false on any other reference or a bare '&'.
bool decodeReferences(std::string_view raw, std::string& out)
{
    constexpr struct {
        std::string_view name;
        char c;
    } kEntities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    while (!raw.empty()) {
        const size_t amp = raw.find('&');
        out += raw.substr(0, amp);
        if (amp == std::string_view::npos) {
            return true;
        }
        raw.remove_prefix(amp + 1);
        const size_t semicolon = raw.find(';');
        if (semicolon == std::string_view::npos) {
            return false;
        }
        std::string_view name = raw.substr(0, semicolon);
        raw.remove_prefix(semicolon + 1);
        if (!name.starts_with('#')) {
            const auto* entity =
                std::find_if(std::begin(kEntities), std::end(kEntities), [&](const auto& e) { return e.name == name; });
            if (entity == std::end(kEntities)) {
                return false;
            }
            out += entity->c;
            continue;
        }
        name.remove_prefix(1);
        const bool hex = name.starts_with('x');
        if (hex) {
            name.remove_prefix(1);
        }
        uint32_t cp = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), cp, hex ? 16 : 10);
        if (name.empty() || !std::isxdigit(static_cast<unsigned char>(name.front())) || ec != std::errc{} ||
            end != name.data() + name.size() || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        appendUtf8(out, cp);
    }
    return true;
}

bool isText(pugi::xml_node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The text of a scalar element; nullopt when it holds elements or a bad
// reference.
std::optional<std::string> textOf(pugi::xml_node node)
{
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            return std::nullopt;
        }
        if (child.type() == pugi::node_cdata) {
            text += child.value();
        } else if (child.type() == pugi::node_pcdata && !decodeReferences(child.value(), text)) {
            return std::nullopt;
        }
    }
    return text;
}

// Hands each element child of a container to each, in order, walking the
// children in place; false when the container holds other text than white
// space or each answers false.
template <class Each>
bool forEachElement(pugi::xml_node node, Each each)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            if (!each(child)) {
                return false;
            }
        } else if (isText(child) && !isBlank(child.value())) {
            return false;
        }
    }
    return true;
}

// The one element child of a container; nullopt for none, more, or other
// text than white space.
std::optional<pugi::xml_node> onlyElementOf(pugi::xml_node node)
{
    std::optional<pugi::xml_node> only;
    const bool one = forEachElement(node, [&](pugi::xml_node element) {
        const bool first = !only;
        only = element;
        return first;
    });
    return one ? only : std::nullopt;
}

bool named(pugi::xml_node node, std::string_view name)
{
    return node.name() == name;
}

std::optional<Value> readValue(pugi::xml_node node, int depth);

std::optional<Value> readArray(pugi::xml_node node, int depth)
{
    Array array;
    const bool read = forEachElement(node, [&](pugi::xml_node element) {
        auto item = readValue(element, depth + 1);
        if (!item) {
            return false;
        }
        array.push_back(std::move(*item));
        return true;
    });
    if (!read) {
        return std::nullopt;
    }
    return std::optional<Value>(std::in_place, std::move(array));
}

std::optional<Value> readDict(pugi::xml_node node, int depth)
{
    Dict dict;
    std::optional<std::string> key;  // read, its value not yet
    const bool read = forEachElement(node, [&](pugi::xml_node element) {
        if (!key) {
            key = named(element, "key") ? textOf(element) : std::nullopt;
            return key && isValidUtf8(*key);
        }
        auto item = readValue(element, depth + 1);
        if (!item) {
            return false;
        }
        dict.insert_or_assign(std::move(*key), std::move(*item));  // the last of equal keys wins
        key.reset();
        return true;
    });
    if (!read || key) {
        return std::nullopt;
    }
    return std::optional<Value>(std::in_place, std::move(dict));
}

std::optional<Value> readScalar(pugi::xml_node node, std::string_view name)
{
    auto text = textOf(node);
    if (!text) {
        return std::nullopt;
    }
    if (name == "string") {
        if (!isValidUtf8(*text)) {
            return std::nullopt;
        }
        return std::optional<Value>(std::in_place, std::move(*text));
    }
    if (name == "true" || name == "false") {
        if (!text->empty()) {
            return std::nullopt;
        }
        return Value(name == "true");
    }
    if (name == "data") {
        auto data = decodeBase64(*text);
        return data ? std::optional<Value>(std::move(*data)) : std::nullopt;
    }
    const std::string_view content = trimmed(*text);
    if (name == "integer") {
        const auto integer = parseInteger(content);
        return integer ? std::optional<Value>(*integer) : std::nullopt;
    }
    if (name == "real") {
        const auto real = parseReal(content);
        return real ? std::optional<Value>(*real) : std::nullopt;
    }
    if (name == "date") {
        const auto date = parseDate(content);
        return date ? std::optional<Value>(*date) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<Value> readValue(pugi::xml_node node, int depth)
{
    if (depth > kMaxPlistDepth) {
        return std::nullopt;
    }
    const std::string_view name = node.name();
    if (name == "dict") {
        return readDict(node, depth);
    }
    if (name == "array") {
        return readArray(node, depth);
    }
    return readScalar(node, name);
}

}  // namespace

std::optional<Value> parseXmlPlist(std::string_view bytes)
{
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size(), leanParseIsSafe(bytes) ? kLeanParseOptions : kParseOptions,
                              pugi::encoding_auto)) {
        return std::nullopt;
    }
    const auto top = onlyElementOf(document);
    if (!top || !named(*top, "plist")) {
        return std::nullopt;
    }
    const auto value = onlyElementOf(*top);
    if (!value) {
        return std::nullopt;
    }
    return readValue(*value, 1);
}

}  // namespace platform::cf::detail
