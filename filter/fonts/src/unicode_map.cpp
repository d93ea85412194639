// UnicodeMap: output lookup, map files and the four-place map cache.
#include "filter/fonts/unicode_map.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "filter/core/gfile.h"
#include "filter/core/gmem.h"
#include "filter/fonts/cfont.h"

namespace {

// Turns Unicode values into output bytes, through sorted ranges, a list of longer codes, or a
// function. Maps read from a file own their tables, while resident ones point at tables they do
// not free. The cache hands out counted references, most recently used first, and loads a map
// through the configuration when it has none. The two functions at the end write UTF-8 and
// big-endian 16-bit output.
constexpr int kLineSize = 256;
constexpr int kMaxLongCodeBytes = 16;

}  // namespace

// Returns null only when no file is found; a file without usable lines still gives a map. Ranges
// must be in ascending order of start in the file, because mapUnicode searches by halving and
// nothing here sorts them.
UnicodeMap* UnicodeMap::parse(GString* encodingNameA, CFont* cfont)
{
    FILE* f = cfont ? cfont->getUnicodeMapFile(encodingNameA) : nullptr;
    if (!f)
        return nullptr;
    auto* map = new UnicodeMap(encodingNameA->copy());
    int size = 8;
    auto* ranges = static_cast<UnicodeMapRange*>(gmallocn(size, sizeof(UnicodeMapRange)));
    int eMapsSize = 0;
    char buf[kLineSize];
    while (ranges && getLine(buf, sizeof(buf), f)) {
        char* save = nullptr;
        const char* sep = " \t\r\n";
        char* tok1 = strtok_r(buf, sep, &save);
        char* tok2 = tok1 ? strtok_r(nullptr, sep, &save) : nullptr;
        if (!tok2)
            continue;
        char* tok3 = strtok_r(nullptr, sep, &save);
        char* codeTok = tok3 ? tok3 : tok2;
        // Two tokens mean a single value, so start and end become the same: "0041 41" is the range
        // 0041 to 0041 with code 41.
        if (!tok3)
            tok2 = tok1;
        // Two hex digits make one byte, and leading zeros count: "0041" is a two-byte code, "41" a
        // one-byte code.
        int nBytes = static_cast<int>(std::strlen(codeTok)) / 2;
        if (nBytes <= 4) {
            if (map->len == size) {
                auto* grown = static_cast<UnicodeMapRange*>(greallocn(ranges, size * 2, sizeof(UnicodeMapRange)));
                // If growing fails, the old block is still valid, so the entries read so far are
                // kept.
                if (!grown)
                    break;
                ranges = grown;
                size *= 2;
            }
            UnicodeMapRange& r = ranges[map->len++];
            r.start = static_cast<unsigned>(std::strtoul(tok1, nullptr, 16));
            r.end = static_cast<unsigned>(std::strtoul(tok2, nullptr, 16));
            r.code = static_cast<unsigned>(std::strtoul(codeTok, nullptr, 16));
            r.nBytes = static_cast<unsigned>(nBytes);
        } else if (!tok3 && nBytes <= kMaxLongCodeBytes) {
            // Longer codes than the record holds are dropped.
            if (map->eMapsLen == eMapsSize) {
                auto* grown =
                    static_cast<UnicodeMapLongCode*>(greallocn(map->eMaps, eMapsSize + 16, sizeof(UnicodeMapLongCode)));
                if (!grown)
                    break;
                map->eMaps = grown;
                eMapsSize += 16;
            }
            UnicodeMapLongCode& e = map->eMaps[map->eMapsLen++];
            e.u = static_cast<unsigned>(std::strtoul(tok1, nullptr, 16));
            for (int i = 0; i < nBytes; ++i) {
                char byte[3] = {codeTok[2 * i], codeTok[2 * i + 1], 0};
                e.code[i] = static_cast<unsigned char>(std::strtoul(byte, nullptr, 16));
            }
            e.len = nBytes;
        }
    }
    std::fclose(f);
    map->ranges = ranges;
    if (!ranges)
        map->len = 0;
    return map;
}

// Takes ownership of the name, which the destructor deletes; hence the copy made in parse.
UnicodeMap::UnicodeMap(GString* encodingNameA) : encodingName(encodingNameA), kind(kFile)
{}

UnicodeMap::UnicodeMap(const char* encodingNameA, bool unicodeOutA, const UnicodeMapRange* rangesA, int lenA)
    : encodingName(new GString(encodingNameA)), kind(kResident), unicodeOut(unicodeOutA), ranges(rangesA), len(lenA)
{}

UnicodeMap::UnicodeMap(const char* encodingNameA, bool unicodeOutA, UnicodeMapFunc funcA)
    : encodingName(new GString(encodingNameA)), kind(kFunc), unicodeOut(unicodeOutA), func(funcA)
{}

UnicodeMap::~UnicodeMap()
{
    delete encodingName;
    // Only ranges built by parse came from gmallocn. Resident tables belong to someone else and
    // must not be freed.
    if (kind == kFile)
        gfree(const_cast<UnicodeMapRange*>(ranges));
    gfree(eMaps);
}

bool UnicodeMap::match(GString* encodingNameA)
{
    return !encodingName->cmp(encodingNameA);
}

void UnicodeMap::decRefCnt()
{
    if (--refCnt == 0)
        delete this;
}

int UnicodeMap::mapUnicode(unsigned u, char* buf, int bufSize)
{
    if (kind == kFunc)
        return func(u, buf, bufSize);
    if (len > 0 && u >= ranges[0].start) {
        int a = 0, b = len;
        // Throughout the search ranges[a].start <= u, and u lies below ranges[b].start when b is
        // less than len. So a ends as the last range that can hold u, and one test of its end
        // decides.
        while (b - a > 1) {
            int m = (a + b) / 2;
            if (u >= ranges[m].start)
                a = m;
            else
                b = m;
        }
        if (u <= ranges[a].end) {
            int n = static_cast<int>(ranges[a].nBytes);
            if (n > bufSize)
                return 0;
            // The offset within the range is added to its first code. For start 0x41, end 0x5A and
            // code 0x8160, the value 0x43 gives 0x8162, written as 81 62.
            unsigned code = ranges[a].code + (u - ranges[a].start);
            for (int i = n - 1; i >= 0; --i) {
                buf[i] = static_cast<char>(code & 0xFF);
                code >>= 8;
            }
            return n;
        }
    }
    // Values in no range fall through to the long codes, which are in file order and so are
    // scanned one by one.
    for (int i = 0; i < eMapsLen; ++i) {
        if (eMaps[i].u == u) {
            if (eMaps[i].len > bufSize)
                return 0;
            std::memcpy(buf, eMaps[i].code, eMaps[i].len);
            return eMaps[i].len;
        }
    }
    return 0;
}

UnicodeMapCache::UnicodeMapCache()
{
    for (auto& c : cache)
        c = nullptr;
}

UnicodeMapCache::~UnicodeMapCache()
{
    for (auto* c : cache)
        if (c)
            c->decRefCnt();
}

// The caller gets a reference of its own and must release it with decRefCnt.
UnicodeMap* UnicodeMapCache::getUnicodeMap(GString* encodingName, CFont* cfont)
{
    for (int i = 0; i < kCacheSize; ++i) {
        UnicodeMap* c = cache[i];
        if (c && c->match(encodingName)) {
            // Moves the hit to the front by shifting the maps before it down one place, so the
            // last place holds the least recently used.
            for (int j = i; j > 0; --j)
                cache[j] = cache[j - 1];
            cache[0] = c;
            c->incRefCnt();
            return c;
        }
    }
    UnicodeMap* c = UnicodeMap::parse(encodingName, cfont);
    // A failed load is not remembered: the cache stays as it was, and the next request looks for
    // the file again.
    if (!c)
        return nullptr;
    // The last map must be released before the shift overwrites its place. It lives on while a
    // caller still holds a reference.
    if (cache[kCacheSize - 1])
        cache[kCacheSize - 1]->decRefCnt();
    for (int j = kCacheSize - 1; j > 0; --j)
        cache[j] = cache[j - 1];
    cache[0] = c;
    // The reference from parse stays with the cache; this second one is for the caller.
    c->incRefCnt();
    return c;
}

int mapUTF8(unsigned u, char* buf, int bufSize)
{
    auto put = [&](int n, unsigned lead) {
        if (bufSize < n)
            return 0;
        // Fills from the last byte back, six bits at a time, and what is left of u joins the lead
        // byte. 0x3042 gives 82, then 81, then E3, so the output is E3 81 82.
        for (int i = n - 1; i > 0; --i) {
            buf[i] = static_cast<char>(0x80 | (u & 0x3F));
            u >>= 6;
        }
        buf[0] = static_cast<char>(lead | u);
        return n;
    };
    if (u <= 0x7F)
        return put(1, 0x00);
    if (u <= 0x7FF)
        return put(2, 0xC0);
    if (u <= 0xFFFF)
        return put(3, 0xE0);
    if (u <= 0x10FFFF)
        return put(4, 0xF0);
    return 0;
}

int mapUCS2(unsigned u, char* buf, int bufSize)
{
    // Values above 0xFFFF do not fit one 16-bit unit and give 0 bytes; no surrogate pair is
    // written.
    if (u > 0xFFFF || bufSize < 2)
        return 0;
    buf[0] = static_cast<char>(u >> 8);
    buf[1] = static_cast<char>(u & 0xFF);
    return 2;
}
