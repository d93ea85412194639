// CFF program tables: INDEX and DICT parsing with every position checked,
// the charset and the FDArray repair.

#include "filter/embfonts/cff_tables.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace embfonts {
namespace {

// One INDEX: where its data starts and its element offsets (absolute,
// count + 1 of them); end is the byte after it.
struct Index {
    // Position of the INDEX's count field. SetFDSelect copies everything before this byte
    // unchanged and replaces the bytes from start to end.
    size_t start = 0;
    size_t end = 0;
    std::vector<size_t> offsets;
    // Element i spans offsets[i] to offsets[i + 1], so there is one more offset than there are
    // elements. An empty INDEX keeps no offsets at all, hence the guard against 0 - 1 wrapping
    // round.
    size_t count() const { return offsets.empty() ? 0 : offsets.size() - 1; }
};

std::optional<Index> readIndex(std::span<const uint8_t> p, size_t pos)
{
    if (pos + 2 > p.size())
        return std::nullopt;
    Index index;
    index.start = pos;
    const size_t count = (size_t{p[pos]} << 8) | p[pos + 1];
    // An empty INDEX is just its two count bytes, with no offSize and no offset table, so the next
    // structure starts at pos + 2.
    if (count == 0) {
        index.end = pos + 2;
        return index;
    }
    if (pos + 3 > p.size())
        return std::nullopt;
    const size_t offSize = p[pos + 2];
    if (offSize < 1 || offSize > 4)
        return std::nullopt;
    const size_t table = pos + 3;
    // Dividing nothing and subtracting from p.size() is sound here because the check above proved
    // table <= p.size().
    if ((count + 1) * offSize > p.size() - table)
        return std::nullopt;
    // With pos 10, count 2 and offSize 1 the table is bytes 13 to 15, dataBase is 15, and a stored
    // offset of 1 gives byte 16, the first after the table.
    const size_t dataBase = table + (count + 1) * offSize - 1;  // offsets count from 1
    // Starting at 1 rejects a stored offset of 0, which would point into the offset table itself.
    size_t last = 1;
    for (size_t i = 0; i <= count; ++i) {
        size_t off = 0;
        for (size_t k = 0; k < offSize; ++k)
            off = (off << 8) | p[table + i * offSize + k];
        // Offsets may repeat (an empty element) but not decrease, so the differences callers take
        // between neighbours cannot wrap. An offset equal to the program's size is allowed, since
        // the last one marks the end of the data.
        if (off < last || dataBase + off > p.size())
            return std::nullopt;
        last = off;
        index.offsets.push_back(dataBase + off);
    }
    index.end = index.offsets.back();
    return index;
}

struct DictEntry {
    int op = 0;                    // 0..21, or 1200 + second byte
    std::vector<double> operands;  // in order
    std::vector<size_t> starts;    // first byte of each operand
};

// Parses DICT data; nullopt on a reserved byte or an operand past the end.
std::optional<std::vector<DictEntry>> readDict(std::span<const uint8_t> data)
{
    std::vector<DictEntry> out;
    DictEntry cur;
    const uint8_t* base = data.data();
    const uint8_t* end = base + data.size();
    // Operands come before their operator in a DICT, so they gather in cur until a byte of 0 to 21
    // closes the entry. Operands left over at the end without an operator are dropped.
    for (const uint8_t* p = base; p < end;) {
        const uint8_t b = *p;
        if (b <= 21) {
            cur.op = b;
            ++p;
            // Byte 12 is an escape: the operator is in the byte after it. 12 36 becomes 1236,
            // which cannot collide with the one-byte operators.
            if (b == 12) {
                if (p >= end)
                    return std::nullopt;
                cur.op = 1200 + *p++;
            }
            out.push_back(std::move(cur));
            // A moved-from entry has unspecified contents, so it is reset before it collects the
            // next operator's operands.
            cur = {};
            continue;
        }
        double v = 0;
        size_t len = 0;
        if (!MakeValue(p, end, &v, &len))
            return std::nullopt;
        cur.operands.push_back(v);
        // The start is kept so that SetFDSelect can copy an operand's original bytes and
        // GetCharsets can look at its encoding, neither of which the decoded value allows.
        cur.starts.push_back(static_cast<size_t>(p - base));
        p += len;
    }
    return out;
}

bool offsetIn(double v, size_t size)
{
    // A DICT operand may be negative or a real number such as 12.5. Passing this test makes the
    // cast to uint32_t that follows in the callers exact.
    return v >= 0 && v < static_cast<double>(size) && v == std::floor(v);
}

std::vector<uint8_t> fiveByte(uint32_t v)
{
    // Prefix 29 and four big-endian bytes: 1000 becomes 29 0 0 3 232. The length does not depend
    // on the value, which lets SetFDSelect fix its layout before it knows the offsets.
    return {29, static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

void appendOp(std::vector<uint8_t>& out, int op)
{
    // The reverse of readDict's numbering: 1237 is written as 12 37, 15 as the single byte 15.
    if (op >= 1200) {
        out.push_back(12);
        out.push_back(static_cast<uint8_t>(op - 1200));
    } else {
        out.push_back(static_cast<uint8_t>(op));
    }
}

bool readCharset(std::span<const uint8_t> p, CFFTables& t, size_t glyphs)
{
    // Glyph 0 has no entry in a charset, so charset[i] belongs to glyph i + 1 and the table is one
    // shorter than the glyph count.
    const size_t want = glyphs > 0 ? glyphs - 1 : 0;
    size_t pos = t.charsetOffset;
    if (pos >= p.size())
        return false;
    const uint8_t format = p[pos++];
    // Reads without a bounds check of its own; each use below comes after a test that the two
    // bytes exist.
    auto u16 = [&](size_t at) { return static_cast<uint16_t>((p[at] << 8) | p[at + 1]); };
    if (format == 0) {
        // Format 0 is a plain array with two bytes for each glyph after glyph 0.
        if (want * 2 > p.size() - pos)
            return false;
        for (size_t i = 0; i < want; ++i)
            t.charset.push_back(u16(pos + 2 * i));
        return true;
    }
    if (format == 1 || format == 2) {
        // Formats 1 and 2 store ranges and differ just in the width of the "left" count, one byte
        // or two.
        const size_t nLeftSize = format == 1 ? 1 : 2;
        while (t.charset.size() < want) {
            if (pos + 2 + nLeftSize > p.size())
                return false;
            const uint32_t first = u16(pos);
            const uint32_t left = format == 1 ? p[pos + 2] : u16(pos + 2);
            pos += 2 + nLeftSize;
            // A range covers left + 1 glyphs: first 10 with left 3 gives 10, 11, 12, 13. Each
            // range therefore adds at least one entry, which ends the outer loop, and a range
            // reaching past the last glyph is cut off at want.
            for (uint32_t k = 0; k <= left && t.charset.size() < want; ++k)
                t.charset.push_back(static_cast<uint16_t>(first + k));
        }
        return true;
    }
    return true;  // another format: the charset stays empty
}

}  // namespace

bool MakeValue(const uint8_t* p, const uint8_t* end, double* value, size_t* length)
{
    if (p >= end)
        return false;
    const int b0 = *p;
    const auto avail = static_cast<size_t>(end - p);
    // One byte covers -107 to 107, with 139 standing for 0.
    if (b0 >= 32 && b0 <= 246) {
        *value = b0 - 139;
        *length = 1;
    } else if (b0 >= 247 && b0 <= 254) {
        // Two bytes: 247 to 250 lead the positive values 108 to 1131, 251 to 254 the negative
        // ones. 248 27 gives 1 * 256 + 27 + 108 = 391.
        if (avail < 2)
            return false;
        *value = b0 <= 250 ? (b0 - 247) * 256 + p[1] + 108 : -(b0 - 251) * 256 - p[1] - 108;
        *length = 2;
    } else if (b0 == 28) {
        // The cast to int16_t restores the sign: 28 255 0 is 0xFF00, which is -256.
        if (avail < 3)
            return false;
        *value = static_cast<int16_t>((p[1] << 8) | p[2]);
        *length = 3;
    } else if (b0 == 29) {
        if (avail < 5)
            return false;
        *value = static_cast<int32_t>((uint32_t{p[1]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 8) | p[4]);
        *length = 5;
    } else if (b0 == 30) {
        // Indexed by nibble: 10 is the point, 11 and 12 the exponent signs, 14 the minus. 13 is
        // reserved and adds nothing; 15 ends the number.
        static const char* const kNibbles[] = {"0", "1", "2", "3", "4",  "5", "6", "7",
                                               "8", "9", ".", "E", "E-", "",  "-", ""};
        std::string text;
        size_t i = 1;
        for (int nibbles = 0;; ++i) {
            // The nibble cap bounds the text of a number that lacks its end nibble, even when
            // plenty of bytes follow.
            if (i >= avail || nibbles >= 64)
                return false;
            // High nibble first: 30 0x1A 0x5F reads as "1", ".", "5", end, so the value is 1.5.
            // The loop stops with i at 2, and i + 1 gives the length of 3 with the prefix counted.
            const int hi = p[i] >> 4, lo = p[i] & 15;
            nibbles += 2;
            text += kNibbles[hi];
            if (hi == 15)
                break;
            text += kNibbles[lo];
            if (lo == 15)
                break;
        }
        *value = text.empty() ? 0 : std::strtod(text.c_str(), nullptr);
        *length = i + 1;
    } else {
        // The operator bytes 0 to 21 and the reserved bytes 22 to 27, 31 and 255 are no operands.
        // Neither output is written on failure.
        return false;
    }
    return true;
}

std::vector<uint8_t> OperandEncoding(double value)
{
    // The range test comes before the cast because converting a double outside int32_t is
    // undefined.
    if (value == std::floor(value) && value >= -2147483648.0 && value <= 2147483647.0) {
        const auto v = static_cast<int32_t>(value);
        if (v >= -107 && v <= 107)
            return {static_cast<uint8_t>(v + 139)};
        // The inverse of MakeValue's two-byte form: for 391, v - 108 is 283, giving 248 and 27.
        // The negative branch mirrors it, so -391 gives 252 and 27.
        if (v >= 108 && v <= 1131)
            return {static_cast<uint8_t>(((v - 108) >> 8) + 247), static_cast<uint8_t>((v - 108) & 0xFF)};
        if (v >= -1131 && v <= -108)
            return {static_cast<uint8_t>(((-v - 108) >> 8) + 251), static_cast<uint8_t>((-v - 108) & 0xFF)};
        if (v >= -32768 && v <= 32767)
            return {28, static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>(v & 0xFF)};
        return fiveByte(static_cast<uint32_t>(v));
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    std::vector<int> nibbles;
    for (const char* c = text; *c != 0; ++c) {
        if (*c >= '0' && *c <= '9')
            nibbles.push_back(*c - '0');
        else if (*c == '.')
            nibbles.push_back(10);
        else if (*c == '-')
            nibbles.push_back(14);
        else if (*c == 'e' || *c == 'E') {
            // "e-" is one nibble, so the minus is consumed here; otherwise the next pass would add
            // a second one as nibble 14. A plus has no nibble and is skipped.
            if (c[1] == '-') {
                nibbles.push_back(12);
                ++c;
            } else {
                nibbles.push_back(11);
                if (c[1] == '+')
                    ++c;
            }
        }
    }
    nibbles.push_back(15);
    // Nibbles are packed in pairs, so an odd count gets a second end marker: 0.25 is 0, 10, 2, 5,
    // 15 and becomes 30 0x0A 0x25 0xFF.
    if (nibbles.size() % 2 != 0)
        nibbles.push_back(15);
    std::vector<uint8_t> out{30};
    for (size_t i = 0; i < nibbles.size(); i += 2)
        out.push_back(static_cast<uint8_t>((nibbles[i] << 4) | nibbles[i + 1]));
    return out;
}

bool GetCharsets(std::span<const uint8_t> p, CFFTables& t)
{
    // Earlier contents are discarded first. After a false return the tables may be partly filled.
    t = {};
    // Byte 2 is the header's size, and the Name INDEX starts right after the header.
    if (p.size() < 4 || p[2] < 4 || p[2] > p.size())
        return false;
    const auto names = readIndex(p, p[2]);
    if (!names || names->count() == 0)
        return false;
    // The Name, Top DICT and String INDEXes follow each other without any pointer between them, so
    // each is found from the end of the one before.
    const auto tops = readIndex(p, names->end);
    if (!tops || tops->count() == 0)
        return false;
    const std::span<const uint8_t> top = p.subspan(tops->offsets[0], tops->offsets[1] - tops->offsets[0]);
    const auto dict = readDict(top);
    if (!dict)
        return false;
    for (const DictEntry& e : *dict) {
        // Keeps the raw encoded bytes, not the decoded number; a later match overwrites an earlier
        // one. SetFDSelect counts on from these bytes.
        for (size_t i = 0; i < e.operands.size(); ++i)
            if (top[e.starts[i]] == 248 && e.starts[i] + 1 < top.size())
                t.lastSIDOperand = static_cast<uint16_t>((248 << 8) | top[e.starts[i] + 1]);
        // An operator without operands yields -1, which offsetIn refuses, so a missing offset
        // fails like one outside the program.
        const double last = e.operands.empty() ? -1 : e.operands.back();
        switch (e.op) {
        // Operators: 15 charset, 17 CharStrings, 1236 FDArray, 1237 FDSelect, 5 FontBBox, 18
        // Private (size, then offset).
        case 15:
            if (!offsetIn(last, p.size()))
                return false;
            t.charsetOffset = static_cast<uint32_t>(last);
            t.hasCharset = true;
            break;
        case 17:
            if (!offsetIn(last, p.size()))
                return false;
            t.charStringsOffset = static_cast<uint32_t>(last);
            t.hasCharStrings = true;
            break;
        case 1236:
            if (!offsetIn(last, p.size()))
                return false;
            t.fdArrayOffset = static_cast<uint32_t>(last);
            break;
        case 1237:
            if (!offsetIn(last, p.size()))
                return false;
            t.hasFDSelect = true;
            break;
        case 5:
            if (e.operands.size() >= 4)
                for (size_t k = 0; k < 4; ++k)
                    t.fontBBox[k] = e.operands[e.operands.size() - 4 + k] * 0.001;
            break;
        case 18:
            if (e.operands.size() < 2 || !offsetIn(e.operands[e.operands.size() - 1], p.size()) ||
                e.operands[e.operands.size() - 2] < 0 ||
                e.operands[e.operands.size() - 2] > static_cast<double>(p.size()))
                return false;
            break;
        default:
            break;
        }
    }
    const auto strings = readIndex(p, tops->end);
    if (!strings)
        return false;
    for (size_t i = 0; i < strings->count(); ++i)
        t.strings.emplace_back(reinterpret_cast<const char*>(p.data() + strings->offsets[i]),
                               strings->offsets[i + 1] - strings->offsets[i]);
    // The charset does not store its own length; the glyph count comes from the CharStrings INDEX,
    // so both are needed.
    if (t.hasCharset && t.hasCharStrings && t.charStringsOffset != 0) {
        const auto charStrings = readIndex(p, t.charStringsOffset);
        if (!charStrings)
            return false;
        // Offsets 0 to 2 name the predefined charsets, which no CID-keyed
        // or subset program uses; they leave the charset empty.
        if (t.charsetOffset > 2 && !readCharset(p, t, charStrings->count()))
            return false;
    }
    if (t.fdArrayOffset != 0) {
        const auto fds = readIndex(p, t.fdArrayOffset);
        if (!fds)
            return false;
        // Each Font DICT's Private entry is checked as a whole: offset plus size must stay within
        // the program.
        for (size_t i = 0; i < fds->count(); ++i) {
            const auto fd = readDict(p.subspan(fds->offsets[i], fds->offsets[i + 1] - fds->offsets[i]));
            if (!fd)
                return false;
            for (const DictEntry& e : *fd)
                if (e.op == 18 &&
                    (e.operands.size() < 2 || !offsetIn(e.operands.back(), p.size()) ||
                     e.operands[e.operands.size() - 2] < 0 ||
                     e.operands.back() + e.operands[e.operands.size() - 2] > static_cast<double>(p.size())))
                    return false;
        }
    }
    return true;
}

std::vector<uint8_t> SetFDSelect(std::span<const uint8_t> p, const CFFTables& t)
{
    // Both values, and the read of p[2] below, rely on t having been filled by a successful
    // GetCharsets over this same program.
    if (t.fdArrayOffset == 0 || t.hasFDSelect)
        return {};
    const auto names = readIndex(p, p[2]);
    const auto tops = names ? readIndex(p, names->end) : std::nullopt;
    const auto fds = readIndex(p, t.fdArrayOffset);
    const auto glyphs = t.charStringsOffset != 0 ? readIndex(p, t.charStringsOffset) : std::nullopt;
    // The rebuilt Top DICT INDEX holds exactly one element, and the new FDArray's count is written
    // with a high byte of 0, hence fewer than 256 Font DICTs.
    if (!tops || tops->count() != 1 || !fds || fds->count() == 0 || fds->count() >= 256 || !glyphs ||
        glyphs->count() == 0)
        return {};
    // Adding 1 to the encoded pair adds 1 to the SID, even across the byte: 248 255 is 619 and 249
    // 0 is 620. The fallback 248 27 encodes 391, the first SID after the standard strings.
    const uint16_t fontName = t.lastSIDOperand != 0 ? static_cast<uint16_t>(t.lastSIDOperand + 1) : (248 << 8 | 27);

    // The new Top DICT: every offset operand in 5-byte form, so its size
    // is known before the offsets are.
    const std::span<const uint8_t> top = p.subspan(tops->offsets[0], tops->offsets[1] - tops->offsets[0]);
    const auto topDict = readDict(top);
    if (!topDict)
        return {};
    // Charset, Encoding, CharStrings, Private and FDArray. In each the offset is the last operand;
    // Private's size before it is copied as it stands.
    auto isOffsetOp = [](int op) { return op == 15 || op == 16 || op == 17 || op == 18 || op == 1236; };
    // This measuring pass must count the same bytes as the writing pass further down, or the size
    // comparison there gives up the repair.
    size_t newTopSize = 0;
    for (const DictEntry& e : *topDict) {
        for (size_t i = 0; i < e.operands.size(); ++i) {
            const bool offset = isOffsetOp(e.op) && i + 1 == e.operands.size();
            size_t len = 0;
            double v = 0;
            MakeValue(top.data() + e.starts[i], top.data() + top.size(), &v, &len);
            newTopSize += offset ? 5 : len;
        }
        newTopSize += e.op >= 1200 ? 2 : 1;
    }
    // FreeType refuses a CID-keyed program without an FDSelect: one is added
    // that gives every glyph the first Font DICT.
    newTopSize += 5 + 2;
    // The closing offset of the one element is newTopSize + 1, and it has to fit the INDEX's
    // two-byte offsets.
    if (newTopSize + 1 > 0xFFFF)
        return {};
    // Top DICT INDEX with 2-byte offsets: count, offSize, two offsets, data.
    const size_t newTopIndexSize = 2 + 1 + 2 * 2 + newTopSize;
    const size_t oldTopIndexSize = tops->end - tops->start;
    // Everything behind the Top DICT INDEX moves by this amount. If the INDEX grows from 45 to 60
    // bytes, shift is 15 and a CharStrings offset of 500 becomes 515.
    const auto shift = static_cast<int64_t>(newTopIndexSize) - static_cast<int64_t>(oldTopIndexSize);
    auto moved = [&](double v) {
        // Offsets 0..2 of charset and Encoding name predefined tables.
        return static_cast<uint32_t>(static_cast<int64_t>(v) + shift);
    };
    // Size of the program once the Top DICT INDEX is replaced, and so the position of the new
    // FDArray.
    const size_t newEnd = p.size() + static_cast<size_t>(shift);

    // The new FDArray, appended after everything else.
    std::vector<std::vector<uint8_t>> fdDicts;
    for (size_t i = 0; i < fds->count(); ++i) {
        const std::span<const uint8_t> fd = p.subspan(fds->offsets[i], fds->offsets[i + 1] - fds->offsets[i]);
        const auto entries = readDict(fd);
        if (!entries)
            return {};
        std::vector<uint8_t> out;
        bool hasName = false;
        for (const DictEntry& e : *entries)
            hasName = hasName || e.op == 1238;
        if (!hasName) {
            // A complete FontName entry placed ahead of the dictionary's own: the two-byte SID
            // operand, then operator 12 38.
            out = {static_cast<uint8_t>(fontName >> 8), static_cast<uint8_t>(fontName & 0xFF), 12, 38};
        }
        for (const DictEntry& e : *entries) {
            for (size_t k = 0; k < e.operands.size(); ++k) {
                // Private is the Font DICT operand that holds a position in the program, so it is
                // shifted. The Subrs offset inside the Private DICT counts from that DICT and
                // stays valid.
                if (e.op == 18 && k + 1 == e.operands.size()) {
                    const auto v = fiveByte(moved(e.operands[k]));
                    out.insert(out.end(), v.begin(), v.end());
                } else {
                    size_t len = 0;
                    double v = 0;
                    MakeValue(fd.data() + e.starts[k], fd.data() + fd.size(), &v, &len);
                    // Copying the source bytes keeps real numbers exact, which decoding and
                    // encoding again would not.
                    out.insert(out.end(), fd.begin() + static_cast<std::ptrdiff_t>(e.starts[k]),
                               fd.begin() + static_cast<std::ptrdiff_t>(e.starts[k] + len));
                }
            }
            appendOp(out, e.op);
        }
        fdDicts.push_back(std::move(out));
    }
    size_t fdData = 0;
    for (const auto& d : fdDicts)
        fdData += d.size();
    // The largest offset stored is fdData + 1: with 300 bytes of data it is 301, which needs two
    // bytes.
    const uint8_t offSize = fdData + 1 <= 0xFF ? 1 : fdData + 1 <= 0xFFFF ? 2 : 3;
    // Count and offSize take 3 bytes, then come the offsets and the data. Two dictionaries of 20
    // bytes put the FDSelect at newEnd + 3 + 3 + 40. It must be known now because the Top DICT is
    // written first.
    const size_t fdSelectAt = newEnd + 3 + (fdDicts.size() + 1) * offSize + fdData;

    std::vector<uint8_t> out;
    out.reserve(fdSelectAt + 8);
    out.insert(out.end(), p.begin(), p.begin() + static_cast<std::ptrdiff_t>(tops->start));
    // Count 1, offSize 2, first offset 1, then the end offset.
    out.insert(out.end(), {0, 1, 2, 0, 1, static_cast<uint8_t>((newTopSize + 1) >> 8),
                           static_cast<uint8_t>((newTopSize + 1) & 0xFF)});
    for (const DictEntry& e : *topDict) {
        for (size_t i = 0; i < e.operands.size(); ++i) {
            if (isOffsetOp(e.op) && i + 1 == e.operands.size()) {
                const double v = e.operands[i];
                // Charset 0 to 2 and Encoding 0 or 1 are identifiers, not positions; shifting them
                // would turn them into bogus offsets.
                const bool predefined = (e.op == 15 && v <= 2) || (e.op == 16 && v <= 1);
                // FDArray points to the new copy at newEnd. The old one is still copied with the
                // rest of the program, but the Top DICT no longer refers to it.
                const auto enc = fiveByte(e.op == 1236 ? static_cast<uint32_t>(newEnd)
                                          : predefined ? static_cast<uint32_t>(v)
                                                       : moved(v));
                out.insert(out.end(), enc.begin(), enc.end());
            } else {
                size_t len = 0;
                double v = 0;
                MakeValue(top.data() + e.starts[i], top.data() + top.size(), &v, &len);
                out.insert(out.end(), top.begin() + static_cast<std::ptrdiff_t>(e.starts[i]),
                           top.begin() + static_cast<std::ptrdiff_t>(e.starts[i] + len));
            }
        }
        appendOp(out, e.op);
    }
    const auto select = fiveByte(static_cast<uint32_t>(fdSelectAt));
    out.insert(out.end(), select.begin(), select.end());
    appendOp(out, 1237);
    out.insert(out.end(), p.begin() + static_cast<std::ptrdiff_t>(tops->end), p.end());
    // The offsets already written assume the FDArray starts exactly at newEnd, so any difference
    // in length makes the result useless.
    if (out.size() != newEnd)
        return {};
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(fdDicts.size()));
    out.push_back(offSize);
    size_t off = 1;
    auto putOffset = [&](size_t v) {
        for (int k = offSize - 1; k >= 0; --k)
            out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    // Offsets count from 1 and there is one more than there are dictionaries: lengths 20 and 24
    // give 1, 21, 45.
    putOffset(off);
    for (const auto& d : fdDicts) {
        off += d.size();
        putOffset(off);
    }
    for (const auto& d : fdDicts)
        out.insert(out.end(), d.begin(), d.end());
    // Format 3, one range from glyph 0 to Font DICT 0, then the sentinel.
    const size_t n = glyphs->count();
    out.insert(out.end(), {3, 0, 1, 0, 0, 0, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xFF)});
    return out;
}

}  // namespace embfonts
