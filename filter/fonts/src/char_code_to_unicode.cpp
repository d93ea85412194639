// CharCodeToUnicode: ToUnicode CMaps, CID-to-Unicode files, lookup and the map cache.
#include "filter/fonts/char_code_to_unicode.h"

#include <cstdio>
#include <cstring>

#include "filter/core/gfile.h"
#include "filter/core/gmem.h"
#include "filter/fonts/cfont.h"
#include "filter/fonts/ps_tokenizer.h"
#include "platform/base/hex_digit.h"

namespace {

// Turns character codes into Unicode values, from ToUnicode CMap text, files of one hexadecimal
// value per line, or a ready array of 256 values. A single value sits in the array map, indexed by
// code; a string, or a code too large for the array, goes into the list sMap. A 0 in the array
// sends the lookup on to that list. CMap parsing works on tokens and feeds addMapping, which picks
// the store. Objects are reference counted, and the cache holds a reference of its own to what it
// keeps, with the latest used in front.
constexpr int kTokenSize = 256;
constexpr int kCIDLineSize = 64;
// A range whose codes leave the direct map keeps at most this many codes.
constexpr unsigned kMaxLongRange = 256;

// What hexDigit gives for a byte that is not a hexadecimal digit.

// n hexadecimal digits (n <= 8) into *value; false when one is not a digit.
bool scanHex(const char* p, int n, unsigned* value)
{
    // Eight digits fill the 32 bits of v, so a ninth would push the first one out. An n of 0 fails
    // too, which makes an empty <> no value.
    if (n < 1 || n > 8)
        return false;
    unsigned v = 0;
    for (int i = 0; i < n; ++i) {
        int d = platform::base::hexDigitValue(p[i]);
        if (d < 0)
            return false;
        v = (v << 4) | static_cast<unsigned>(d);
    }
    *value = v;
    return true;
}

bool bracketed(const char* tok, int n)
{
    // The length test comes first, so an empty token is not indexed at n - 1.
    return n >= 2 && tok[0] == '<' && tok[n - 1] == '>';
}

}  // namespace

CharCodeToUnicode::CharCodeToUnicode(GString* tagA) : tag(tagA), mapLen(256)
{
    map = static_cast<unsigned*>(gcmalloc(mapLen * sizeof(unsigned)));
}

// The object takes over tagA and sMapA, and with copyMap false mapA as well: the destructor frees
// them. With copyMap true the caller keeps mapA and has to free it.
CharCodeToUnicode::CharCodeToUnicode(GString* tagA, unsigned* mapA, unsigned mapLenA, bool copyMap,
                                     CharCodeToUnicodeString* sMapA, int sMapLenA, int sMapSizeA)
    : tag(tagA), mapLen(mapLenA), sMap(sMapA), sMapLen(sMapLenA), sMapSize(sMapSizeA)
{
    if (copyMap) {
        map = static_cast<unsigned*>(gmallocn(mapLen, sizeof(unsigned)));
        if (map)
            std::memcpy(map, mapA, mapLen * sizeof(unsigned));
    } else {
        map = mapA;
    }
    // Lookups compare a code with mapLen before they index map, so a missing array must have
    // length 0.
    if (!map)
        mapLen = 0;
}

CharCodeToUnicode::~CharCodeToUnicode()
{
    delete tag;
    gfree(map);
    gfree(sMap);
}

// toUnicode must hold 256 values; they are copied, so the caller keeps its array.
CharCodeToUnicode* CharCodeToUnicode::make8BitToUnicode(unsigned* toUnicode)
{
    return new CharCodeToUnicode(nullptr, toUnicode, 256, true, nullptr, 0, 0);
}

// The line's position is the CID: the first line gives the value of CID 0, the next that of CID 1.
// The result is tagged with a copy of collection, which match compares later.
CharCodeToUnicode* CharCodeToUnicode::parseCIDToUnicode(GString* fileName, GString* collection)
{
    FILE* f = std::fopen(fileName->getCString(), "r");
    if (!f)
        return nullptr;
    unsigned size = 32768;
    unsigned n = 0;
    auto* values = static_cast<unsigned*>(gmallocn(size, sizeof(unsigned)));
    char buf[kCIDLineSize];
    while (values && getLine(buf, sizeof(buf), f)) {
        if (n == size) {
            auto* grown = static_cast<unsigned*>(greallocn(values, size * 2, sizeof(unsigned)));
            if (!grown)
                break;
            values = grown;
            size *= 2;
        }
        // Only leading hexadecimal digits count, eight at most. A line without one still takes its
        // place, with value 0, so that the lines after it keep their CIDs.
        int digits = 0;
        while (digits < 8 && platform::base::hexDigitValue(buf[digits]) >= 0)
            ++digits;
        unsigned u = 0;
        if (digits > 0)
            scanHex(buf, digits, &u);
        values[n++] = u;
    }
    std::fclose(f);
    auto* ctu = new CharCodeToUnicode(collection->copy(), values, n, true, nullptr, 0, 0);
    gfree(values);
    return ctu;
}

CharCodeToUnicode* CharCodeToUnicode::parseCMap(GString* buf, int nBits, CFont* cfont)
{
    auto* ctu = new CharCodeToUnicode(nullptr);
    const char* p = buf->getCString();
    ctu->parseCMap1(getCharFromString, &p, nBits, cfont, 0);
    return ctu;
}

// Adds to the mappings already held. For a code below kMaxDirectCode, a single value in buf
// replaces the earlier one.
void CharCodeToUnicode::mergeCMap(GString* buf, int nBits, CFont* cfont)
{
    const char* p = buf->getCString();
    parseCMap1(getCharFromString, &p, nBits, cfont, 0);
}

// Keeps two tokens in hand, since an operator such as usecmap comes after its operand: tok1 is the
// token before tok2. A branch that consumes a section refills tok1 at its end, so the pair is in
// step again for the next round.
void CharCodeToUnicode::parseCMap1(int (*getCharFunc)(void*), void* data, int nBits, CFont* cfont, int depth)
{
    int nDigits = nBits / 4;
    if (nDigits < 1 || nDigits > 8)
        return;
    // A code must have exactly the width nBits asks for: with 16 bits nDigits is 4, so <0041> with
    // its 6 characters passes and <41> does not.
    auto isCode = [&](const char* tok, int n) { return n == nDigits + 2 && bracketed(tok, n); };
    PSTokenizer pst(getCharFunc, data);
    char tok1[kTokenSize], tok2[kTokenSize], tok3[kTokenSize];
    int n1, n2, n3;
    pst.getToken(tok1, sizeof(tok1), &n1);
    while (pst.getToken(tok2, sizeof(tok2), &n2)) {
        if (!std::strcmp(tok2, "usecmap")) {
            // The depth limit ends the recursion when CMap files use each other in a circle.
            if (tok1[0] == '/' && cfont && depth < kMaxUseDepth) {
                GString name(tok1 + 1);
                if (FILE* f = cfont->findToUnicodeFile(&name)) {
                    parseCMap1(getCharFromFile, f, nBits, cfont, depth + 1);
                    std::fclose(f);
                }
            }
            pst.getToken(tok1, sizeof(tok1), &n1);
        } else if (!std::strcmp(tok2, "beginbfchar")) {
            while (pst.getToken(tok1, sizeof(tok1), &n1) && std::strcmp(tok1, "endbfchar")) {
                // An end keyword where a value should stand closes the section, so that a list
                // with an odd token does not read on into the text after it.
                if (!pst.getToken(tok2, sizeof(tok2), &n2) || !std::strcmp(tok2, "endbfchar"))
                    break;
                unsigned code;
                if (isCode(tok1, n1) && bracketed(tok2, n2) && scanHex(tok1 + 1, nDigits, &code))
                    addMapping(code, tok2 + 1, n2 - 2, 0);
            }
            pst.getToken(tok1, sizeof(tok1), &n1);
        } else if (!std::strcmp(tok2, "beginbfrange")) {
            while (pst.getToken(tok1, sizeof(tok1), &n1) && std::strcmp(tok1, "endbfrange")) {
                if (!pst.getToken(tok2, sizeof(tok2), &n2) || !std::strcmp(tok2, "endbfrange") ||
                    !pst.getToken(tok3, sizeof(tok3), &n3) || !std::strcmp(tok3, "endbfrange"))
                    break;
                unsigned low, high;
                if (!isCode(tok1, n1) || !isCode(tok2, n2) || !scanHex(tok1 + 1, nDigits, &low) ||
                    !scanHex(tok2 + 1, nDigits, &high))
                    continue;
                // Codes beyond the direct map cost one sMap entry each, and lookup scans that
                // list, so a long range is cut: low to low + 300 becomes low to low + 255, which
                // is 256 codes.
                if (high >= kMaxDirectCode && high - low >= kMaxLongRange)
                    high = low + kMaxLongRange - 1;
                if (!std::strcmp(tok3, "[")) {
                    unsigned code = low;
                    while (pst.getToken(tok3, sizeof(tok3), &n3)) {
                        if (!std::strcmp(tok3, "]") || code > high)
                            break;
                        if (bracketed(tok3, n3))
                            addMapping(code, tok3 + 1, n3 - 2, 0);
                        // The code moves on even when the token was no bracketed value, so the
                        // later values of the array stay with their own codes.
                        ++code;
                    }
                } else if (bracketed(tok3, n3)) {
                    // One value serves the range by counting up: <20> <22> <0041> maps 20 to 0041,
                    // 21 to 0042 and 22 to 0043.
                    for (unsigned code = low, i = 0; code <= high; ++code, ++i) {
                        addMapping(code, tok3 + 1, n3 - 2, static_cast<int>(i));
                        // With high at the largest unsigned value, ++code would wrap to 0 and the
                        // loop condition would stay true.
                        if (code == 0xFFFFFFFFu)
                            break;
                    }
                }
            }
            pst.getToken(tok1, sizeof(tok1), &n1);
        } else {
            // The extra byte is the closing zero, which the strcmp calls on tok1 rely on.
            std::memcpy(tok1, tok2, n2 + 1);
            n1 = n2;
        }
    }
}

// Adds one entry at the end of sMap, making room for 16 more when it is full. Strings longer than
// 8 values are cut to the size of the entry's array.
void CharCodeToUnicode::appendString(unsigned code, const unsigned* u, int len)
{
    if (sMapLen >= sMapSize) {
        auto* grown =
            static_cast<CharCodeToUnicodeString*>(greallocn(sMap, sMapSize + 16, sizeof(CharCodeToUnicodeString)));
        if (!grown)
            return;
        sMap = grown;
        sMapSize += 16;
    }
    CharCodeToUnicodeString& s = sMap[sMapLen++];
    s.c = code;
    s.len = len < 8 ? len : 8;
    for (int j = 0; j < s.len; ++j)
        s.u[j] = u[j];
}

// hex points at n digits without their brackets. offset is the code's distance from the start of
// its range and is added to the last value only.
void CharCodeToUnicode::addMapping(unsigned code, const char* hex, int n, int offset)
{
    if (code < kMaxDirectCode && code >= mapLen) {
        // Rounds up to the next multiple of 256 above code: 300 gives 556 & ~255 = 512.
        unsigned newLen = (code + 256) & ~255u;
        auto* grown = static_cast<unsigned*>(greallocn(map, newLen, sizeof(unsigned)));
        if (!grown)
            return;
        // The new part must read 0, because any other value there would count as a mapping.
        std::memset(grown + mapLen, 0, (newLen - mapLen) * sizeof(unsigned));
        map = grown;
        mapLen = newLen;
    }
    unsigned u[8];
    int count;
    if (n <= 4) {
        if (!scanHex(hex, n, &u[0]))
            return;
        u[0] += static_cast<unsigned>(offset);
        count = 1;
    } else {
        // More than four digits are read in groups of four: 00660069 gives 0066 and 0069, and an
        // offset of 1 turns that into 0066 and 006A.
        count = n / 4 < 8 ? n / 4 : 8;
        for (int j = 0; j < count; ++j)
            if (!scanHex(hex + 4 * j, 4, &u[j]))
                u[j] = 0;
        u[count - 1] += static_cast<unsigned>(offset);
    }
    if (code < kMaxDirectCode) {
        if (count == 1) {
            map[code] = u[0];
            return;
        }
        // mapToUnicode looks into sMap only when the array entry is 0, so an older single value
        // left here would hide the string.
        map[code] = 0;
    }
    appendString(code, u, count);
}

// Unlike addMapping this does not grow the array: a code at or past mapLen is ignored.
void CharCodeToUnicode::setMapping(unsigned code, unsigned* u, int len)
{
    if (code >= mapLen)
        return;
    if (len == 1) {
        map[code] = u[0];
        return;
    }
    map[code] = 0;
    if (sMapLen >= sMapSize) {
        auto* grown =
            static_cast<CharCodeToUnicodeString*>(greallocn(sMap, sMapSize + 8, sizeof(CharCodeToUnicodeString)));
        if (!grown)
            return;
        sMap = grown;
        sMapSize += 8;
    }
    CharCodeToUnicodeString& s = sMap[sMapLen++];
    s.c = code;
    s.len = len < 8 ? len : 8;
    for (int j = 0; j < s.len; ++j)
        s.u[j] = u[j];
}

// Returns how many values were written to u, at most size, and 0 when the code has no mapping.
int CharCodeToUnicode::mapToUnicode(unsigned code, unsigned* u, int size)
{
    if (code < mapLen && map[code]) {
        if (size < 1)
            return 0;
        u[0] = map[code];
        return 1;
    }
    // addMapping grows the array before it stores a string for a code in this range, and
    // setMapping refuses codes past mapLen, so neither leaves such a code in sMap and the scan can
    // be skipped.
    if (code >= mapLen && code < kMaxDirectCode)
        return 0;
    if (size < 1)
        return 0;
    for (int i = 0; i < sMapLen; ++i) {
        if (sMap[i].c == code) {
            int n = sMap[i].len < size ? sMap[i].len : size;
            for (int j = 0; j < n; ++j)
                u[j] = sMap[i].u[j];
            return n;
        }
    }
    return 0;
}

bool CharCodeToUnicode::match(GString* tagA)
{
    return tag && !tag->cmp(tagA);
}

// The object may be gone on return, so a caller must not touch it after giving up its reference.
void CharCodeToUnicode::decRefCnt()
{
    if (--refCnt == 0)
        delete this;
}

CharCodeToUnicodeCache::CharCodeToUnicodeCache(int sizeA) : size(sizeA)
{
    cache = static_cast<CharCodeToUnicode**>(gmallocn(size, sizeof(CharCodeToUnicode*)));
    for (int i = 0; i < size; ++i)
        cache[i] = nullptr;
}

CharCodeToUnicodeCache::~CharCodeToUnicodeCache()
{
    for (int i = 0; i < size; ++i)
        if (cache[i])
            cache[i]->decRefCnt();
    gfree(cache);
}

// A hit moves to the front, with the entries before it shifted back by one. The caller gets a
// reference of its own and has to release it with decRefCnt.
CharCodeToUnicode* CharCodeToUnicodeCache::getCharCodeToUnicode(GString* tag)
{
    for (int i = 0; i < size; ++i) {
        CharCodeToUnicode* c = cache[i];
        if (c && c->match(tag)) {
            for (int j = i; j > 0; --j)
                cache[j] = cache[j - 1];
            cache[0] = c;
            c->incRefCnt();
            return c;
        }
    }
    return nullptr;
}

void CharCodeToUnicodeCache::add(CharCodeToUnicode* ctu)
{
    if (size < 1)
        return;
    // The last entry falls out, and its reference must be released before the shift overwrites the
    // pointer.
    if (cache[size - 1])
        cache[size - 1]->decRefCnt();
    for (int j = size - 1; j > 0; --j)
        cache[j] = cache[j - 1];
    cache[0] = ctu;
    ctu->incRefCnt();
}
