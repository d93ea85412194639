#pragma once
// CharCodeToUnicode: character code (or CID) to Unicode values; its four-place cache.

#include "filter/core/gstring.h"

class CFont;

struct CharCodeToUnicodeString {
    unsigned c;
    unsigned u[8];
    int len;
};

class CharCodeToUnicode {
public:
    // A map without tag from 256 glyph-name values (copied).
    static CharCodeToUnicode* make8BitToUnicode(unsigned* toUnicode);
    // Reads a CID-to-Unicode file; null when it cannot be opened. Tag: a copy of collection.
    static CharCodeToUnicode* parseCIDToUnicode(GString* fileName, GString* collection);
    // A new map without tag from ToUnicode CMap text with codes of nBits bits;
    // "usecmap" files are found through cfont (may be null).
    static CharCodeToUnicode* parseCMap(GString* buf, int nBits, CFont* cfont);
    void mergeCMap(GString* buf, int nBits, CFont* cfont);

    // Takes the tag; a map of 256 zeros.
    explicit CharCodeToUnicode(GString* tagA);
    // Takes tag and sMap; copies map when copyMap is set, else takes it over (gmalloc'ed).
    CharCodeToUnicode(GString* tagA, unsigned* mapA, unsigned mapLenA, bool copyMap, CharCodeToUnicodeString* sMapA,
                      int sMapLenA, int sMapSizeA);
    CharCodeToUnicode(const CharCodeToUnicode&) = delete;
    CharCodeToUnicode& operator=(const CharCodeToUnicode&) = delete;
    ~CharCodeToUnicode();

    // Up to size values into u; the count written (0 when unmapped).
    int mapToUnicode(unsigned code, unsigned* u, int size);
    // code must be below the map length.
    void setMapping(unsigned code, unsigned* u, int len);
    bool match(GString* tagA);
    void incRefCnt() { ++refCnt; }
    void decRefCnt();
    unsigned getMapLen() const { return mapLen; }

    // Codes from here on are kept as string entries, so the direct map stays small.
    static constexpr unsigned kMaxDirectCode = 0x10000;
    // How deep "usecmap" chains of ToUnicode text may go.
    static constexpr int kMaxUseDepth = 8;

private:
    void parseCMap1(int (*getCharFunc)(void*), void* data, int nBits, CFont* cfont, int depth);
    void addMapping(unsigned code, const char* hex, int n, int offset);
    void appendString(unsigned code, const unsigned* u, int len);

    GString* tag;
    unsigned* map;
    unsigned mapLen;
    CharCodeToUnicodeString* sMap = nullptr;
    int sMapLen = 0;
    int sMapSize = 0;
    int refCnt = 1;
};

class CharCodeToUnicodeCache {
public:
    explicit CharCodeToUnicodeCache(int sizeA);
    CharCodeToUnicodeCache(const CharCodeToUnicodeCache&) = delete;
    CharCodeToUnicodeCache& operator=(const CharCodeToUnicodeCache&) = delete;
    ~CharCodeToUnicodeCache();

    // The map with that tag, one reference added for the caller; null on a miss.
    CharCodeToUnicode* getCharCodeToUnicode(GString* tag);
    // Enters ctu first (one reference added); the last place's map is dropped.
    void add(CharCodeToUnicode* ctu);

private:
    CharCodeToUnicode** cache;
    int size;
};
