/*
 * Decodes a binary property list into a tree of values, or gives nothing at all if any part is
 * malformed. The trailer at the end of the input is checked first and locates the offset table,
 * which maps object numbers to positions. Decoding then starts at the top object and recurses:
 * object() resolves a number through the table, objectAt() picks a decoder by marker, and
 * containers call object() again for their members. Nesting depth, a record of the objects being
 * decoded and a memory budget bound that recursion.
 */
#include <bit>
#include <cstring>
#include <vector>

#include "plist_formats.h"
#include "utf.h"

namespace platform::cf::detail {

namespace {

constexpr size_t kTrailerSize = 32;

// Shared objects are copied into every place that refers to them, so a
// small file could otherwise unfold into an enormous tree. The memory the
// values take (container slots, text and data bytes) is charged against
// this budget before it is allocated.
constexpr uint64_t kBaseBudget = uint64_t{32} << 20;
// Lets the limit grow with the input: a 1,000-byte file may use 32 MiB plus 16,000 bytes.
constexpr uint64_t kBudgetPerInputByte = 16;
constexpr uint64_t kDictEntryCost = sizeof(Dict::value_type) + 4 * sizeof(void*);  // with the tree node

// Holds a view of the input, which has to outlive the reader.
class BinaryReader {
public:
    explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}

    std::optional<Value> read()
    {
        // The extra byte leaves room for at least one object. This also keeps the trailer position
        // below from going negative.
        if (bytes_.size() < kBinaryPlistMagic.size() + kTrailerSize + 1 ||
            bytes_.substr(0, kBinaryPlistMagic.size()) != kBinaryPlistMagic) {
            return std::nullopt;
        }
        // The trailer ends in two one-byte widths at 6 and 7 and three eight-byte numbers at 8, 16
        // and 24, which fill its 32 bytes.
        const size_t trailer = bytes_.size() - kTrailerSize;
        offsetSize_ = byteAt(trailer + 6);
        refSize_ = byteAt(trailer + 7);
        const uint64_t count = bigEndian(trailer + 8, 8);
        const uint64_t top = bigEndian(trailer + 16, 8);
        const uint64_t tableOffset = bigEndian(trailer + 24, 8);
        // The later lookups rely on these checks. The object area must not be empty, and the whole
        // table has to fit before the trailer; dividing the space instead of multiplying the count
        // avoids overflow. With 10 bytes of table space and 2-byte offsets, at most 5 objects are
        // accepted.
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || count == 0 || top >= count ||
            tableOffset <= kBinaryPlistMagic.size() || tableOffset > trailer ||
            count > (trailer - tableOffset) / offsetSize_) {
            return std::nullopt;
        }
        // Also marks the end of the object area: every later bounds check stops here, so no object
        // can read into the table or trailer.
        tableOffset_ = static_cast<size_t>(tableOffset);
        onPath_.assign(static_cast<size_t>(count), false);
        budget_ = kBaseBudget + bytes_.size() * kBudgetPerInputByte;
        return object(top, 0);
    }

private:
    uint8_t byteAt(size_t pos) const { return static_cast<uint8_t>(bytes_[pos]); }

    // The caller has checked that pos + size lies inside the input.
    uint64_t bigEndian(size_t pos, size_t size) const
    {
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i) {
            value = (value << 8) | byteAt(pos + i);
        }
        return value;
    }

    // Room for n more bytes at pos inside the object area.
    bool fits(size_t pos, uint64_t n) const { return pos <= tableOffset_ && n <= tableOffset_ - pos; }

    bool spend(uint64_t count, uint64_t unitCost)
    {
        // Compares by division because count comes from the file and count * unitCost could wrap.
        // A refused charge leaves the budget as it was.
        if (count > budget_ / unitCost) {
            return false;
        }
        budget_ -= count * unitCost;
        return true;
    }

    // A count stored in the marker's low nibble, or after it as an integer
    // object when the nibble is 0xF. Advances pos past the marker and count.
    std::optional<uint64_t> count(size_t& pos)
    {
        // For example, the bytes 5F 11 01 2C start an ASCII string of 300: nibble 0xF, then an
        // integer marker for 2 bytes, then 0x012C. pos ends up on the first character.
        const unsigned nibble = byteAt(pos) & 0x0F;
        ++pos;
        if (nibble != 0x0F) {
            return nibble;
        }
        if (!fits(pos, 1)) {
            return std::nullopt;
        }
        const uint8_t marker = byteAt(pos);
        const size_t size = size_t{1} << (marker & 0x0F);
        // Only integer markers of 1, 2, 4 or 8 bytes are accepted as a count.
        if ((marker & 0xF0) != 0x10 || size > 8 || !fits(pos + 1, size)) {
            return std::nullopt;
        }
        const uint64_t value = bigEndian(pos + 1, size);
        // Eight-byte integers are signed in this format, so the top bit would mean a negative
        // count.
        if (size == 8 && value > static_cast<uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        pos += 1 + size;
        return value;
    }

    std::optional<Value> integer(size_t pos, unsigned nibble)
    {
        // The nibble is the power of two of the size, so 4 means 16 bytes, the largest accepted.
        if (nibble > 4) {
            return std::nullopt;
        }
        const size_t size = size_t{1} << nibble;
        if (!fits(pos, size)) {
            return std::nullopt;
        }
        if (size == 16) {
            // Only values that fit 64 bits: the high half must extend the sign of the low half.
            const uint64_t high = bigEndian(pos, 8);
            const uint64_t low = bigEndian(pos + 8, 8);
            const uint64_t extension = (low >> 63) ? ~uint64_t{0} : 0;
            if (high != extension) {
                return std::nullopt;
            }
            return Value(static_cast<int64_t>(low));
        }
        // 1, 2 and 4 bytes are unsigned, 8 bytes two's complement.
        return Value(static_cast<int64_t>(bigEndian(pos, size)));
    }

    std::optional<double> real(size_t pos, unsigned nibble)
    {
        if (nibble == 2 && fits(pos, 4)) {
            return static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(bigEndian(pos, 4))));
        }
        if (nibble == 3 && fits(pos, 8)) {
            return std::bit_cast<double>(bigEndian(pos, 8));
        }
        return std::nullopt;
    }

    std::optional<Value> string(size_t pos, bool utf16)
    {
        const auto length = count(pos);
        const uint64_t unit = utf16 ? 2 : 1;
        // count() has already moved pos past the marker, so the space is measured from the first
        // character. It is checked in units, which keeps length * unit from overflowing below.
        if (!length || *length > (tableOffset_ - pos) / unit || !spend(*length, unit)) {
            return std::nullopt;
        }
        const std::string_view raw = bytes_.substr(pos, static_cast<size_t>(*length * unit));
        if (!utf16) {
            for (const char c : raw) {
                // Strings of this kind are ASCII by definition; a higher byte rejects the whole
                // file instead of being guessed at.
                if (static_cast<unsigned char>(c) >= 0x80) {
                    return std::nullopt;
                }
            }
            return Value(raw);
        }
        std::u16string units(static_cast<size_t>(*length), u'\0');
        for (size_t i = 0; i < units.size(); ++i) {
            units[i] = static_cast<char16_t>(bigEndian(pos + 2 * i, 2));
        }
        auto text = utf16ToUtf8(units);
        // Text that can't be converted to UTF-8 fails the string, and with it the file.
        return text ? std::optional<Value>(std::move(*text)) : std::nullopt;
    }

    std::optional<Value> data(size_t pos)
    {
        const auto length = count(pos);
        if (!length || !fits(pos, *length) || !spend(*length, 1)) {
            return std::nullopt;
        }
        const auto* first = reinterpret_cast<const uint8_t*>(bytes_.data() + pos);
        return Value(Data(first, first + *length));
    }

    // The index-th object reference of a container whose references start at pos.
    uint64_t ref(size_t pos, uint64_t index) const
    {
        return bigEndian(pos + static_cast<size_t>(index) * refSize_, refSize_);
    }

    std::optional<Value> array(size_t pos, int depth)
    {
        const auto length = count(pos);
        // Both the references in the file and the slots in memory have to be affordable before
        // reserve() runs, so a made-up length can't trigger a huge allocation.
        if (!length || *length > (tableOffset_ - pos) / refSize_ || !spend(*length, sizeof(Value))) {
            return std::nullopt;
        }
        Array items;
        items.reserve(static_cast<size_t>(*length));
        for (uint64_t i = 0; i < *length; ++i) {
            auto item = object(ref(pos, i), depth + 1);
            if (!item) {
                return std::nullopt;
            }
            items.push_back(std::move(*item));
        }
        return std::optional<Value>(std::in_place, std::move(items));
    }

    std::optional<Value> dict(size_t pos, int depth)
    {
        const auto length = count(pos);
        // Each entry needs two references, one for the key and one for the value, hence the extra
        // division by 2.
        if (!length || *length > (tableOffset_ - pos) / refSize_ / 2 || !spend(*length, kDictEntryCost)) {
            return std::nullopt;
        }
        Dict entries;
        for (uint64_t i = 0; i < *length; ++i) {
            auto key = object(ref(pos, i), depth + 1);
            // All key references come first, then all values in the same order. In a dictionary of
            // 3, the key at reference 1 belongs to the value at reference 4.
            auto item = object(ref(pos, *length + i), depth + 1);
            if (!key || !key->is(Type::String) || !item) {
                return std::nullopt;
            }
            entries.insert_or_assign(*key->asString(), std::move(*item));  // the last of equal keys wins
        }
        return std::optional<Value>(std::in_place, std::move(entries));
    }

    std::optional<Value> object(uint64_t index, int depth)
    {
        // The size check also covers references from containers, which are not checked when they
        // are read.
        if (depth > kMaxPlistDepth || index >= onPath_.size() || onPath_[index]) {
            return std::nullopt;  // too deep, a bad reference, or an object inside itself
        }
        const uint64_t offset = bigEndian(tableOffset_ + static_cast<size_t>(index) * offsetSize_, offsetSize_);
        if (offset < kBinaryPlistMagic.size() || offset >= tableOffset_) {
            return std::nullopt;
        }
        // Marked only while the object is being decoded. Two members of an array may thus share
        // one object, but a container that reaches itself through its members is refused.
        onPath_[index] = true;
        auto value = objectAt(static_cast<size_t>(offset), depth);
        onPath_[index] = false;
        return value;
    }

    // Decoders that read a count get the position of the marker, since count() takes the nibble
    // from there; integer() and real() get the position after it.
    std::optional<Value> objectAt(size_t pos, int depth)
    {
        const uint8_t marker = byteAt(pos);
        const unsigned nibble = marker & 0x0F;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09) {
                return Value(marker == 0x09);
            }
            return std::nullopt;
        case 0x1:
            return integer(pos + 1, nibble);
        case 0x2:
            if (const auto value = real(pos + 1, nibble)) {
                return Value(*value);
            }
            return std::nullopt;
        case 0x3:
            // real() would also accept a 4-byte float for marker 0x32, so the marker is tested
            // too: dates are 8-byte doubles only.
            if (const auto value = real(pos + 1, nibble); marker == 0x33 && value) {
                return Value(Date{*value});
            }
            return std::nullopt;
        case 0x4:
            return data(pos);
        case 0x5:
            return string(pos, false);
        case 0x6:
            return string(pos, true);
        case 0xA:
            return array(pos, depth);
        case 0xD:
            return dict(pos, depth);
        default:
            return std::nullopt;  // null, UIDs, sets and unknown markers have no value here
        }
    }

    std::string_view bytes_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    size_t tableOffset_ = 0;
    // One flag per object number; its size doubles as the object count.
    std::vector<bool> onPath_;
    uint64_t budget_ = 0;
};

}  // namespace

std::optional<Value> parseBinaryPlist(std::string_view bytes)
{
    return BinaryReader(bytes).read();
}

}  // namespace platform::cf::detail
