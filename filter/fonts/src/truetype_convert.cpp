// TrueType programs written out as PostScript fonts: Type 42, Type 0 over
// Type 42 fonts of 256 glyphs, and CIDFontType 2, all with an sfnts array.

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/fonts/truetype_font_file.h"

namespace {

// Writes a TrueType program as PostScript text in one of three forms: a Type 42 font, a Type 0
// font over blocks of 256 glyphs, or a CIDFontType 2 font. The three share cvtSfnts, which
// rebuilds the font file from the tables listed here, with new glyph offsets and checksums, and
// prints it as hexadecimal strings. Around it they write the dictionary entries that lead from
// codes or CIDs to glyph numbers. Output goes piece by piece to the caller's write function, so
// the order of the calls is the order of the PostScript text.
struct T42Table {
    const char* tag;
    bool required;
};
constexpr T42Table t42Tables[] = {{"cvt ", true}, {"fpgm", true},  {"glyf", true}, {"head", true},
                                  {"hhea", true}, {"hmtx", true},  {"loca", true}, {"maxp", true},
                                  {"prep", true}, {"vhea", false}, {"vmtx", false}};
constexpr int kHeadCopy = 54;
constexpr unsigned kChecksumMagic = 0xB1B0AFBA;
// A multiple of 32, so a string break falls where a line would end anyway, and with the closing
// zero byte added still below the PostScript limit of 65535 bytes.
constexpr int kMaxStringBytes = 65504;
// A CID takes two bytes, so 32767 of them make 65534 bytes, the most that fits one PostScript
// string.
constexpr int kCIDMapStringLimit = 32768;
// 2047 full lines of 16 CIDs, or 65504 bytes, so a string ends with a complete line.
constexpr int kCIDsPerString = 32752;
constexpr int kIdentityBlock = 32767;

void writeText(FontWriteFunc out, void* stream, const char* s)
{
    out(stream, s, static_cast<int>(std::strlen(s)));
}

void writef(FontWriteFunc out, void* stream, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// The result is cut to the buffer of 512 bytes. Callers print names with %.200s, so that a long
// name does not push out the text after it.
void writef(FontWriteFunc out, void* stream, const char* fmt, ...)
{
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, args);
    va_end(args);
    writeText(out, stream, buf);
}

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

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
unsigned pad4(unsigned n)
{
    return (n + 3) & ~3u;
}

}  // namespace

// Writes the bytes as hexadecimal strings, filled up with zeros to a multiple of 4, as the offsets
// in the table directory assume.
void TrueTypeFontFile::dumpString(const unsigned char* s, int length, FontWriteFunc out, void* stream)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    writeText(out, stream, "<");
    int padded = static_cast<int>(pad4(static_cast<unsigned>(length)));
    for (int i = 0; i < padded; ++i) {
        if (i > 0 && i % kMaxStringBytes == 0)
            writeText(out, stream, ">\n<");
        else if (i > 0 && i % 32 == 0)
            writeText(out, stream, "\n");
        unsigned char c = i < length ? s[i] : 0;
        char hex[2] = {kHex[c >> 4], kHex[c & 0x0F]};
        out(stream, hex, 2);
    }
    // One byte more than the padded data: a Type 42 string of odd length has its last byte
    // ignored.
    writeText(out, stream, "00>\n");
}

// Gives the 256 codes their glyph names. Without an encoding of the font's own a name is made from
// the code, c41 for code 65, and cvtCharStrings must build it in the same way.
void TrueTypeFontFile::cvtEncoding(char** encoding, bool pdfFontHasEncoding, FontWriteFunc out, void* stream) const
{
    writeText(out, stream, "/Encoding 256 array\n");
    for (int code = 0; code < 256; ++code) {
        if (pdfFontHasEncoding)
            writef(out, stream, "dup %d /%.200s put\n", code, encoding && encoding[code] ? encoding[code] : ".notdef");
        else
            writef(out, stream, "dup %d /c%02x put\n", code, code);
    }
    writeText(out, stream, "readonly def\n");
}

void TrueTypeFontFile::cvtCharStrings(char** encoding, bool pdfFontHasEncoding, const unsigned short* codeToGID,
                                      FontWriteFunc out, void* stream) const
{
    writeText(out, stream, "/CharStrings 256 dict dup begin\n/.notdef 0 def\n");
    if (getNumCmaps() > 0 && codeToGID) {
        // Counts down because a later definition replaces an earlier one: when two codes share a
        // name, the glyph of the lower code stays.
        for (int code = 255; code >= 0; --code) {
            char buf[16];
            const char* name;
            if (pdfFontHasEncoding) {
                name = encoding ? encoding[code] : nullptr;
                if (!name)
                    continue;
            } else {
                std::snprintf(buf, sizeof(buf), "c%02x", code);
                name = buf;
            }
            int gid = codeToGID[code];
            // .notdef is already defined as glyph 0 above, and a glyph number past the end of the
            // font has no outline to refer to.
            if (std::strcmp(name, ".notdef") == 0 || gid == 0 || gid >= nGlyphs_)
                continue;
            writef(out, stream, "/%.200s %d def\n", name, gid);
        }
    }
    writeText(out, stream, "end readonly def\n");
}

// Builds the tables in memory first, since the directory goes out ahead of them and needs their
// lengths, offsets and checksums. A null name writes the array as the /sfnts entry of the open
// dictionary, otherwise it becomes a definition under that name.
void TrueTypeFontFile::cvtSfnts(FontWriteFunc out, void* stream, const GString* name) const
{
    std::vector<TrueTypeLocaRec> recs = locaRecords();
    int glyf = seekTable("glyf");
    std::vector<unsigned char> loca;
    unsigned glyfLen = 0;
    unsigned glyfSum = 0;
    // The glyphs are written one after the other, each padded to 4 bytes, so loca is rebuilt with
    // their new positions. After glyphs of 10 and 7 bytes the next one starts at 12 + 8 = 20.
    for (const TrueTypeLocaRec& r : recs) {
        if (locaFmt_)
            putU32(loca, glyfLen);
        else
            putU16(loca, (glyfLen / 2) & 0xFFFF);
        // A table checksum adds up 32-bit words, and each glyph starts on such a word, so the sums
        // of the glyphs add up to that of the table.
        if (r.length > 0 && glyf >= 0)
            glyfSum += computeTableChecksum(file_ + glyf + r.pos, r.length);
        glyfLen += pad4(static_cast<unsigned>(r.length));
    }
    unsigned char head[kHeadCopy] = {};
    int headPos = seekTable("head");
    for (int i = 0; i < kHeadCopy && headPos >= 0; ++i)
        head[i] = static_cast<unsigned char>(getByte(headPos + i));
    // Bytes 8 to 11 hold the checksum adjustment. They must be zero while the checksums are taken
    // and are filled in once the total is known.
    std::memset(head + 8, 0, 4);

    struct Entry {
        const char* tag;
        unsigned checksum = 0, offset = 0, length = 0;
        const unsigned char* data = nullptr;  // null for glyf (glyph by glyph)
    };
    std::vector<Entry> entries;
    for (const T42Table& t : t42Tables) {
        int idx = seekTableIdx(t.tag);
        // A required table that the font lacks still gets a directory entry, with length 0; the
        // two optional ones are left out.
        if (idx < 0 && !t.required)
            continue;
        Entry e{t.tag};
        if (idx >= 0) {
            if (std::strcmp(t.tag, "glyf") == 0) {
                e.length = glyfLen;
                e.checksum = glyfSum;
            } else if (std::strcmp(t.tag, "loca") == 0) {
                e.data = loca.data();
                e.length = static_cast<unsigned>(loca.size());
            } else if (std::strcmp(t.tag, "head") == 0) {
                e.data = head;
                e.length = kHeadCopy;
            } else {
                e.data = file_ + tables_[idx].offset;
                // The cut at the end of the file relies on the table's offset lying within len_,
                // as the subtraction is unsigned.
                e.length = std::min<unsigned>(tables_[idx].length, static_cast<unsigned>(len_) - tables_[idx].offset);
            }
            if (e.data)
                e.checksum = computeTableChecksum(e.data, static_cast<int>(e.length));
        }
        entries.push_back(e);
    }
    int count = static_cast<int>(entries.size());
    // The data begins after the 12-byte header and 16 bytes per entry: with 9 tables at 156.
    unsigned pos = 12 + 16u * static_cast<unsigned>(count);
    for (Entry& e : entries) {
        e.offset = pos;
        pos += pad4(e.length);
    }
    std::vector<unsigned char> dir;
    putU32(dir, 0x00010000);
    putU16(dir, static_cast<unsigned>(count));
    // These search fields hold for 8 to 15 tables: the largest power of two is 8, giving 8 * 16 =
    // 128 and the exponent 3. The list yields 9 to 11 entries, so a change of its length beyond
    // that range needs new values here.
    putU16(dir, 128);
    putU16(dir, 3);
    putU16(dir, static_cast<unsigned>(16 * count - 128) & 0xFFFF);
    for (const Entry& e : entries) {
        dir.insert(dir.end(), e.tag, e.tag + 4);
        putU32(dir, e.checksum);
        putU32(dir, e.offset);
        putU32(dir, e.length);
    }
    unsigned sum = computeTableChecksum(dir.data(), static_cast<int>(dir.size()));
    for (const Entry& e : entries)
        sum += e.checksum;
    // Chosen so that the sum over the whole font becomes the magic number; the unsigned
    // subtraction may wrap. The head entry points at this buffer, so the bytes set below are the
    // ones written out.
    unsigned adjust = kChecksumMagic - sum;
    head[8] = static_cast<unsigned char>(adjust >> 24);
    head[9] = static_cast<unsigned char>(adjust >> 16);
    head[10] = static_cast<unsigned char>(adjust >> 8);
    head[11] = static_cast<unsigned char>(adjust);

    if (name)
        writef(out, stream, "/%.200s [\n", name->getCString());
    else
        writeText(out, stream, "/sfnts [\n");
    dumpString(dir.data(), static_cast<int>(dir.size()), out, stream);
    for (const Entry& e : entries) {
        if (e.length == 0)
            continue;
        if (std::strcmp(e.tag, "glyf") == 0) {
            // Each glyph starts a new string, since a Type 42 font may split its data only between
            // tables or glyphs. The order must be that of the loca offsets built above.
            for (const TrueTypeLocaRec& r : recs) {
                if (r.length > 0 && glyf >= 0)
                    dumpString(file_ + glyf + r.pos, r.length, out, stream);
            }
        } else {
            dumpString(e.data, static_cast<int>(e.length), out, stream);
        }
    }
    writeText(out, stream, "] def\n");
}

// Encoding and CharStrings meet through the glyph names, so both calls need the same encoding and
// pdfFontHasEncoding. The entries must come between the opening of the dictionary and the
// definefont line.
void TrueTypeFontFile::convertToType42(const char* name, char** encoding, bool pdfFontHasEncoding,
                                       const unsigned short* codeToGID, FontWriteFunc out, void* stream) const
{
    writef(out, stream, "%%!PS-TrueTypeFont-%g\n", getFixed(0));
    writeText(out, stream, "10 dict begin\n");
    writef(out, stream, "/FontName /%.200s def\n", name);
    writeText(out, stream, "/FontType 42 def\n/FontMatrix [1 0 0 1 0 0] def\n");
    writef(out, stream, "/FontBBox [%d %d %d %d] def\n", bbox_[0], bbox_[1], bbox_[2], bbox_[3]);
    writeText(out, stream, "/PaintType 0 def\n");
    cvtEncoding(encoding, pdfFontHasEncoding, out, stream);
    cvtCharStrings(encoding, pdfFontHasEncoding, codeToGID, out, stream);
    cvtSfnts(out, stream, nullptr);
    writeText(out, stream, "FontName currentdict end definefont pop\n");
}

// A Type 42 font here encodes one byte, so the glyphs are spread over fonts of 256, and a Type 0
// font on top picks the font by the first byte. The font data is written once, ahead of them, for
// the blocks to refer to.
void TrueTypeFontFile::convertToType0(const char* name, const unsigned short* cidMap, int nCIDs, FontWriteFunc out,
                                      void* stream) const
{
    GString sfntsName(name);
    sfntsName.append("_sfnts");
    cvtSfnts(out, stream, &sfntsName);
    int n = cidMap ? std::max(nCIDs, 0) : nGlyphs_;
    // Rounds up: 600 glyphs give 855 / 256 = 3 blocks, the last with 600 - 512 = 88 glyphs.
    int nBlocks = (n + 255) / 256;
    for (int block = 0; block < nBlocks; ++block) {
        writeText(out, stream, "10 dict begin\n");
        writef(out, stream, "/FontName /%.200s_%02x def\n", name, block);
        writeText(out, stream, "/FontType 42 def\n/FontMatrix [1 0 0 1 0 0] def\n");
        writef(out, stream, "/FontBBox [%d %d %d %d] def\n", bbox_[0], bbox_[1], bbox_[2], bbox_[3]);
        writeText(out, stream, "/PaintType 0 def\n");
        writef(out, stream, "/sfnts %.200s_sfnts def\n", name);
        writeText(out, stream, "/Encoding 256 array\n");
        int count = std::min(256, n - block * 256);
        for (int j = 0; j < count; ++j)
            writef(out, stream, "dup %d /c%02x put\n", j, j);
        writeText(out, stream, "readonly def\n");
        writeText(out, stream, "/CharStrings 257 dict dup begin\n/.notdef 0 def\n");
        for (int j = 0; j < count; ++j) {
            int cid = block * 256 + j;
            // Without a map the CID is the glyph number. Entry c02 of block 1 stands for CID 258.
            writef(out, stream, "/c%02x %d def\n", j, cidMap ? cidMap[cid] : cid);
        }
        writeText(out, stream, "end readonly def\n");
        writeText(out, stream, "FontName currentdict end definefont pop\n");
    }
    writeText(out, stream, "16 dict begin\n");
    writef(out, stream, "/FontName /%.200s def\n", name);
    // Mapping type 2 takes two bytes per character: 01 02 selects font 1 of FDepVector and code 2
    // in it. The Encoding list just counts the blocks, so it must be as long as FDepVector and in
    // the same order.
    writeText(out, stream, "/FontType 0 def\n/FontMatrix [1 0 0 1 0 0] def\n/FMapType 2 def\n/Encoding [\n");
    for (int block = 0; block < nBlocks; ++block)
        writef(out, stream, "%d\n", block);
    writeText(out, stream, "] def\n/FDepVector [\n");
    for (int block = 0; block < nBlocks; ++block)
        writef(out, stream, "/%.200s_%02x findfont\n", name, block);
    writeText(out, stream, "] def\nFontName currentdict end definefont pop\n");
}

// Writes a CID font whose CIDMap holds a two-byte glyph number for each CID, high byte first. With
// cidMap the numbers are listed, otherwise the CIDs equal the glyph numbers and PostScript loops
// fill the strings.
void TrueTypeFontFile::convertToCIDType2(const char* name, const unsigned short* cidMap, int nCIDs, FontWriteFunc out,
                                         void* stream) const
{
    writef(out, stream, "%%!PS-TrueTypeFont-%g\n", getFixed(0));
    writeText(out, stream, "20 dict begin\n");
    writef(out, stream, "/CIDFontName /%.200s def\n", name);
    writeText(out, stream, "/CIDFontType 2 def\n/FontType 42 def\n");
    writeText(out, stream,
              "/CIDSystemInfo 3 dict dup begin\n  /Registry (Adobe) def\n  /Ordering (Identity) def\n"
              "  /Supplement 0 def\n  end def\n");
    writeText(out, stream, "/GDBytes 2 def\n");
    if (cidMap) {
        nCIDs = std::max(nCIDs, 0);
        writef(out, stream, "/CIDCount %d def\n", nCIDs);
        // Writes the CIDs from first up to but not including last, 16 to a line. Glyph 258 comes
        // out as 0102.
        auto lines = [&](int first, int last) {
            for (int i = first; i < last; i += 16) {
                writeText(out, stream, "  ");
                for (int j = i; j < i + 16 && j < last; ++j)
                    writef(out, stream, "%02x%02x", cidMap[j] >> 8, cidMap[j] & 0xFF);
                writeText(out, stream, "\n");
            }
        };
        if (nCIDs < kCIDMapStringLimit) {
            writeText(out, stream, "/CIDMap <\n");
            lines(0, nCIDs);
            writeText(out, stream, "> def\n");
        } else {
            writeText(out, stream, "/CIDMap [");
            // A longer map becomes an array of strings, each holding whole CIDs: with 40000 CIDs
            // the first string has 32752 and the second 7248.
            for (int i = 0; i < nCIDs; i += kCIDsPerString) {
                writeText(out, stream, "<\n");
                lines(i, std::min(nCIDs, i + kCIDsPerString));
                writeText(out, stream, "  >");
            }
            writeText(out, stream, "\n] def\n");
        }
    } else {
        writef(out, stream, "/CIDCount %d def\n", nGlyphs_);
        if (nGlyphs_ < kCIDMapStringLimit) {
            writef(out, stream, "/CIDMap %d string\n", 2 * nGlyphs_);
            writef(out, stream, "  0 1 %d {\n", nGlyphs_ - 1);
            // The loop puts the high byte of i at 2i and the low byte at 2i + 1, leaving the
            // string on the stack for def: i = 258 sets byte 516 to 1 and byte 517 to 2.
            writeText(out, stream,
                      "    2 copy dup 2 mul exch -8 bitshift put\n    1 index exch dup 2 mul 1 add exch "
                      "255 and put\n  } for\ndef\n");
        } else {
            writeText(out, stream, "/CIDMap [\n");
            for (int i = 0; i < nGlyphs_; i += kIdentityBlock) {
                int n = std::min(kIdentityBlock, nGlyphs_ - i);
                writef(out, stream, "  %d string 0 1 %d {\n", 2 * n, n - 1);
                // The loop counter starts at 0 in each string, so the number of the block's first
                // CID is added: entry 0 of the second string holds 32767, the bytes 7F and FF.
                writef(out, stream, "    2 copy dup 2 mul exch %d add -8 bitshift put\n", i);
                writef(out, stream, "    1 index exch dup 2 mul 1 add exch %d add 255 and put\n  } for\n", i);
            }
            writeText(out, stream, "] def\n");
        }
    }
    writeText(out, stream, "/FontMatrix [1 0 0 1 0 0] def\n");
    writef(out, stream, "/FontBBox [%d %d %d %d] def\n", bbox_[0], bbox_[1], bbox_[2], bbox_[3]);
    writeText(out, stream, "/PaintType 0 def\n/Encoding [] readonly def\n");
    writeText(out, stream, "/CharStrings 1 dict dup begin\n  /.notdef 0 def\n  end readonly def\n");
    // Must stay ahead of the closing line, because with a null name the array is an entry of the
    // dictionary still open here.
    cvtSfnts(out, stream, nullptr);
    writeText(out, stream, "CIDFontName currentdict end /CIDFont defineresource pop\n");
}
