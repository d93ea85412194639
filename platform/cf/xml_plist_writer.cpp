// XML property lists written in the usual tab-indented text.

#include <string>

#include "platform/cf/plist.h"
#include "plist_text.h"
#include "utf.h"

namespace platform::cf {

namespace {

// Builds an XML property list in memory as one growing string that starts with a fixed header.
// Writing walks the value tree recursively: a scalar becomes one element at its depth, while a
// filled array or dictionary becomes an opening line, its members one tab deeper, and a closing
// line. Only strings and dictionary keys pass through the escaping step. The end of the document
// is added last, as the text is moved out, so a writer serves for one document.
constexpr std::string_view kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                     "<plist version=\"1.0\">\n";

// Escapes markup characters; control characters become character
// references (a raw CR would not survive end-of-line normalisation), and
// ill-formed UTF-8 becomes U+FFFD so the file stays well-formed.
void appendEscaped(std::string& out, std::string_view text)
{
    for (const char c : detail::sanitizeUtf8(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            // Without the cast, bytes of multi-byte characters would be negative where char is
            // signed, count as below 0x20 and be written as references. A CR, 0x0D, is written as
            // reference number 13.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                out += "&#" + std::to_string(static_cast<int>(c)) + ";";
            } else {
                out += c;
            }
        }
    }
}

class XmlWriter {
public:
    // The text goes straight after the header, so the whole list is never copied.
    XmlWriter() : out_(kHeader) {}

    std::string finish()
    {
        out_ += "</plist>\n";
        // out_ is a member, so returning it without the move would copy the whole text.
        return std::move(out_);
    }

    // Each case dereferences the accessor that matches the type just tested. Containers call back
    // into this method, so stack use grows with the nesting of the value.
    void write(const Value& value, int depth)
    {
        switch (value.type()) {
        case Type::String:
            element(depth, "string", *value.asString(), true);
            break;
        case Type::Integer:
            element(depth, "integer", detail::formatInteger(*value.asInteger()), false);
            break;
        case Type::Real:
            element(depth, "real", detail::formatReal(*value.asReal()), false);
            break;
        case Type::Bool:
            line(depth, *value.asBool() ? "<true/>" : "<false/>");
            break;
        case Type::Data:
            element(depth, "data", detail::encodeBase64(*value.asData()), false);
            break;
        case Type::Date:
            element(depth, "date", detail::formatDate(*value.asDate()), false);
            break;
        case Type::Array:
            writeArray(*value.asArray(), depth);
            break;
        case Type::Dict:
            writeDict(*value.asDict(), depth);
            break;
        }
    }

private:
    void indent(int depth) { out_.append(static_cast<size_t>(depth), '\t'); }

    void line(int depth, std::string_view text)
    {
        indent(depth);
        out_ += text;
        out_ += '\n';
    }

    // The text touches both tags, because white space added inside a string element would become
    // part of the string. Pass false for escape only when the text cannot hold markup characters,
    // as with base64; name is written as given.
    void element(int depth, std::string_view name, std::string_view text, bool escape)
    {
        indent(depth);
        out_ += '<';
        out_ += name;
        out_ += '>';
        if (escape) {
            appendEscaped(out_, text);
        } else {
            out_ += text;
        }
        out_ += "</";
        out_ += name;
        out_ += ">\n";
    }

    void writeArray(const Array& array, int depth)
    {
        if (array.empty()) {
            line(depth, "<array/>");
            return;
        }
        line(depth, "<array>");
        for (const Value& item : array) {
            write(item, depth + 1);
        }
        line(depth, "</array>");
    }

    void writeDict(const Dict& dict, int depth)
    {
        if (dict.empty()) {
            line(depth, "<dict/>");
            return;
        }
        line(depth, "<dict>");
        // std::map keeps the keys in byte order, which is the order we write.
        for (const auto& [key, item] : dict) {
            // A key and its value are tied only by following each other, so both go at the same
            // depth with nothing between them.
            element(depth + 1, "key", key, true);
            write(item, depth + 1);
        }
        line(depth, "</dict>");
    }

    std::string out_;
};

}  // namespace

std::string writeXmlPlist(const Value& value)
{
    XmlWriter writer;
    writer.write(value, 0);
    return writer.finish();
}

}  // namespace platform::cf
