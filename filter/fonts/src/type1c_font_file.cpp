// The compact font program reader: header, Name INDEX, INDEX access, DICT
// numbers, strings, charsets and the built-in encoding, every offset checked.

#include <cstdlib>
#include <cstring>

#include "filter/fonts/font_encodings.h"
#include "filter/fonts/font_program_tables.h"
#include "filter/fonts/type1c_font_file.h"

namespace {

// Reads a compact font program held in memory and turns its encoding into a table of glyph names
// by character code. The constructor walks the header and the chain of INDEX structures once, and
// the other methods start from the positions it stores. The encoding is built on first request:
// the top DICT gives the offsets, the charset links glyphs to string numbers, and those numbers
// lead to names. The bytes are borrowed, so the caller's buffer must outlive the object.
constexpr const char kNibbleChars[] = "0123456789.ee -";
constexpr int kMaxRealChars = 64;

}  // namespace

// Charstrings store subroutine numbers with this bias taken off, so the right value depends on the
// INDEX count: 1239 entries give 107, 1240 give 1131 and 33900 give 32768.
int type1CSubrBias(int n)
{
    if (n < 1240)
        return 107;
    if (n < 33900)
        return 1131;
    return 32768;
}

Type1CFontFile::Type1CFontFile(const char* file, int len)
{
    if (!file || len < 0)
        return;
    file_ = reinterpret_cast<const unsigned char*>(file);
    len_ = len;
    // Data that does not start with major version 1 is taken to have one extra byte in front. All
    // later positions count from the moved file_.
    if (len_ >= 1 && file_[0] != 1) {
        ++file_;
        --len_;
    }
    if (len_ < 4)
        return;
    int nameIdx = file_[2];
    int nameLen;
    int namePos = getIndexValPos(nameIdx, 0, &nameLen);
    if (namePos < 0)
        return;
    name_ = std::make_unique<GString>(reinterpret_cast<const char*>(file_ + namePos), nameLen);
    // Each INDEX starts where the one before it ends, so the order is fixed. A kFontNone is
    // negative and getIndexEnd rejects it, so one failure carries down the chain while ok_ still
    // becomes true.
    topDictIdxPos_ = getIndexEnd(nameIdx);
    stringIdxPos_ = getIndexEnd(topDictIdxPos_);
    gsubrIdxPos_ = getIndexEnd(stringIdxPos_);
    ok_ = true;
}

Type1CFontFile::~Type1CFontFile() = default;

// Big-endian read of one to four bytes. Out of range yields 0, the same as a stored zero, so
// callers that must tell them apart check the bounds first.
unsigned Type1CFontFile::getWord(int pos, int size) const
{
    if (pos < 0 || size < 1 || size > 4 || pos > len_ - size)
        return 0;
    unsigned x = 0;
    for (int i = 0; i < size; ++i)
        x = (x << 8) | file_[pos + i];
    return x;
}

int Type1CFontFile::getIndexLen(int pos) const
{
    if (pos < 0 || pos > len_ - 2)
        return kFontNone;
    return static_cast<int>(getWord(pos, 2));
}

// Returns where entry i starts, or kFontNone. The length is written only on success, so callers
// must test the result before using it.
int Type1CFontFile::getIndexValPos(int pos, int i, int* length) const
{
    if (pos < 0 || pos > len_ - 3 || i < 0)
        return kFontNone;
    int count = static_cast<int>(getWord(pos, 2));
    if (i >= count)
        return kFontNone;
    int offSize = file_[pos + 2];
    if (offSize < 1 || offSize > 4)
        return kFontNone;
    // Offsets count from the byte before the data, so base is that byte. With pos 4, count 1 and
    // offSize 1 the offsets lie at 7 and 8, base is 8, and offset 1 means byte 9. The sum is
    // 64-bit because a four-byte offset can overflow an int.
    long long base = pos + 2 + static_cast<long long>(count + 1) * offSize;
    if (base >= len_)
        return kFontNone;
    long long start = base + getWord(pos + 3 + i * offSize, offSize);
    long long end = base + getWord(pos + 3 + (i + 1) * offSize, offSize);
    if (start < 0 || start >= len_ || end < start || end > len_)
        return kFontNone;
    *length = static_cast<int>(end - start);
    return static_cast<int>(start);
}

int Type1CFontFile::getIndexEnd(int pos) const
{
    if (pos < 0 || pos > len_ - 3)
        return kFontNone;
    int count = static_cast<int>(getWord(pos, 2));
    // An empty INDEX is just its two count bytes, with no offSize or offsets to read.
    if (count == 0)
        return pos + 2;
    int offSize = file_[pos + 2];
    if (offSize < 1 || offSize > 4)
        return kFontNone;
    long long base = pos + 2 + static_cast<long long>(count + 1) * offSize;
    if (base >= len_)
        return kFontNone;
    // There is one more offset than there are entries, and the last one marks the end of the data.
    long long end = base + getWord(pos + 3 + count * offSize, offSize);
    // The end must lie within the data too, or later INDEX positions built
    // on it would be meaningless.
    if (end > len_)
        return kFontNone;
    return static_cast<int>(end);
}

// Decodes one DICT operand and moves *pos past it. On an operator byte or cut data *pos stays put,
// which is how readEncoding tells failure from a real 0.
double Type1CFontFile::getNum(int* pos, bool* isFP) const
{
    *isFP = false;
    int p = *pos;
    if (p < 0 || p >= len_)
        return 0;
    int b0 = file_[p];
    if (b0 <= 27 || b0 == 31)
        return 0;
    if (b0 == 28) {
        if (p + 3 > len_)
            return 0;
        *pos = p + 3;
        // The cast to short restores the sign: bytes FF FF give -1, not 65535.
        return static_cast<short>(getWord(p + 1, 2));
    }
    if (b0 == 29) {
        if (p + 5 > len_)
            return 0;
        *pos = p + 5;
        return static_cast<int>(getWord(p + 1, 4));
    }
    if (b0 == 30) {
        char text[kMaxRealChars + 2];
        int n = 0;
        ++p;
        bool done = false;
        while (!done && p < len_ && n < kMaxRealChars) {
            int b = file_[p++];
            // Two characters are packed per byte, high nibble first, and 15 ends the number. Bytes
            // 1A 5C 3F become "1.5e-3", since nibble 12 stands for both 'e' and '-'.
            for (int nib : {b >> 4, b & 0x0F}) {
                if (nib == 15 || n >= kMaxRealChars) {
                    done = true;
                    break;
                }
                text[n++] = kNibbleChars[nib];
                if (nib == 12 && n < kMaxRealChars)
                    text[n++] = '-';
            }
        }
        text[n] = '\0';
        *pos = p;
        *isFP = true;
        return std::strtod(text, nullptr);
    }
    if (b0 <= 246) {
        *pos = p + 1;
        return b0 - 139;
    }
    if (p + 2 > len_)
        return 0;
    int b1 = file_[p + 1];
    *pos = p + 2;
    // Two-byte forms carry on where the one-byte range of -107 to 107 stops: 247 0 is 108, 250 255
    // is 1131, and 251 0 is -108.
    if (b0 <= 250)
        return (b0 - 247) * 256 + b1 + 108;
    return -(b0 - 251) * 256 - b1 - 108;
}

// buf must hold 256 bytes. An unknown number or a string of 256 bytes or more gives an empty
// string, not a shortened one.
char* Type1CFontFile::getString(int sid, char* buf) const
{
    buf[0] = '\0';
    if (sid < 0)
        return buf;
    if (sid < 391) {
        std::strncpy(buf, type1CStdStrings[sid], 255);
        buf[255] = '\0';
        return buf;
    }
    // Numbers from 391 up index the font's own String INDEX, so 391 is its entry 0.
    int n;
    int pos = getIndexValPos(stringIdxPos_, sid - 391, &n);
    if (pos < 0 || n >= 256)
        return buf;
    std::memcpy(buf, file_ + pos, n);
    buf[n] = '\0';
    return buf;
}

Type1CCharset Type1CFontFile::readCharset(int charset, int nGlyphs) const
{
    Type1CCharset result;
    // Values 0 to 2 name predefined charsets rather than offsets. The count is capped at the
    // table's size, so ids is not read past its end.
    if (charset == 0) {
        result.ids = type1CISOAdobeCharset;
        result.count = std::min(nGlyphs, 229);
        return result;
    }
    if (charset == 1) {
        result.ids = type1CExpertCharset;
        result.count = std::min(nGlyphs, 166);
        return result;
    }
    if (charset == 2) {
        result.ids = type1CExpertSubsetCharset;
        result.count = std::min(nGlyphs, 87);
        return result;
    }
    if (nGlyphs < 0)
        nGlyphs = 0;
    // Glyphs the data does not reach keep 0, and so does glyph 0, which the file leaves out. ids
    // points into owned, so owned must not be resized afterwards.
    result.owned.assign(nGlyphs, 0);
    result.ids = result.owned.data();
    result.count = nGlyphs;
    if (charset < 0 || charset >= len_)
        return result;
    int format = file_[charset];
    int pos = charset + 1;
    if (format == 0) {
        if (nGlyphs >= 2 && pos + 2LL * (nGlyphs - 1) <= len_) {
            for (int i = 1; i < nGlyphs; ++i, pos += 2)
                result.owned[i] = static_cast<unsigned short>(getWord(pos, 2));
        }
    } else if (format == 1 || format == 2) {
        int countSize = format == 1 ? 1 : 2;
        int gid = 1;
        while (gid < nGlyphs && pos + 2 + countSize <= len_) {
            unsigned first = getWord(pos, 2);
            unsigned left = getWord(pos + 2, countSize);
            pos += 2 + countSize;
            // A range covers left + 1 glyphs: first 34 and left 2 give three glyphs the numbers
            // 34, 35 and 36. The gid test stops a range that runs past the last glyph.
            for (unsigned k = 0; k <= left && gid < nGlyphs; ++k)
                result.owned[gid++] = static_cast<unsigned short>(first + k);
        }
    }
    return result;
}

char** Type1CFontFile::getEncoding()
{
    if (!encoding_) {
        // The table must exist before readEncoding runs, since that fills it through encoding_. It
        // is built once, even if reading stops early.
        encoding_ = std::make_unique<GlyphNameTable>();
        readEncoding();
    }
    return encoding_->data();
}

void Type1CFontFile::setEncodingName(int code, int sid)
{
    char buf[256];
    encoding_->set(code, getString(sid, buf));
}

void Type1CFontFile::readEncoding()
{
    int dictLen;
    int pos = getIndexValPos(topDictIdxPos_, 0, &dictLen);
    if (pos < 0)
        return;
    int end = pos + dictLen;
    double ops[kMaxOps];
    int nOps = 0;
    // An operator missing from the DICT leaves its offset at 0, which selects the first predefined
    // charset and the standard encoding.
    int charsetOff = 0, encodingOff = 0, charStringsOff = 0;
    while (pos < end) {
        int b0 = file_[pos];
        if (b0 <= 27 || b0 == 31) {
            int op = b0;
            ++pos;
            if (b0 == 12) {
                if (pos >= end)
                    return;
                // Byte 12 starts a two-byte operator. Merging both bytes keeps its second byte
                // from being taken for operators 15 to 17.
                op = 0x0C00 | file_[pos++];
            }
            if (nOps > 0) {
                if (op == 15)
                    charsetOff = static_cast<int>(ops[0]);
                else if (op == 16)
                    encodingOff = static_cast<int>(ops[0]);
                else if (op == 17)
                    charStringsOff = static_cast<int>(ops[0]);
            }
            nOps = 0;
        } else {
            bool fp;
            int before = pos;
            double x = getNum(&pos, &fp);
            // getNum checks against the end of the file, not of the DICT, so an operand that
            // crosses the DICT's end is caught here. Offsets read so far are still used.
            if (pos == before || pos > end)
                break;
            if (nOps < kMaxOps)
                ops[nOps++] = x;
        }
    }

    int nGlyphs = getIndexLen(charStringsOff);
    if (nGlyphs < 0)
        nGlyphs = 0;
    Type1CCharset charset = readCharset(charsetOff, nGlyphs);
    // A predefined charset may be shorter than the glyph count; -1 marks the glyphs beyond it, and
    // they get no code.
    auto sidOf = [&](int gid) { return gid < charset.count ? static_cast<int>(charset.ids[gid]) : -1; };

    if (encodingOff == 0) {
        encoding_->setAll(standardEncoding);
        return;
    }
    if (encodingOff == 1) {
        encoding_->setAll(expertEncoding);
        return;
    }
    if (encodingOff < 0 || encodingOff >= len_)
        return;
    pos = encodingOff;
    int formatByte = file_[pos++];
    int format = formatByte & 0x7F;
    if (format == 0) {
        if (pos + 1 > len_)
            return;
        int nCodes = file_[pos++];
        if (pos + nCodes > len_)
            return;
        // Glyph 0 has no stored code, so glyph gid uses code byte gid - 1 and nCodes codes reach
        // up to glyph nCodes.
        int last = std::min(nGlyphs, nCodes + 1);
        for (int gid = 1; gid < last; ++gid) {
            int sid = sidOf(gid);
            if (sid >= 0)
                setEncodingName(file_[pos + gid - 1], sid);
        }
        pos += nCodes;
    } else if (format == 1) {
        if (pos + 1 > len_)
            return;
        int nRanges = file_[pos++];
        if (pos + 2 * nRanges > len_)
            return;
        int gid = 1;
        for (int i = 0; i < nRanges && gid < nGlyphs; ++i) {
            int first = file_[pos + 2 * i];
            int left = file_[pos + 2 * i + 1];
            for (int k = 0; k <= left && gid < nGlyphs; ++k, ++gid) {
                int code = first + k;
                int sid = sidOf(gid);
                // A range starting at 250 with left 10 runs up to 260. Codes past 255 are skipped,
                // but their glyphs are still used up.
                if (code < 256 && sid >= 0)
                    setEncodingName(code, sid);
            }
        }
        pos += 2 * nRanges;
    }
    // The high bit announces extra pairs of code and string number. They come last and so replace
    // names set above.
    if ((formatByte & 0x80) && pos < len_) {
        int nSups = file_[pos++];
        if (nSups > 0 && pos + 3 * nSups <= len_) {
            for (int i = 0; i < nSups; ++i)
                setEncodingName(file_[pos + 3 * i], static_cast<int>(getWord(pos + 3 * i + 1, 2)));
        }
    }
}
