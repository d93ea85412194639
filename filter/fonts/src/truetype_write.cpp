// The TrueType rewriter: adds the 'cmap', 'name' and 'post' tables a font
// embedded in a PDF may lack, drops empty tables, applies the enlarged cmap
// length and rebuilds 'loca' and 'glyf' out of order; copies stay within the data.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/fonts/truetype_font_file.h"

namespace {

// Writes a font back out, either byte for byte when nothing needs changing or with a new directory
// and reassembled tables. writeTTFTo first plans every output table's offset and length in
// outTables, then sends the directory and the bodies in that same order. A body must come out at
// its planned length plus zero padding to four bytes, or the offsets after it would be wrong. When
// 'loca' offsets run backwards, locaRecords supplies the glyph positions and lengths from which
// both 'loca' and 'glyf' are rebuilt. Both writeTTF overloads share this path through a sink.
constexpr unsigned char kCmapTab1Head[32] = {0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0x14, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00,
                                             0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01};
constexpr int kCmapTab1Len = 556;
constexpr unsigned char kNameTab[8] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00};
constexpr unsigned char kPostTab[32] = {0x00, 0x01, 0x00, 0x00};

// The 556-byte replacement 'cmap': the typed head, zeros after.
const std::vector<unsigned char>& cmapTab1()
{
    // Built on the first call and kept for the life of the program, so the pointer that writeTTFTo
    // takes into it stays valid.
    static const std::vector<unsigned char> tab = [] {
        std::vector<unsigned char> t(kCmapTab1Len, 0);
        std::copy(std::begin(kCmapTab1Head), std::end(kCmapTab1Head), t.begin());
        return t;
    }();
    return tab;
}

// A stand-alone table to add when the font has none. The data is borrowed and must outlive the
// write.
struct Template {
    const char* tag;
    const unsigned char* data;
    int len;
};

// Writes big-endian; bits above the low 16 are dropped.
void putU16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void putU32(std::vector<unsigned char>& out, unsigned v)
{
    putU16(out, v >> 16);
    putU16(out, v & 0xFFFF);
}

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
unsigned pad4(unsigned n)
{
    return (n + 3) & ~3u;
}

// Tells the second pass of writeTTFTo where a table's bytes come from.
enum class Source { Template, Table, NewLoca, NewGlyf };

struct OutTable {
    char tag[4];
    unsigned checksum;
    unsigned offset;
    unsigned length;
    Source source;
    // Set only for Source::Template; the other sources find their bytes when written.
    const unsigned char* templ = nullptr;
};

}  // namespace

// Returns nGlyphs_ + 1 records in glyph order. Each length runs to the next higher offset rather
// than to the next glyph's entry, so it can't be negative. Offsets 0, 200, 100, 300 sort to 0,
// 100, 200, 300, and all three glyphs get length 100 if 'glyf' holds 300 bytes.
std::vector<TrueTypeLocaRec> TrueTypeFontFile::locaRecords() const
{
    int locaIdx = seekTableIdx("loca");
    int glyfIdx = seekTableIdx("glyf");
    int64_t locaPos = locaIdx >= 0 ? tables_[locaIdx].offset : 0;
    int64_t locaEnd = locaIdx >= 0 ? locaPos + tables_[locaIdx].length : 0;
    int64_t glyfLen = glyfIdx >= 0 ? tables_[glyfIdx].length : 0;
    int entry = locaFmt_ ? 4 : 2;
    std::vector<TrueTypeLocaRec> recs(nGlyphs_ + 1);
    for (int i = 0; i <= nGlyphs_; ++i) {
        int64_t p = locaPos + int64_t{entry} * i;
        int64_t value = 0;
        // An entry beyond the end of 'loca' keeps offset 0. Short entries store half the offset
        // and are doubled.
        if (locaIdx >= 0 && p + entry <= locaEnd)
            value = locaFmt_ ? int64_t{getULong(static_cast<int>(p))} : 2 * int64_t{getUShort(static_cast<int>(p))};
        // A 32-bit offset may exceed int, so it is capped before the cast.
        recs[i] = {i, static_cast<int>(std::min<int64_t>(value, INT32_MAX)), 0};
    }
    std::sort(recs.begin(), recs.end(), cmpTrueTypeLocaPos);
    for (size_t i = 0; i + 1 < recs.size(); ++i) {
        int64_t length = int64_t{recs[i + 1].pos} - recs[i].pos;
        // A glyph whose bytes are not within 'glyf' keeps no bytes.
        recs[i].length = recs[i].pos + length <= glyfLen ? static_cast<int>(length) : 0;
    }
    // The record with the highest offset, normally the closing entry, has nothing after it to
    // measure against.
    recs.back().length = 0;
    // Callers index the records by glyph, so glyph order must be restored.
    std::sort(recs.begin(), recs.end(), cmpTrueTypeLocaIdx);
    return recs;
}

// Out-of-bounds entries count as empty, which lets the writer drop both kinds with one test.
int TrueTypeFontFile::tableLength(int idx) const
{
    const TrueTypeTableHdr& t = tables_[idx];
    return t.offset == 0xFFFFFFFFu ? 0 : static_cast<int>(t.length);
}

void TrueTypeFontFile::writeTTF(GString* out) const
{
    writeTTFTo([out](const char* data, int len) { out->append(data, len); });
}

void TrueTypeFontFile::writeTTF(FILE* out) const
{
    writeTTFTo([out](const char* data, int len) { std::fwrite(data, 1, static_cast<size_t>(len), out); });
}

// The sink receives the output as many consecutive pieces and must append each one.
void TrueTypeFontFile::writeTTFTo(const Sink& sink) const
{
    // The templates must stay in ascending tag order, because several may be inserted at the same
    // point, one after the other.
    const Template templates[3] = {{"cmap", cmapTab1().data(), kCmapTab1Len},
                                   {"name", kNameTab, static_cast<int>(sizeof(kNameTab))},
                                   {"post", kPostTab, static_cast<int>(sizeof(kPostTab))}};
    bool missing[3];
    int nNew = 0;
    for (int k = 0; k < 3; ++k) {
        // A table whose entry is out of bounds counts as missing, so its entry is dropped and the
        // template takes its place.
        missing[k] = seekTableIdx(templates[k].tag) < 0;
        nNew += missing[k];
    }
    // Entries whose bytes are not within the data are dropped like empty ones.
    int nDropped = 0;
    for (size_t i = 0; i < tables_.size(); ++i)
        nDropped += tableLength(static_cast<int>(i)) == 0;

    bool sorted = true;
    int locaIdx = seekTableIdx("loca");
    if (locaIdx >= 0) {
        int pos = static_cast<int>(tables_[locaIdx].offset);
        unsigned prev = locaFmt_ ? getULong(pos) : 2u * getUShort(pos);
        for (int i = 1; i <= nGlyphs_; ++i) {
            unsigned cur = locaFmt_ ? getULong(pos + 4 * i) : 2u * getUShort(pos + 2 * i);
            // Equal neighbours are fine, being empty glyphs; only a falling offset forces a
            // rebuild.
            if (cur < prev) {
                sorted = false;
                break;
            }
            prev = cur;
        }
    }

    // With nothing to change, the original bytes go out whole, including the directory and its
    // checksums.
    if (nNew == 0 && nDropped == 0 && !cmapLenFixed_ && sorted) {
        sink(reinterpret_cast<const char*>(file_), len_);
        return;
    }

    std::vector<TrueTypeLocaRec> recs;
    std::vector<unsigned char> newLoca;
    unsigned newGlyfLen = 0;
    if (!sorted) {
        recs = locaRecords();
        unsigned pos = 0;
        // Each entry is written before its own glyph's length is added, and the last one closes
        // the table. Lengths 10, 0 and 6 give offsets 0, 12, 12 and 20. Padding to four keeps
        // offsets even, as the halved short form requires.
        for (int i = 0; i <= nGlyphs_; ++i) {
            if (locaFmt_)
                putU32(newLoca, pos);
            else
                putU16(newLoca, (pos / 2) & 0xFFFF);
            pos += pad4(static_cast<unsigned>(recs[i].length));
        }
        newGlyfLen = pos;
    }

    // This count must match what ends up in outTables, since the first table offset is computed
    // from it: 9 tables start at 12 + 144 = 156.
    int nOut = static_cast<int>(tables_.size()) - nDropped + nNew;
    std::vector<OutTable> outTables;
    unsigned pos = 12 + 16u * static_cast<unsigned>(nOut);
    bool inserted[3] = {false, false, false};
    // Plans one template at the current position and moves pos to the next multiple of four.
    auto insertTemplate = [&](int k) {
        OutTable t{};
        std::memcpy(t.tag, templates[k].tag, 4);
        t.checksum = 0;
        t.offset = pos;
        t.length = static_cast<unsigned>(templates[k].len);
        t.source = Source::Template;
        t.templ = templates[k].data;
        outTables.push_back(t);
        pos = pad4(pos + t.length);
        inserted[k] = true;
    };
    for (size_t i = 0; i < tables_.size(); ++i) {
        const TrueTypeTableHdr& in = tables_[i];
        for (int k = 0; k < 3; ++k) {
            // A missing table goes in before the first input table with a larger tag, which keeps
            // an ascending directory ascending.
            if (missing[k] && !inserted[k] && std::memcmp(templates[k].tag, in.tag, 4) < 0)
                insertTemplate(k);
        }
        if (tableLength(static_cast<int>(i)) == 0)
            continue;
        OutTable t{};
        std::memcpy(t.tag, in.tag, 4);
        t.checksum = in.checksum;
        t.offset = pos;
        t.length = in.length;
        t.source = Source::Table;
        // 'loca' and 'glyf' are replaced together, because the new offsets only fit the repacked
        // glyphs.
        if (!sorted && std::memcmp(in.tag, "loca", 4) == 0) {
            t.length = static_cast<unsigned>(newLoca.size());
            t.source = Source::NewLoca;
        } else if (!sorted && std::memcmp(in.tag, "glyf", 4) == 0) {
            t.length = newGlyfLen;
            t.source = Source::NewGlyf;
        }
        outTables.push_back(t);
        pos = pad4(pos + t.length);
    }
    // Handles templates whose tags sort after every input table.
    for (int k = 0; k < 3; ++k) {
        if (missing[k] && !inserted[k])
            insertTemplate(k);
    }

    std::vector<unsigned char> head;
    int count = static_cast<int>(outTables.size());
    int power = 1, log2 = 0;
    // Finds the largest power of two not above the count. For 11 tables power is 8 and log2 is 3,
    // so the three search fields are 128, 3 and 176 - 128 = 48.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    putU32(head, 0x00010000);
    putU16(head, static_cast<unsigned>(count));
    putU16(head, static_cast<unsigned>(16 * power));
    putU16(head, static_cast<unsigned>(log2));
    putU16(head, static_cast<unsigned>(16 * count - 16 * power) & 0xFFFF);
    for (const OutTable& t : outTables) {
        head.insert(head.end(), t.tag, t.tag + 4);
        putU32(head, t.checksum);
        putU32(head, t.offset);
        putU32(head, t.length);
    }
    sink(reinterpret_cast<const char*>(head.data()), static_cast<int>(head.size()));

    static constexpr char kZeros[4] = {0, 0, 0, 0};
    auto padTo4 = [&](unsigned n) {
        if (n & 3)
            sink(kZeros, static_cast<int>(4 - (n & 3)));
    };
    std::vector<char> zeros;
    for (const OutTable& t : outTables) {
        switch (t.source) {
        case Source::Template:
            sink(reinterpret_cast<const char*>(t.templ), static_cast<int>(t.length));
            break;
        case Source::NewLoca:
            sink(reinterpret_cast<const char*>(newLoca.data()), static_cast<int>(newLoca.size()));
            break;
        case Source::NewGlyf: {
            int glyf = seekTable("glyf");
            // Glyph order and padding must mirror the loop that filled newLoca. Empty glyphs add
            // nothing there and nothing here.
            for (const TrueTypeLocaRec& r : recs) {
                if (r.length <= 0)
                    continue;
                sink(reinterpret_cast<const char*>(file_ + glyf + r.pos), r.length);
                padTo4(static_cast<unsigned>(r.length));
            }
            break;
        }
        case Source::Table: {
            // The zero makes the tag a proper string for the lookup.
            char tag[5] = {t.tag[0], t.tag[1], t.tag[2], t.tag[3], 0};
            int src = seekTable(tag);
            int64_t avail = src < 0 ? 0 : std::min<int64_t>(t.length, int64_t{len_} - src);
            if (avail > 0)
                sink(reinterpret_cast<const char*>(file_ + src), static_cast<int>(avail));
            // Whatever the directory claims beyond the data is written as zeros.
            if (avail < t.length) {
                zeros.assign(t.length - static_cast<size_t>(avail), 0);
                sink(zeros.data(), static_cast<int>(zeros.size()));
            }
            break;
        }
        }
        // Matches the pad4 step of the planning pass. A rebuilt 'glyf' is already a multiple of
        // four, so it gains nothing.
        padTo4(t.length);
    }
}
