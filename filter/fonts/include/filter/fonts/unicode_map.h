#pragma once
// UnicodeMap: Unicode to the bytes of one text encoding; UnicodeMapCache keeps four file maps.

#include "filter/core/gstring.h"

class CFont;

struct UnicodeMapRange {
    unsigned start, end;  // inclusive Unicode values
    unsigned code;        // code of start
    unsigned nBytes;      // 1 to 4
};

struct UnicodeMapLongCode {
    unsigned u;
    unsigned char code[16];
    int len;
};

using UnicodeMapFunc = int (*)(unsigned u, char* buf, int bufSize);

class UnicodeMap {
public:
    // Reads the file the configuration names for the encoding; null when none.
    static UnicodeMap* parse(GString* encodingName, CFont* cfont);

    // A file map without ranges (takes the name).
    explicit UnicodeMap(GString* encodingNameA);
    // A built-in range map over a static table (the name is copied).
    UnicodeMap(const char* encodingNameA, bool unicodeOutA, const UnicodeMapRange* rangesA, int len);
    // A built-in function map (the name is copied).
    UnicodeMap(const char* encodingNameA, bool unicodeOutA, UnicodeMapFunc funcA);
    UnicodeMap(const UnicodeMap&) = delete;
    UnicodeMap& operator=(const UnicodeMap&) = delete;
    ~UnicodeMap();

    GString* getEncodingName() { return encodingName; }
    bool isUnicode() const { return unicodeOut; }
    bool match(GString* encodingNameA);
    // The code of u into buf; its byte count, 0 when u has none or it does not fit.
    int mapUnicode(unsigned u, char* buf, int bufSize);
    void incRefCnt() { ++refCnt; }
    void decRefCnt();

private:
    enum Kind { kFile, kResident, kFunc };

    GString* encodingName;
    Kind kind;
    bool unicodeOut = false;
    const UnicodeMapRange* ranges = nullptr;  // owned for file maps
    UnicodeMapFunc func = nullptr;
    int len = 0;
    UnicodeMapLongCode* eMaps = nullptr;
    int eMapsLen = 0;
    int refCnt = 1;
};

class UnicodeMapCache {
public:
    UnicodeMapCache();
    UnicodeMapCache(const UnicodeMapCache&) = delete;
    UnicodeMapCache& operator=(const UnicodeMapCache&) = delete;
    ~UnicodeMapCache();
    // The map with one reference for the caller, read on a miss; null on failure.
    UnicodeMap* getUnicodeMap(GString* encodingName, CFont* cfont);

private:
    static constexpr int kCacheSize = 4;
    UnicodeMap* cache[kCacheSize];
};

// The built-in maps' tables and functions.
extern const UnicodeMapRange latin1UnicodeMapRanges[];
extern const int latin1UnicodeMapLen;
extern const UnicodeMapRange ascii7UnicodeMapRanges[];
extern const int ascii7UnicodeMapLen;
extern const UnicodeMapRange symbolUnicodeMapRanges[];
extern const int symbolUnicodeMapLen;
extern const UnicodeMapRange zapfDingbatsUnicodeMapRanges[];
extern const int zapfDingbatsUnicodeMapLen;
int mapUTF8(unsigned u, char* buf, int bufSize);
int mapUCS2(unsigned u, char* buf, int bufSize);
