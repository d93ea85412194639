#pragma once
// CMap: turns the bytes of a composite font's string into CIDs; CMapCache keeps the last four.

#include <memory>
#include <string>
#include <vector>

#include "filter/core/gstring.h"

class CFont;
class CMapCache;

using CID = unsigned;

struct CMapLinks;

// A 256-entry code table. Entries that end a code hold a CID; entries that
// lead on to a further byte are marked in links. Tables of last bytes, the
// bulk of a CMap, thus stay plain CID arrays.
struct CMapTable {
    CID cid[256] = {};
    std::unique_ptr<CMapLinks> links;  // null while no entry leads on
};

// The entries of a table that lead on. A marked entry without a table yet
// stands for 256 CIDs of 0, made on first write.
struct CMapLinks {
    std::unique_ptr<CMapTable> table[256];
    bool isVector[256] = {};
};

class CMap {
public:
    // Reads the CMap found through cfont (or makes an identity CMap for
    // "Identity", "Identity-H", "Identity-V"). The result has one reference,
    // owned by the caller; null when neither works. Arguments are copied.
    static CMap* parse(CMapCache* cache, GString* collection, GString* cMapName, CFont* cfont);

    // Takes both strings; writing mode 0, an empty top table.
    CMap(GString* collectionA, GString* cMapNameA);
    // Identity CMap: takes both strings; no code table.
    CMap(GString* collectionA, GString* cMapNameA, int wModeA);
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap();

    GString* getCollection() { return collection; }
    GString* getCMapName() { return cMapName; }
    int getWMode() const { return wMode; }
    bool match(GString* collectionA, GString* cMapNameA);
    void incRefCnt() { ++refCnt; }
    void decRefCnt();

    // The CID of the code at s (at most len bytes); *nUsed gets the bytes taken.
    CID getCID(const char* s, int len, int* nUsed);

    // Longest code the tables hold; longer ranges are passed over.
    static constexpr int kMaxCodeBytes = 4;

private:
    void useCMap(CMapCache* cache, const char* useName, CFont* cfont);
    void addCodeSpace(CMapTable* vec, unsigned start, unsigned end, int nBytes);
    void addCIDs(unsigned start, unsigned end, int nBytes, CID firstCID);
    static void copyVector(CMapTable* dest, const CMapTable* src);

    GString* collection;
    GString* cMapName;
    int wMode = 0;
    std::unique_ptr<CMapTable> vector;
    int refCnt = 1;
};

class CMapCache {
public:
    CMapCache();
    CMapCache(const CMapCache&) = delete;
    CMapCache& operator=(const CMapCache&) = delete;
    // Drops the cache's references.
    ~CMapCache();

    // The CMap with one reference for the caller (drop it with decRefCnt),
    // read through cfont on a miss; null when it can be neither found nor made,
    // and null for a CMap that takes itself in through "usecmap".
    CMap* getCMap(GString* collection, GString* cMapName, CFont* cfont);

    static constexpr int kCacheSize = 4;
    // How deep "usecmap" chains may go.
    static constexpr int kMaxUseDepth = 8;

private:
    CMap* cache[kCacheSize];
    // Names being read, to stop "usecmap" cycles.
    std::vector<std::string> reading;
};
