#pragma once
// CMap: turns the bytes of a composite font's string into CIDs; CMapCache keeps the last four.

#include <memory>
#include <string>
#include <vector>

#include "filter/core/gstring.h"

class CFont;
class CMapCache;

using CID = unsigned;

// One entry of a 256-entry code table: a sub-table, or a CID. A sub-table
// entry without a table yet stands for 256 CIDs of 0, made on first write.
struct CMapVectorEntry {
    std::unique_ptr<CMapVectorEntry[]> vector;
    CID cid = 0;
    bool isVector = false;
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
    void addCodeSpace(CMapVectorEntry* vec, unsigned start, unsigned end, int nBytes);
    void addCIDs(unsigned start, unsigned end, int nBytes, CID firstCID);
    static void copyVector(CMapVectorEntry* dest, const CMapVectorEntry* src);

    GString* collection;
    GString* cMapName;
    int wMode = 0;
    std::unique_ptr<CMapVectorEntry[]> vector;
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
