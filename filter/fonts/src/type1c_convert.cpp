// Compact font programs written out as PostScript: Type 1 with an eexec
// private part, Type 0 over 256-glyph Type 1 fonts, and CIDFontType 0.

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "filter/fonts/font_encodings.h"
#include "filter/fonts/type1c_font_file.h"

namespace {

// Reads a compact font's dictionaries and writes the font out again as PostScript through the
// caller's output function. Each convert method stores that function first, then reads the Top
// DICT for offsets and metrics, collects private dictionaries as ready PostScript text, and
// translates the charstrings. The two Type 1 based outputs share the eexec cipher state and must
// bracket their glyphs with writePrivatePart and closePrivatePart. The CID output instead gathers
// its charstrings in memory, because the map written ahead of them needs their offsets. Default
// and nominal widths and the subroutine index are member state, to be set before a glyph is
// translated.
constexpr const char kHexChars[] = "0123456789ABCDEF";
// Starting key of the Type 1 eexec cipher. An interpreter starts decrypting from the same number,
// so a different value would make the whole private part unreadable.
constexpr unsigned short kEexecKey = 55665;
constexpr int kDeltaBuffer = 256;
constexpr int kMaxDictOps = 48;

using DictOp = std::function<void(int op, const double* ops, const bool* fps, int n)>;

// Walks the DICT at [pos, pos + size): operands up to 48 (further ones are
// read and dropped), each operator handed over with them.
void scanDict(const Type1CFontFile& f, int pos, int size, const unsigned char* data, int len, const DictOp& onOp)
{
    // Comparing size with len - pos avoids computing pos + size before it is known to fit in an
    // int. A negative pos, as given for a failed index lookup, also ends here without calling
    // onOp.
    if (pos < 0 || size < 0 || pos > len || size > len - pos)
        return;
    int end = pos + size;
    double ops[kMaxDictOps];
    bool fps[kMaxDictOps];
    int n = 0;
    while (pos < end) {
        int b0 = data[pos];
        // Bytes 0 to 27 and 31 are taken as operators. The rest, 28 to 30 and 32 upwards, start a
        // number and go to getNum.
        if (b0 <= 27 || b0 == 31) {
            int op = b0;
            ++pos;
            if (b0 == 12) {
                if (pos >= end)
                    return;
                // Two-byte operators are folded into one int so that callers can use a single
                // switch: bytes 12 and 7 become 0x0C07. An escape byte at the very end of the DICT
                // has no second byte, and the walk stops.
                op = 0x0C00 | data[pos++];
            }
            onOp(op, ops, fps, n);
            n = 0;
        } else {
            bool fp;
            int before = pos;
            double x = f.getNum(&pos, &fp);
            // An operand that consumes no bytes would loop forever, and one that runs past the end
            // belongs partly to other data. Either ends the walk; operators already handed over
            // keep their effect.
            if (pos == before || pos > end)
                return;
            if (n < kMaxDictOps) {
                ops[n] = x;
                fps[n] = fp;
                ++n;
            }
        }
    }
}

// Text between parentheses with the characters that would end or bend a
// PostScript string escaped.
std::string psString(const char* s)
{
    std::string out;
    for (; *s; ++s) {
        if (*s == '(' || *s == ')' || *s == '\\')
            out += '\\';
        out += *s;
    }
    return out;
}

// Appends formatted text at buf + used and returns the new length, or a failure value when the
// text and its terminating NUL don't fit. A failed call may leave a cut-off piece in buf, so
// callers restore the NUL themselves. The attribute lets the compiler check arguments against the
// format.
int appendf(char* buf, int size, int used, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
int appendf(char* buf, int size, int used, const char* fmt, ...)
{
    if (used >= size)
        return kFontNone;
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buf + used, size - used, fmt, args);
    va_end(args);
    return n < 0 || n >= size - used ? -1 : used + n;
}

// "/key [v v ...] def\n" with the running sums, cut before the first entry
// that would leave no room for the closing "] def\n".
int getDelta(char* buf, int size, const char* key, const double* ops, int n, bool real)
{
    // Held back from the size given to the appends for the key and the entries, so the closing
    // text still fits after the last accepted entry.
    constexpr int kClose = 6;  // "] def\n"
    buf[0] = '\0';
    int used = appendf(buf, size - kClose, 0, "/%s [", key);
    if (used < 0) {
        buf[0] = '\0';
        return 0;
    }
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        // DICT deltas are relative to the previous entry while Type 1 wants absolute values: 10 5
        // 20 becomes [10 15 35]. The integer form truncates the printed sum, not the running one,
        // so fractions still add up: 0.5 0.5 gives [0 1].
        sum += ops[i];
        int next = real ? appendf(buf, size - kClose, used, "%s%g", i ? " " : "", sum)
                        : appendf(buf, size - kClose, used, "%s%d", i ? " " : "", static_cast<int>(sum));
        if (next < 0) {
            // Removes the partly printed entry, leaving a shorter but well-formed array.
            buf[used] = '\0';
            break;
        }
        used = next;
    }
    used = appendf(buf, size, used, "] def\n");
    // The result is the length without the NUL, or 0 when even the key didn't fit.
    return used < 0 ? 0 : used;
}

}  // namespace

int Type1CFontFile::getDeltaInt(char* buf, int size, const char* key, const double* ops, int n)
{
    return getDelta(buf, size, key, ops, n, false);
}

int Type1CFontFile::getDeltaReal(char* buf, int size, const char* key, const double* ops, int n)
{
    return getDelta(buf, size, key, ops, n, true);
}

void Type1CFontFile::readTopDict(Type1CTopDict* dict) const
{
    *dict = Type1CTopDict();
    int dictLen;
    // Only the first entry of the Top DICT index is read. If it can't be found, the caller gets
    // the default values set just before.
    int pos = getIndexValPos(topDictIdxPos_, 0, &dictLen);
    if (pos < 0)
        return;
    scanDict(*this, pos, dictLen, file_, len_, [dict](int op, const double* ops, const bool*, int n) {
        // Missing operands read as 0, so a FontBBox with two operands gets 0 for its last two
        // entries. Integer fields drop any fraction.
        auto i = [&](int k) { return k < n ? static_cast<int>(ops[k]) : 0; };
        auto d = [&](int k) { return k < n ? ops[k] : 0.0; };
        // An operator without operands leaves the default in place instead of overwriting it with
        // 0.
        if (n < 1)
            return;
        switch (op) {
        case 0:
            dict->version = i(0);
            break;
        case 1:
            dict->notice = i(0);
            break;
        case 0x0C00:
            dict->copyright = i(0);
            break;
        case 2:
            dict->fullName = i(0);
            break;
        case 3:
            dict->familyName = i(0);
            break;
        case 4:
            dict->weight = i(0);
            break;
        case 0x0C01:
            dict->isFixedPitch = i(0);
            break;
        case 0x0C02:
            dict->italicAngle = d(0);
            break;
        case 0x0C03:
            dict->underlinePosition = d(0);
            break;
        case 0x0C04:
            dict->underlineThickness = d(0);
            break;
        case 0x0C05:
            dict->paintType = i(0);
            break;
        case 0x0C06:
            dict->charstringType = i(0);
            break;
        case 0x0C07:
            for (int k = 0; k < 6; ++k)
                dict->fontMatrix[k] = d(k);
            break;
        case 13:
            dict->uniqueID = i(0);
            break;
        case 5:
            for (int k = 0; k < 4; ++k)
                dict->fontBBox[k] = d(k);
            break;
        case 0x0C08:
            dict->strokeWidth = d(0);
            break;
        case 15:
            dict->charset = i(0);
            break;
        case 16:
            dict->encoding = i(0);
            break;
        case 17:
            dict->charStrings = i(0);
            break;
        case 18:
            dict->privateSize = i(0);
            dict->privateOffset = i(1);
            break;
        case 0x0C1E:
            dict->registry = i(0);
            dict->ordering = i(1);
            dict->supplement = i(2);
            break;
        case 0x0C24:
            dict->fdArrayOffset = i(0);
            break;
        case 0x0C25:
            dict->fdSelectOffset = i(0);
            break;
        default:
            break;
        }
    });
}

void Type1CFontFile::readPrivateDict(Type1CPrivateDict* dict, int offset, int size) const
{
    // The results are reset before the range check, so a bad offset or size yields an empty
    // dictionary rather than values left from an earlier use.
    dict->dictData.clear();
    dict->subrsOffset = 0;
    dict->defaultWidthX = dict->nominalWidthX = 0;
    dict->defaultWidthXFP = dict->nominalWidthXFP = false;
    if (offset < 0 || size < 0 || offset > len_ || size > len_ - offset)
        return;
    GString& text = dict->dictData;
    scanDict(*this, offset, size, file_, len_, [&](int op, const double* ops, const bool* fps, int n) {
        char buf[kDeltaBuffer];
        static constexpr const char* kBlueNames[] = {"BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues"};
        // Operators 6 to 9 are consecutive, so op - 6 indexes the name table: 8 gives FamilyBlues.
        // These and the StemSnap arrays are handled before the operand check below, so an empty
        // list is still written, as an empty array.
        if (op >= 6 && op <= 9) {
            getDeltaInt(buf, sizeof(buf), kBlueNames[op - 6], ops, n);
            text.append(buf);
            return;
        }
        if (op == 0x0C0C || op == 0x0C0D) {
            getDeltaReal(buf, sizeof(buf), op == 0x0C0C ? "StemSnapH" : "StemSnapV", ops, n);
            text.append(buf);
            return;
        }
        if (n < 1)
            return;
        switch (op) {
        case 10:
            std::snprintf(buf, sizeof(buf), "/StdHW [%g] def\n", ops[0]);
            break;
        case 11:
            std::snprintf(buf, sizeof(buf), "/StdVW [%g] def\n", ops[0]);
            break;
        case 0x0C09:
            std::snprintf(buf, sizeof(buf), "/BlueScale %g def\n", ops[0]);
            break;
        case 0x0C0A:
            std::snprintf(buf, sizeof(buf), "/BlueShift %d def\n", static_cast<int>(ops[0]));
            break;
        case 0x0C0B:
            std::snprintf(buf, sizeof(buf), "/BlueFuzz %d def\n", static_cast<int>(ops[0]));
            break;
        case 0x0C0E:
            std::snprintf(buf, sizeof(buf), "/ForceBold %s def\n", ops[0] != 0 ? "true" : "false");
            break;
        case 0x0C0F:
            std::snprintf(buf, sizeof(buf), "/ForceBoldThreshold %g def\n", ops[0]);
            break;
        case 0x0C11:
            std::snprintf(buf, sizeof(buf), "/LanguageGroup %d def\n", static_cast<int>(ops[0]));
            break;
        case 0x0C12:
            std::snprintf(buf, sizeof(buf), "/ExpansionFactor %g def\n", ops[0]);
            break;
        case 19:
            // The Subrs operand counts from the start of the Private DICT, so it is turned into a
            // file position here: offset 2000 and operand 150 give 2150. A stored 0 means no local
            // subroutines.
            dict->subrsOffset = offset + static_cast<int>(ops[0]);
            return;
        case 20:
            // The widths are kept as numbers for glyph translation and add nothing to the text, so
            // these cases return instead of breaking to the append at the end.
            dict->defaultWidthX = ops[0];
            dict->defaultWidthXFP = fps[0];
            return;
        case 21:
            dict->nominalWidthX = ops[0];
            dict->nominalWidthXFP = fps[0];
            return;
        default:
            return;
        }
        text.append(buf);
    });
}

// Text passes through unformatted, so a percent sign here is literal, whereas writef needs it
// doubled.
void Type1CFontFile::writeText(const char* s)
{
    out_(outStream_, s, static_cast<int>(std::strlen(s)));
}

void Type1CFontFile::writef(const char* fmt, ...)
{
    // One call writes at most 511 characters; vsnprintf cuts anything longer. Long output has to
    // be split over several calls.
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, args);
    va_end(args);
    writeText(buf);
}

// The length comes from strlen, so this is for text only. Charstrings may contain zero bytes and
// have to go through eexecWriteCharstring with an explicit length.
void Type1CFontFile::eexecWrite(const char* s)
{
    eexecWriteCharstring(reinterpret_cast<const unsigned char*>(s), static_cast<int>(std::strlen(s)));
}

void Type1CFontFile::eexecWriteCharstring(const unsigned char* s, int n)
{
    for (int i = 0; i < n; ++i) {
        // The high byte of the key masks the plain byte, and the cipher byte then feeds the next
        // key. With key 55665 (0xD971), a first byte 0x83 becomes 0x83 ^ 0xD9 = 0x5A, written as
        // "5A". Because of this chain, bytes must be sent once and in final order; none can be
        // inserted or changed later.
        unsigned char c = s[i] ^ (r1_ >> 8);
        r1_ = static_cast<unsigned short>((c + r1_) * 52845 + 22719);
        char hex[2] = {kHexChars[c >> 4], kHexChars[c & 0x0F]};
        out_(outStream_, hex, 2);
        line_ += 2;
        // Breaks the line after 32 encrypted bytes. The newline lies outside the cipher and does
        // not touch the key.
        if (line_ == 64) {
            out_(outStream_, "\n", 1);
            line_ = 0;
        }
    }
}

// Selects the local subroutine index for the glyphs that follow and recomputes both biases. A bias
// depends on how many entries its index has, so this must run again whenever the next glyph uses
// another private dictionary. A missing index counts as zero entries.
void Type1CFontFile::startSubrs(int localSubrsPos)
{
    subrIdxPos_ = localSubrsPos > 0 ? localSubrsPos : -1;
    int n = getIndexLen(subrIdxPos_);
    subrBias_ = type1CSubrBias(n < 0 ? 0 : n);
    n = getIndexLen(gsubrIdxPos_);
    gsubrBias_ = type1CSubrBias(n < 0 ? 0 : n);
}

void Type1CFontFile::writePrivatePart(const Type1CPrivateDict& privateDict)
{
    // Each eexec section is encrypted on its own, so key and column restart here. The clear text
    // must already have ended with "currentfile eexec".
    r1_ = kEexecKey;
    line_ = 0;
    static constexpr unsigned char kLead[4] = {0x83, 0xCA, 0x73, 0xD5};
    // The eexec operator throws away the first four decrypted bytes, so four filler bytes have to
    // precede the real text.
    eexecWriteCharstring(kLead, 4);
    eexecWrite("dup /Private 32 dict dup begin\n");
    eexecWrite("/RD {string currentfile exch readstring pop} executeonly def\n");
    eexecWrite("/ND {noaccess def} executeonly def\n");
    eexecWrite("/NP {noaccess put} executeonly def\n");
    eexecWrite("/MinFeature {16 16} def\n");
    eexecWrite("/password 5839 def\n");
    eexecWrite(privateDict.dictData.getCString());
    // Loads the widths and subroutines of this dictionary for glyphs translated next. A caller
    // whose glyphs use several dictionaries has to set them again per glyph.
    defaultWidthX_ = privateDict.defaultWidthX;
    defaultWidthXFP_ = privateDict.defaultWidthXFP;
    nominalWidthX_ = privateDict.nominalWidthX;
    nominalWidthXFP_ = privateDict.nominalWidthXFP;
    startSubrs(privateDict.subrsOffset);
}

void Type1CFontFile::closePrivatePart()
{
    // Both ends close CharStrings and Private. The first put then stores CharStrings in the font
    // and the second stores Private, consuming the stack that "dup /Private" and "2 index
    // /CharStrings" built up, and leaving the font for definefont.
    eexecWrite("end\nend\nreadonly put\nnoaccess put\n");
    eexecWrite("dup /FontName get exch definefont pop\nmark currentfile closefile\n");
    if (line_ > 0)
        writeText("\n");
    // Eight lines of 64 zeros make the 512 zeros that conventionally end an eexec section. They
    // are clear text and bypass the cipher; cleartomark then removes whatever they left on the
    // stack above the mark.
    for (int i = 0; i < 8; ++i)
        writeText("0000000000000000000000000000000000000000000000000000000000000000\n");
    writeText("cleartomark\n");
}

void Type1CFontFile::convertToType1(FontWriteFunc out, void* stream)
{
    out_ = out;
    outStream_ = stream;
    Type1CTopDict dict;
    readTopDict(&dict);
    char buf[256];

    writef("%%!FontType1-1.0: %s", getName() ? getName() : "");
    if (dict.version)
        writef(" %s", getString(dict.version, buf));
    writeText("\n12 dict begin\n/FontInfo 10 dict dup begin\n");
    const std::pair<int, const char*> infos[] = {{dict.version, "version"},       {dict.notice, "Notice"},
                                                 {dict.copyright, "Copyright"},   {dict.fullName, "FullName"},
                                                 {dict.familyName, "FamilyName"}, {dict.weight, "Weight"}};
    for (const auto& [sid, key] : infos) {
        // String id 0 is treated as absent, so the entry is left out.
        if (sid)
            writef("/%s (%s) readonly def\n", key, psString(getString(sid, buf)).c_str());
    }
    writeText(dict.isFixedPitch ? "/isFixedPitch true def\n" : "/isFixedPitch false def\n");
    writef("/ItalicAngle %g def\n", dict.italicAngle);
    writef("/UnderlinePosition %g def\n", dict.underlinePosition);
    writef("/UnderlineThickness %g def\n", dict.underlineThickness);
    writeText("end readonly def\n");
    writef("/FontName /%s def\n", getName() ? getName() : "");
    writef("/PaintType %d def\n", dict.paintType);
    writeText("/FontType 1 def\n");
    const double* m = dict.fontMatrix;
    writef("/FontMatrix [%g %g %g %g %g %g] readonly def\n", m[0], m[1], m[2], m[3], m[4], m[5]);
    const double* b = dict.fontBBox;
    writef("/FontBBox [%g %g %g %g] readonly def\n", b[0], b[1], b[2], b[3]);
    writef("/StrokeWidth %g def\n", dict.strokeWidth);
    if (dict.uniqueID)
        writef("/UniqueID %d def\n", dict.uniqueID);

    writeText("/Encoding ");
    if (dict.encoding == 0) {
        writeText("StandardEncoding def\n");
    } else {
        // The array is first filled with .notdef, so only the codes that have a name need an entry
        // of their own.
        writeText("256 array\n0 1 255 {1 index exch /.notdef put} for\n");
        char** enc = dict.encoding == 1 ? const_cast<char**>(expertEncoding) : getEncoding();
        for (int code = 0; code < 256; ++code) {
            if (enc[code])
                writef("dup %d /%s put\n", code, enc[code]);
        }
        writeText("readonly def\n");
    }
    writeText("currentdict end\ncurrentfile eexec\n");

    Type1CPrivateDict privateDict;
    // This path takes the Top DICT's own Private entry and does not look at FDArray or FDSelect.
    readPrivateDict(&privateDict, dict.privateOffset, dict.privateSize);
    writePrivatePart(privateDict);

    int nGlyphs = getIndexLen(dict.charStrings);
    if (nGlyphs < 0)
        nGlyphs = 0;
    // "2 index" reaches past the Private dictionary and its key to the font, which
    // closePrivatePart needs on the stack for its first put. The glyph count is an upper bound for
    // the dictionary, since glyphs without data or name are skipped below.
    std::snprintf(buf, sizeof(buf), "2 index /CharStrings %d dict dup begin\n", nGlyphs);
    eexecWrite(buf);
    Type1CCharset charset = readCharset(dict.charset, nGlyphs);
    // Both bounds matter, because the charset may name fewer glyphs than the charstring index
    // holds.
    for (int gid = 0; gid < nGlyphs && gid < charset.count; ++gid) {
        int len;
        int pos = getIndexValPos(dict.charStrings, gid, &len);
        if (pos < 0)
            continue;
        getString(charset.ids[gid], buf);
        if (buf[0])
            eexecCvtGlyph(buf, pos, len);
    }
    closePrivatePart();
}

// Finds the private dictionary of a glyph from FDSelect. Without a usable table, or when the glyph
// isn't covered, the answer is 0.
int Type1CFontFile::fdForGlyph(int fdSelectOffset, int gid, int nFDs) const
{
    if (fdSelectOffset <= 0 || fdSelectOffset >= len_)
        return 0;
    int format = file_[fdSelectOffset];
    int fd = 0;
    if (format == 0) {
        // Format 0 holds one byte per glyph straight after the format byte.
        if (fdSelectOffset + 1 + gid < len_)
            fd = file_[fdSelectOffset + 1 + gid];
    } else if (format == 3) {
        int nRanges = static_cast<int>(getWord(fdSelectOffset + 1, 2));
        int pos = fdSelectOffset + 3;
        // Format 3 holds three-byte ranges: a first glyph and a dictionary number. A range ends
        // where the next begins, so five bytes are read per step, and the last range relies on the
        // closing glyph number. With firsts 0 and 40 and closing number 90, glyph 57 falls in the
        // second range.
        for (int i = 0; i < nRanges && pos + 5 <= len_; ++i, pos += 3) {
            int first = static_cast<int>(getWord(pos, 2));
            int next = static_cast<int>(getWord(pos + 3, 2));
            if (gid >= first && gid < next) {
                fd = file_[pos + 2];
                break;
            }
        }
    }
    // An out-of-range number falls back to 0. Callers index their vector with the result
    // unchecked, which works because readPrivateDicts returns at least one entry.
    return fd < nFDs ? fd : 0;
}

namespace {

// The private dictionaries of a font: one per FDArray entry for a CID-keyed
// font, else the Top DICT's own.
std::vector<Type1CPrivateDict> readPrivateDicts(const Type1CFontFile& f, const Type1CTopDict& dict,
                                                const unsigned char* data, int len)
{
    std::vector<Type1CPrivateDict> dicts;
    int nFDs = dict.fdArrayOffset > 0 ? f.getIndexLen(dict.fdArrayOffset) : -1;
    if (nFDs <= 0) {
        dicts.emplace_back();
        f.readPrivateDict(&dicts.back(), dict.privateOffset, dict.privateSize);
        return dicts;
    }
    dicts.resize(nFDs);
    for (int fd = 0; fd < nFDs; ++fd) {
        int fdLen;
        int fdPos = f.getIndexValPos(dict.fdArrayOffset, fd, &fdLen);
        // A font dictionary without a Private operator keeps 0 and 0, which reads as an empty
        // private dictionary. The slot is still filled, so positions keep matching FDSelect
        // numbers.
        int privSize = 0, privOffset = 0;
        scanDict(f, fdPos, fdLen, data, len, [&](int op, const double* ops, const bool*, int n) {
            if (op == 18 && n >= 2) {
                privSize = static_cast<int>(ops[0]);
                privOffset = static_cast<int>(ops[1]);
            }
        });
        f.readPrivateDict(&dicts[fd], privOffset, privSize);
    }
    return dicts;
}

}  // namespace

void Type1CFontFile::convertToType0(const char* name, FontWriteFunc out, void* stream)
{
    out_ = out;
    outStream_ = stream;
    Type1CTopDict dict;
    readTopDict(&dict);
    std::vector<Type1CPrivateDict> privateDicts = readPrivateDicts(*this, dict, file_, len_);
    int nGlyphs = getIndexLen(dict.charStrings);
    if (nGlyphs < 0)
        nGlyphs = 0;
    const double* m = dict.fontMatrix;
    const double* b = dict.fontBBox;
    char buf[256];
    // Rounds up, so a partial last block gets its own font: 600 glyphs give 855 / 256 = 3 blocks,
    // the last starting at 512 with 88 glyphs.
    int nBlocks = (nGlyphs + 255) / 256;
    for (int block = 0; block < nBlocks; ++block) {
        int first = block * 256;
        int count = std::min(256, nGlyphs - first);
        writeText("16 dict begin\n");
        writef("/FontName /%s_%02x def\n", name, block);
        writeText("/FontType 1 def\n");
        writef("/FontMatrix [%g %g %g %g %g %g] def\n", m[0], m[1], m[2], m[3], m[4], m[5]);
        writef("/FontBBox [%g %g %g %g] def\n", b[0], b[1], b[2], b[3]);
        writef("/PaintType %d def\n", dict.paintType);
        writeText("/Encoding 256 array\n");
        // Glyphs are named by their position in the block, not by charset name, and the same cXX
        // names are used again for the charstrings below. The two must stay in step.
        for (int j = 0; j < count; ++j)
            writef("dup %d /c%02x put\n", j, j);
        if (count < 256)
            writef("%d 1 255 { 1 index exch /.notdef put } for\n", count);
        writeText("readonly def\n");
        writeText("currentdict end\ncurrentfile eexec\n");
        // A Type 1 font has room for one Private dictionary, so the block's hint values come from
        // the dictionary of its first glyph.
        int fd = fdForGlyph(dict.fdSelectOffset, first, static_cast<int>(privateDicts.size()));
        writePrivatePart(privateDicts[fd]);
        eexecWrite("2 index /CharStrings 256 dict dup begin\n");
        for (int j = 0; j < count; ++j) {
            int len;
            int pos = getIndexValPos(dict.charStrings, first + j, &len);
            if (pos < 0)
                continue;
            int glyphFD = fdForGlyph(dict.fdSelectOffset, first + j, static_cast<int>(privateDicts.size()));
            const Type1CPrivateDict& pd = privateDicts[glyphFD];
            // Glyphs in a block may belong to different dictionaries. Widths and local subroutines
            // therefore follow each glyph's own one, even though the written hints don't.
            defaultWidthX_ = pd.defaultWidthX;
            defaultWidthXFP_ = pd.defaultWidthXFP;
            nominalWidthX_ = pd.nominalWidthX;
            nominalWidthXFP_ = pd.nominalWidthXFP;
            startSubrs(pd.subrsOffset);
            std::snprintf(buf, sizeof(buf), "c%02x", j);
            eexecCvtGlyph(buf, pos, len);
        }
        closePrivatePart();
    }
    // The composite font comes last because its findfont calls need the block fonts to be defined
    // already.
    writeText("16 dict begin\n");
    writef("/FontName /%s def\n", name);
    // Mapping type 2 takes two bytes per character: the first picks the block font, the second the
    // code in it. Glyph 599 is 0x0257, so it is shown as bytes 02 57 and reaches /c57 in block 2.
    writeText("/FontType 0 def\n/FontMatrix [1 0 0 1 0 0] def\n/FMapType 2 def\n/Encoding [\n");
    for (int block = 0; block < nBlocks; ++block)
        writef("%d\n", block);
    writeText("] def\n/FDepVector [\n");
    for (int block = 0; block < nBlocks; ++block)
        writef("/%s_%02x findfont\n", name, block);
    writeText("] def\nFontName currentdict end definefont pop\n");
}

void Type1CFontFile::convertToCIDType0(const char* name, FontWriteFunc out, void* stream)
{
    out_ = out;
    outStream_ = stream;
    Type1CTopDict dict;
    readTopDict(&dict);
    std::vector<Type1CPrivateDict> privateDicts = readPrivateDicts(*this, dict, file_, len_);
    int nFDs = static_cast<int>(privateDicts.size());
    int nGlyphs = getIndexLen(dict.charStrings);
    if (nGlyphs < 0)
        nGlyphs = 0;
    Type1CCharset charset = readCharset(dict.charset, nGlyphs);

    int nCIDs = 0;
    // Charset ids are used directly as CIDs. Ids 0, 5 and 9 give a count of 10, with seven unused
    // CIDs in between.
    for (int gid = 0; gid < charset.count; ++gid)
        nCIDs = std::max(nCIDs, charset.ids[gid] + 1);
    std::vector<int> cidToGID(nCIDs, -1);
    // If two glyphs share a CID, the later one wins.
    for (int gid = 0; gid < charset.count; ++gid)
        cidToGID[charset.ids[gid]] = gid;

    // Translate every glyph, keeping the charstrings in CID order.
    GString charStrings;
    std::vector<int> start(nCIDs + 1, 0);
    std::vector<unsigned char> fdOf(nCIDs, 0);
    for (int cid = 0; cid < nCIDs; ++cid) {
        // The start is recorded before any skip, so a CID without a glyph gets the same offset as
        // the next one. That zero length is how the CID map marks it as absent.
        start[cid] = charStrings.getLength();
        int gid = cidToGID[cid];
        if (gid < 0)
            continue;
        int len;
        int pos = getIndexValPos(dict.charStrings, gid, &len);
        if (pos < 0)
            continue;
        int fd = fdForGlyph(dict.fdSelectOffset, gid, nFDs);
        fdOf[cid] = static_cast<unsigned char>(fd);
        const Type1CPrivateDict& pd = privateDicts[fd];
        defaultWidthX_ = pd.defaultWidthX;
        defaultWidthXFP_ = pd.defaultWidthXFP;
        nominalWidthX_ = pd.nominalWidthX;
        nominalWidthXFP_ = pd.nominalWidthXFP;
        startSubrs(pd.subrsOffset);
        cvtGlyph(pos, len, true);
        charStrings.append(charBuf_->getCString(), charBuf_->getLength());
    }
    // One extra offset marks the end of the last charstring, since lengths are differences between
    // neighbours.
    start[nCIDs] = charStrings.getLength();

    // Offsets include the map itself, whose size depends on the offset width. Assuming the widest
    // entry, one dictionary byte plus four offset bytes, breaks the circle. For 999 CIDs and 40000
    // charstring bytes, need is 45000, so two bytes suffice and the map takes 1000 * 3 = 3000.
    long long need = 5LL * (nCIDs + 1) + charStrings.getLength();
    int gdBytes = need < 0x100 ? 1 : need < 0x10000 ? 2 : need < 0x1000000 ? 3 : 4;
    int mapSize = (nCIDs + 1) * (1 + gdBytes);

    char buf[256];
    // The resource header and the font-dictionary comments carry no
    // PostScript; CIDFont readers other than a PostScript interpreter need them.
    writeText("%!PS-Adobe-3.0 Resource-CIDFont\n");
    writeText("/CIDInit /ProcSet findresource begin\n20 dict begin\n");
    writef("/CIDFontName /%s def\n", name);
    writeText("/CIDFontType 0 def\n/CIDSystemInfo 3 dict dup begin\n");
    if (dict.registry > 0 && dict.ordering > 0) {
        writef("  /Registry (%s) def\n", psString(getString(dict.registry, buf)).c_str());
        writef("  /Ordering (%s) def\n", psString(getString(dict.ordering, buf)).c_str());
    } else {
        writeText("  /Registry (Adobe) def\n  /Ordering (Identity) def\n");
    }
    writef("  /Supplement %d def\nend def\n", dict.supplement);
    const double* m = dict.fontMatrix;
    writef("/FontMatrix [%g %g %g %g %g %g] def\n", m[0], m[1], m[2], m[3], m[4], m[5]);
    const double* b = dict.fontBBox;
    writef("/FontBBox [%g %g %g %g] def\n", b[0], b[1], b[2], b[3]);
    writeText("/FontInfo 1 dict dup begin\n  /FSType 8 def\nend def\n");
    writef("/CIDCount %d def\n", nCIDs);
    writeText("/FDBytes 1 def\n");
    writef("/GDBytes %d def\n", gdBytes);
    writeText("/CIDMapOffset 0 def\n");
    writef("/FDArray %d array\n", nFDs);
    for (int fd = 0; fd < nFDs; ++fd) {
        writeText("%ADOBeginFontDict\n");
        writef("dup %d 10 dict begin\n", fd);
        // The font's scale is already in the outer FontMatrix. The two matrices are multiplied, so
        // this one must stay the identity to avoid scaling twice.
        writeText("/FontType 1 def\n/FontMatrix [1 0 0 1 0 0] def\n/PaintType 0 def\n");
        writeText("/Private 32 dict begin\n");
        writeText(privateDicts[fd].dictData.getCString());
        // The data block holds just the CID map and the charstrings, so a subroutine count of 0
        // tells the reader that there is no subroutine map to look for.
        writeText("/MinFeature {16 16} def\n/SubrMapOffset 0 def\n/SDBytes 1 def\n/SubrCount 0 def\n");
        writeText("currentdict end def\ncurrentdict end put\n%ADOEndFontDict\n");
    }
    writeText("def\n");
    // The length counts decoded bytes, not hex digits, line breaks or the closing mark. It must
    // equal what the two loops below send through hexByte.
    writef("(Hex) %d StartData\n", mapSize + charStrings.getLength());

    int col = 0;
    auto hexByte = [&](unsigned v) {
        char hex[3];
        std::snprintf(hex, sizeof(hex), "%02x", v & 0xFF);
        out_(outStream_, hex, 2);
        if (++col == 32) {
            out_(outStream_, "\n", 1);
            col = 0;
        }
    };
    // Runs one past the last CID to write the end entry. Each entry is the dictionary number
    // followed by the offset, high byte first: with a map of 3000 bytes and a start of 120, offset
    // 3120 is written as 0c30.
    for (int cid = 0; cid <= nCIDs; ++cid) {
        hexByte(cid < nCIDs ? fdOf[cid] : 0);
        unsigned offset = static_cast<unsigned>(mapSize + start[cid]);
        for (int k = gdBytes - 1; k >= 0; --k)
            hexByte(offset >> (8 * k));
    }
    for (int i = 0; i < charStrings.getLength(); ++i)
        hexByte(static_cast<unsigned char>(charStrings.getChar(i)));
    if (col > 0)
        writeText("\n");
    // Ends the hex data for StartData.
    writeText(">\n");
}
