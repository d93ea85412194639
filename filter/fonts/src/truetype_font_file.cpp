// The TrueType reader: table directory, required tables, header values,
// character maps and 'post' glyph names, every read checked against the data.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "filter/core/ghash.h"
#include "filter/core/gstring.h"
#include "filter/fonts/font_program_tables.h"
#include "filter/fonts/truetype_font_file.h"

namespace {

// Parses a TrueType font held in memory and answers lookups on it. The constructor does all the
// parsing in a fixed order: the table directory, the required-table check that sets ok_ or returns
// early, then the cmap length, header values and cmap subtable list. Lookups find tables through
// seekTableIdx and seekTable, whose callers test for a negative result, so kFontNone must stay
// negative. The integer getters read big-endian and give 0 outside the data, so code may read
// first and judge the value afterwards. The caller's buffer is not copied and must outlive the
// object.
constexpr unsigned kInvalidOffset = 0xFFFFFFFFu;
constexpr int kDirectoryStart = 12;
constexpr int kDirectoryEntry = 16;

}  // namespace

// Ties go by glyph index, so that when locaRecords measures each length up to the next record,
// glyphs sharing an offset get length 0 except the last of them.
bool cmpTrueTypeLocaPos(const TrueTypeLocaRec& a, const TrueTypeLocaRec& b)
{
    return a.pos != b.pos ? a.pos < b.pos : a.idx < b.idx;
}

bool cmpTrueTypeLocaIdx(const TrueTypeLocaRec& a, const TrueTypeLocaRec& b)
{
    return a.idx < b.idx;
}

// Adds the data as big-endian 32-bit words, wrapping on overflow, with a short tail padded by
// zeros on the right: the bytes 00 00 00 01 80 give 1 + 0x80000000 = 0x80000001.
unsigned computeTableChecksum(const unsigned char* data, int length)
{
    unsigned sum = 0;
    int i = 0;
    for (; i + 4 <= length; i += 4)
        sum += (unsigned{data[i]} << 24) | (unsigned{data[i + 1]} << 16) | (unsigned{data[i + 2]} << 8) | data[i + 3];
    if (i < length) {
        unsigned word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < length ? data[i + k] : 0);
        sum += word;
    }
    return sum;
}

TrueTypeFontFile::TrueTypeFontFile(const char* file, int len)
{
    if (!file || len < 0)
        return;
    file_ = reinterpret_cast<const unsigned char*>(file);
    len_ = len;

    // Only entries whose 16 bytes lie within the data are read.
    int nTables = std::min(getUShort(4), std::max(0, (len_ - kDirectoryStart) / kDirectoryEntry));
    // With 44 bytes of data only (44 - 12) / 16 = 2 entries are kept, whatever count the header
    // states.
    tables_.resize(nTables);
    for (int i = 0; i < nTables; ++i) {
        int pos = kDirectoryStart + kDirectoryEntry * i;
        TrueTypeTableHdr& t = tables_[i];
        std::memcpy(t.tag, file_ + pos, 4);
        t.checksum = getULong(pos + 4);
        t.offset = getULong(pos + 8);
        t.length = getULong(pos + 12);
        // The sum is taken in 64 bits because offset plus length can wrap in 32. A marked entry
        // stays in tables_ but the seek functions report it as -1. Offsets that pass are at most
        // len_, so the later casts to int lose nothing.
        if (uint64_t{t.offset} + t.length > static_cast<uint64_t>(len_))
            t.offset = kInvalidOffset;
    }

    // With 'head' the font must have all five outline tables; without it, it must have the three
    // bitmap tables and no usable 'glyf'.
    if (seekTableIdx("head") >= 0) {
        for (const char* tag : {"hhea", "loca", "maxp", "glyf", "hmtx"}) {
            if (seekTableIdx(tag) < 0)
                return;
        }
    } else {
        if (seekTableIdx("bhed") < 0 || seekTableIdx("bloc") < 0 || seekTableIdx("bdat") < 0 || seekTable("glyf") > 0)
            return;
        bitmap_ = true;
    }
    // Everything parsed from here on is optional: a font without 'cmap' or 'post' still counts as
    // ok.
    ok_ = true;

    int cmapIdx = seekTableIdx("cmap");
    if (cmapIdx >= 0) {
        TrueTypeTableHdr& t = tables_[cmapIdx];
        int pos = static_cast<int>(t.offset);
        int n = getUShort(pos + 2);
        // The table needs at least its 4 header bytes and 8 per record; each subtable can push the
        // need further. A subtable at offset 12 with a length field of 262 needs 274 bytes, even
        // if the directory says 20.
        int64_t need = 4 + 8LL * n;
        for (int i = 0; i < n; ++i) {
            int64_t off = getULong(pos + 4 + 8 * i + 4);
            if (pos + off > len_)
                continue;
            need = std::max<int64_t>(need, off + getUShort(static_cast<int>(pos + off + 2)));
        }
        // The enlarged length stays within the data.
        need = std::min<int64_t>(need, len_ - pos);
        // The length is only raised, not lowered. The flag tells writeTTFTo that the input can no
        // longer be passed through unchanged.
        if (need > t.length) {
            t.length = static_cast<unsigned>(need);
            cmapLenFixed_ = true;
        }
    }

    int head = seekTable("head");
    if (head >= 0) {
        bbox_[0] = getShort(head + 36);
        bbox_[1] = getShort(head + 38);
        bbox_[2] = getShort(head + 40);
        bbox_[3] = getShort(head + 42);
        // Zero means 16-bit 'loca' entries holding half the offset, any other value 32-bit entries
        // holding the offset itself.
        locaFmt_ = getShort(head + 50);
    }
    int maxp = seekTable("maxp");
    nGlyphs_ = maxp >= 0 ? getUShort(maxp + 4) : 0;

    if (cmapIdx >= 0) {
        int pos = static_cast<int>(tables_[cmapIdx].offset);
        // This uses the length as enlarged above, so the order of the two cmap passes matters.
        int64_t tableEnd = static_cast<int64_t>(pos) + tables_[cmapIdx].length;
        int n = getUShort(pos + 2);
        for (int i = 0; i < n && pos + 4 + 8 * (i + 1) <= tableEnd; ++i) {
            int rec = pos + 4 + 8 * i;
            int64_t sub = pos + static_cast<int64_t>(getULong(rec + 4));
            // The format and length words must both be readable. The stored offset is a position
            // in the whole file, not within 'cmap'.
            if (sub + 4 > len_)
                continue;
            TrueTypeCmap cmap;
            cmap.platform = getUShort(rec);
            cmap.encoding = getUShort(rec + 2);
            cmap.offset = static_cast<int>(sub);
            cmap.fmt = getUShort(cmap.offset);
            cmap.len = getUShort(cmap.offset + 2);
            cmaps_.push_back(cmap);
        }
    }
}

TrueTypeFontFile::~TrueTypeFontFile() = default;

// The table is made on the first call and kept, so later calls return the same array. It belongs
// to this object and the caller must not free it.
char** TrueTypeFontFile::getEncoding()
{
    if (!encoding_)
        encoding_ = std::make_unique<GlyphNameTable>();
    return encoding_->data();
}

int TrueTypeFontFile::getByte(int pos) const
{
    return pos < 0 || pos >= len_ ? 0 : file_[pos];
}

int TrueTypeFontFile::getChar(int pos) const
{
    return pos < 0 || pos >= len_ ? 0 : static_cast<signed char>(file_[pos]);
}

// Both bytes must lie within the data, else the result is 0, which a caller can't tell from a
// stored 0.
int TrueTypeFontFile::getUShort(int pos) const
{
    return pos < 0 || pos + 1 >= len_ ? 0 : (file_[pos] << 8) | file_[pos + 1];
}

int TrueTypeFontFile::getShort(int pos) const
{
    return static_cast<int16_t>(getUShort(pos));
}

unsigned TrueTypeFontFile::getULong(int pos) const
{
    if (pos < 0 || pos + 3 >= len_)
        return 0;
    return (unsigned{file_[pos]} << 24) | (unsigned{file_[pos + 1]} << 16) | (unsigned{file_[pos + 2]} << 8) |
           file_[pos + 3];
}

// Reads a signed 16.16 number: 0xFFFF8000 is -1 + 32768 / 65536 = -0.5.
double TrueTypeFontFile::getFixed(int pos) const
{
    return getShort(pos) + getUShort(pos + 2) / 65536.0;
}

// The first entry with the tag decides: if it is marked out of bounds the result is -1, even when
// a later duplicate would be usable.
int TrueTypeFontFile::seekTableIdx(const char* tag) const
{
    for (size_t i = 0; i < tables_.size(); ++i) {
        if (std::memcmp(tables_[i].tag, tag, 4) == 0)
            return tables_[i].offset == kInvalidOffset ? -1 : static_cast<int>(i);
    }
    return kFontNone;
}

int TrueTypeFontFile::seekTable(const char* tag) const
{
    for (const TrueTypeTableHdr& t : tables_) {
        if (std::memcmp(t.tag, tag, 4) == 0)
            return t.offset == kInvalidOffset ? -1 : static_cast<int>(t.offset);
    }
    return kFontNone;
}

// The result is an index into cmaps_, in the form mapCodeToGID takes as its first argument.
int TrueTypeFontFile::findCmap(int platform, int encoding) const
{
    for (size_t i = 0; i < cmaps_.size(); ++i) {
        if (cmaps_[i].platform == platform && cmaps_[i].encoding == encoding)
            return static_cast<int>(i);
    }
    return kFontNone;
}

// Gives glyph 0 for whatever it can't map: a bad index, a negative code, an unhandled format or a
// code outside the subtable.
int TrueTypeFontFile::mapCodeToGID(int i, int c) const
{
    if (i < 0 || i >= getNumCmaps() || c < 0)
        return 0;
    const TrueTypeCmap& cmap = cmaps_[i];
    int pos = cmap.offset;
    switch (cmap.fmt) {
    case 0:
        // The glyph array has 256 entries whatever the length field says.
        if (c < cmap.len - 6 && c < 256)
            return getByte(pos + 6 + c);
        return 0;
    case 4: {
        // The field holds twice the segment count.
        int segCount = getUShort(pos + 6) / 2;
        if (segCount == 0)
            return 0;
        int ends = pos + 14;
        // Besides rejecting high codes, this guarantees that the search below ends on a segment
        // whose end is not less than c.
        if (c > getUShort(ends + 2 * (segCount - 1)))
            return 0;
        int lo = 0, hi = segCount - 1;
        // Finds the first segment whose end is at least c, which relies on the ends being in
        // ascending order.
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (getUShort(ends + 2 * mid) >= c)
                hi = mid;
            else
                lo = mid + 1;
        }
        // The extra 2 skips the padding word between the end and start arrays.
        int starts = ends + 2 * segCount + 2;
        int deltas = starts + 2 * segCount;
        int ranges = deltas + 2 * segCount;
        int start = getUShort(starts + 2 * lo);
        int delta = getUShort(deltas + 2 * lo);
        int rangeOffset = getUShort(ranges + 2 * lo);
        if (c < start)
            return 0;
        // The sum is taken modulo 65536, so a large delta acts as a negative one: 0x41 + 0xFFE4 =
        // 0x10025, which gives glyph 0x25.
        if (rangeOffset == 0)
            return (c + delta) & 0xFFFF;
        // The range offset counts bytes from its own position in the array, hence the ranges + 2 *
        // lo base.
        int glyph = getUShort(ranges + 2 * lo + rangeOffset + 2 * (c - start));
        return glyph ? (glyph + delta) & 0xFFFF : 0;
    }
    case 6: {
        int first = getUShort(pos + 6);
        int count = getUShort(pos + 8);
        if (c < first || c >= first + count)
            return 0;
        return getUShort(pos + 10 + 2 * (c - first));
    }
    default:
        return 0;
    }
}

// Builds a new map from glyph name to glyph index, which the caller owns. The result is null when
// 'post' is absent, out of bounds or of a version without names handled here.
GHash* TrueTypeFontFile::getNameToGID() const
{
    int idx = seekTableIdx("post");
    if (idx < 0)
        return nullptr;
    int pos = static_cast<int>(tables_[idx].offset);
    int end = static_cast<int>(std::min<int64_t>(int64_t{pos} + tables_[idx].length, len_));
    unsigned version = getULong(pos);
    // At most one entry a glyph the table has room for: sized for them up front.
    int expected = version == 0x00010000 ? 258 : std::clamp((end - pos - 34) / 2, 0, nGlyphs_);
    auto* map = new GHash(true, expected);
    auto add = [map](const char* name, int n, int gid) {
        GString* key = map->makeKey(name, n);
        // Glyphs are added in ascending order, so when a name occurs twice the higher glyph index
        // replaces the lower.
        map->remove(key);
        map->add(key, reinterpret_cast<void*>(static_cast<intptr_t>(gid)));
    };
    if (version == 0x00010000) {
        for (int i = 0; i < 258; ++i)
            add(macGlyphNames[i], static_cast<int>(std::strlen(macGlyphNames[i])), i);
    } else if (version == 0x00020000) {
        // Fonts keep their names in glyph order, so the wanted string is
        // mostly the one after the last: those are read in passing. The first
        // glyph that refers elsewhere has every string located once.
        const int strings = pos + 34 + 2 * nGlyphs_;
        // The length byte at p is read only once p is known to be before the end; the whole string
        // must fit too.
        auto fits = [&](int p) { return p < end && p + 1 + file_[p] <= end; };
        int nextIdx = 0;
        int nextPos = strings;
        std::vector<int> starts;
        bool located = false;
        auto stringAt = [&](int k) -> std::optional<int> {
            // Indices 258, 259, 260 ask for strings 0, 1, 2 and stay on the quick path.
            if (k != nextIdx || !fits(nextPos)) {
                if (!located) {
                    // A separate flag is needed because starts may stay empty, and the scan would
                    // otherwise run again for each glyph.
                    located = true;
                    size_t count = 0;
                    for (int p = strings; fits(p); p += 1 + file_[p])
                        ++count;
                    starts.reserve(count);
                    for (int p = strings; fits(p); p += 1 + file_[p])
                        starts.push_back(p);
                }
                // Returning here leaves nextIdx and nextPos alone, so one bad index does not
                // disturb the reading in passing.
                if (static_cast<size_t>(k) >= starts.size())
                    return std::nullopt;
                nextPos = starts[k];
            }
            nextIdx = k + 1;
            int p = nextPos;
            nextPos += 1 + file_[p];
            return p;
        };
        for (int i = 0; i < nGlyphs_ && pos + 34 + 2 * i + 2 <= end; ++i) {
            int nameIdx = getUShort(pos + 34 + 2 * i);
            // Indices below 258 name the standard Macintosh glyphs; the rest count from 258 into
            // the font's own strings, so 260 is string 2.
            if (nameIdx < 258) {
                add(macGlyphNames[nameIdx], static_cast<int>(std::strlen(macGlyphNames[nameIdx])), i);
            } else if (std::optional<int> p = stringAt(nameIdx - 258)) {
                add(reinterpret_cast<const char*>(file_ + *p + 1), file_[*p], i);
            }
        }
    } else if (version == 0x00028000) {
        for (int i = 0; i < nGlyphs_ && pos + 34 + i < end; ++i) {
            // The byte is a signed distance from the glyph's own index: glyph 10 with 0xFE takes
            // standard name 8.
            int nameIdx = i + getChar(pos + 34 + i);
            if (nameIdx >= 0 && nameIdx < 258)
                add(macGlyphNames[nameIdx], static_cast<int>(std::strlen(macGlyphNames[nameIdx])), i);
        }
    } else {
        delete map;
        return nullptr;
    }
    return map;
}
