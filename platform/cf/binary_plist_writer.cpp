/*
 * Encodes a tree of values as a binary property list in two passes. The first flattens the tree
 * into a numbered list of objects, with containers holding the numbers of their members and equal
 * strings sharing one object. The second writes the objects in that order and notes where each
 * begins, then appends the offset table and the trailer. Numbering has to finish first, because
 * the width of a reference depends on the total number of objects.
 */
#include <algorithm>
#include <bit>
#include <map>
#include <vector>

#include "platform/cf/plist.h"
#include "plist_formats.h"
#include "utf.h"

namespace platform::cf {

namespace {

// Smallest of 1, 2, 4 or 8 bytes that holds an unsigned value.
unsigned bytesFor(uint64_t value)
{
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFF)
        return 4;
    return 8;
}

void appendBigEndian(std::string& out, uint64_t value, unsigned size)
{
    // Counts down from the highest byte; testing before the decrement lets the unsigned index stop
    // at 0.
    for (unsigned i = size; i-- > 0;) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Non-negative values below 2^32 take 1, 2 or 4 unsigned bytes; all others
// 8 bytes in two's complement.
void appendInteger(std::string& out, int64_t value)
{
    const unsigned size = value < 0 ? 8 : bytesFor(static_cast<uint64_t>(value));
    // The low nibble holds the size as a power of two: 300 needs 2 bytes and becomes 11 01 2C,
    // while -1 becomes 13 followed by eight FF bytes.
    out += static_cast<char>(0x10 | std::countr_zero(size));
    appendBigEndian(out, static_cast<uint64_t>(value), size);
}

// A marker with its count in the low nibble, or 0xF and an integer object.
void appendMarker(std::string& out, uint8_t kind, uint64_t count)
{
    // 14 is the largest count that fits, since 0xF announces a separate integer. A count of 15 in
    // an array is written as AF 10 0F.
    if (count < 0x0F) {
        out += static_cast<char>(kind | count);
    } else {
        out += static_cast<char>(kind | 0x0F);
        appendInteger(out, static_cast<int64_t>(count));
    }
}

// Keeps pointers and views into the value being written, which therefore must stay unchanged until
// write() returns. The lists are not cleared, so each writer serves one call.
class BinaryWriter {
public:
    std::string write(const Value& top)
    {
        add(top);
        // The highest object number decides the width: 256 objects still fit 1-byte references,
        // 257 need 2. add() always creates at least one object, so the subtraction can't wrap.
        const unsigned refSize = bytesFor(objects_.size() - 1);
        std::string out(detail::kBinaryPlistMagic);
        std::vector<uint64_t> offsets;
        offsets.reserve(objects_.size());
        for (const Object& object : objects_) {
            offsets.push_back(out.size());
            encode(out, object, refSize);
        }
        const uint64_t tableOffset = out.size();
        // Objects are written in order, so the last offset is the largest.
        const unsigned offsetSize = bytesFor(offsets.back());
        for (const uint64_t offset : offsets) {
            appendBigEndian(out, offset, offsetSize);
        }
        // Six bytes here, two widths and three 8-byte numbers make up the 32-byte trailer.
        out.append(6, '\0');  // unused, sort version
        out += static_cast<char>(offsetSize);
        out += static_cast<char>(refSize);
        appendBigEndian(out, objects_.size(), 8);
        appendBigEndian(out, 0, 8);  // the top object is always the first
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    // A value to encode, or a string (a dict key or a string value,
    // written once however often it occurs).
    struct Object {
        // Null marks a string object, whose content is in text.
        const Value* value = nullptr;
        std::string_view text;
        // Object numbers of the members; for a dictionary, all keys and then all values.
        std::vector<uint64_t> refs;
    };

    uint64_t addString(std::string_view text)
    {
        // The size before the push is the number the new string will get. If the text is already
        // known, the existing number is returned instead.
        const auto [it, inserted] = strings_.try_emplace(text, objects_.size());
        if (inserted) {
            objects_.push_back(Object{nullptr, text, {}});
        }
        return it->second;
    }

    uint64_t add(const Value& value)
    {
        if (const std::string* text = value.asString()) {
            return addString(*text);
        }
        // The number is taken before any member is added, which puts a container ahead of its
        // members and the top value at 0.
        const uint64_t index = objects_.size();
        objects_.push_back(Object{&value, {}, {}});
        // Collected in a local because adding members can reallocate objects_ and would invalidate
        // a reference to this entry.
        std::vector<uint64_t> refs;
        if (const Array* array = value.asArray()) {
            for (const Value& item : *array) {
                refs.push_back(add(item));
            }
        } else if (const Dict* dict = value.asDict()) {
            // Two passes over the unchanged dictionary visit the entries in the same order, so the
            // n-th key matches the n-th value.
            for (const auto& entry : *dict) {
                refs.push_back(addString(entry.first));
            }
            for (const auto& entry : *dict) {
                refs.push_back(add(entry.second));
            }
        }
        objects_[index].refs = std::move(refs);
        return index;
    }

    static void encodeString(std::string& out, std::string_view text)
    {
        const bool ascii =
            std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            appendMarker(out, 0x50, text.size());
            out += text;
            return;
        }
        const std::u16string units = detail::utf8ToUtf16(text);
        // The count is in UTF-16 units, not bytes: "é" takes two bytes in UTF-8 but counts as 1
        // here, and a character outside the basic plane counts as 2.
        appendMarker(out, 0x60, units.size());
        for (const char16_t unit : units) {
            appendBigEndian(out, unit, 2);
        }
    }

    static void encode(std::string& out, const Object& object, unsigned refSize)
    {
        if (!object.value) {
            encodeString(out, object.text);
            return;
        }
        const Value& value = *object.value;
        switch (value.type()) {
        case Type::String:
            // Not reached, since add() stores strings without a value pointer.
            break;  // strings are Object::text
        case Type::Integer:
            appendInteger(out, *value.asInteger());
            break;
        case Type::Real:
            out += '\x23';
            appendBigEndian(out, std::bit_cast<uint64_t>(*value.asReal()), 8);
            break;
        case Type::Bool:
            out += *value.asBool() ? '\x09' : '\x08';
            break;
        case Type::Data: {
            const Data& data = *value.asData();
            appendMarker(out, 0x40, data.size());
            out.append(data.begin(), data.end());
            break;
        }
        case Type::Date:
            out += '\x33';
            appendBigEndian(out, std::bit_cast<uint64_t>(value.asDate()->seconds), 8);
            break;
        case Type::Array:
        case Type::Dict: {
            const bool isDict = value.is(Type::Dict);
            // refs holds a key and a value for each entry, while the marker counts entries: 6
            // references make a dictionary of 3.
            appendMarker(out, isDict ? 0xD0 : 0xA0, isDict ? object.refs.size() / 2 : object.refs.size());
            for (const uint64_t ref : object.refs) {
                appendBigEndian(out, ref, refSize);
            }
            break;
        }
        }
    }

    std::vector<Object> objects_;
    std::map<std::string_view, uint64_t> strings_;
};

}  // namespace

std::string writeBinaryPlist(const Value& value)
{
    return BinaryWriter().write(value);
}

}  // namespace platform::cf
