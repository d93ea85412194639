// CMap reading, code lookup and the four-place CMap cache.
#include "filter/fonts/cmap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "filter/fonts/cfont.h"
#include "filter/fonts/ps_tokenizer.h"

namespace {

// Reads CMap files into a tree of 256-entry tables and uses it to turn the bytes of a string into
// CIDs. Code space ranges mark which bytes lead on to a further byte, and CID ranges then fill in
// the numbers, so the marks have to be there before the ranges that need them. An Identity CMap
// has no tree and takes two bytes as the CID. CMaps are reference counted and come through the
// cache, which parse calls again for a CMap named by usecmap.
constexpr int kTokenSize = 256;

// What a marked entry without a table reads as.
const CMapTable kEmptyTable;

// Tells whether a code goes on after this byte. If not, the entry's cid is the result.
bool leadsOn(const CMapTable& t, unsigned byte)
{
    return t.links && t.links->isVector[byte];
}

// Needs an entry for which leadsOn is true, since links is used without a test. The shared empty
// table lets lookups go on without making a table for a byte that has no CIDs yet.
const CMapTable* readTable(const CMapTable& t, unsigned byte)
{
    const CMapTable* sub = t.links->table[byte].get();
    return sub ? sub : &kEmptyTable;
}

// The entry's table, made now if it was still empty.
CMapTable* writeTable(CMapTable& t, unsigned byte)
{
    auto& sub = t.links->table[byte];
    if (!sub)
        sub = std::make_unique<CMapTable>();
    return sub.get();
}

// Marks the entry as leading on, with no table yet.
void markLeadsOn(CMapTable& t, unsigned byte)
{
    if (!t.links)
        t.links = std::make_unique<CMapLinks>();
    t.links->isVector[byte] = true;
    t.links->table[byte].reset();
}

// A "<hex>" code token of 1 to 4 bytes: its value and byte count.
bool codeToken(const char* tok, int len, unsigned* value)
{
    // The length counts both brackets: <8140> has 6 characters, so it is a code of (6 - 2) / 2 = 2
    // bytes.
    if (tok[0] != '<' || len < 4 || len % 2 != 0 || (len - 2) / 2 > CMap::kMaxCodeBytes)
        return false;
    *value = static_cast<unsigned>(std::strtoul(tok + 1, nullptr, 16));
    return true;
}

}  // namespace

// A file found by cfont goes before the built-in Identity maps; these are made only when there is
// none. Returns null for any other name without a file. The caller owns the one reference of the
// result.
CMap* CMap::parse(CMapCache* cache, GString* collectionA, GString* cMapNameA, CFont* cfont)
{
    FILE* f = cfont ? cfont->findCMapFile(collectionA, cMapNameA) : nullptr;
    if (!f) {
        if (!cMapNameA->cmp("Identity") || !cMapNameA->cmp("Identity-H"))
            return new CMap(collectionA->copy(), cMapNameA->copy(), 0);
        if (!cMapNameA->cmp("Identity-V"))
            return new CMap(collectionA->copy(), cMapNameA->copy(), 1);
        return nullptr;
    }
    auto* cmap = new CMap(collectionA->copy(), cMapNameA->copy());
    PSTokenizer pst(getCharFromFile, f);
    char tok1[kTokenSize], tok2[kTokenSize], tok3[kTokenSize];
    int n1, n2, n3;
    pst.getToken(tok1, sizeof(tok1), &n1);
    while (pst.getToken(tok2, sizeof(tok2), &n2)) {
        // tok1 is the token before tok2, so usecmap finds its operand, a name, in tok1. The
        // branches that consume tokens refill tok1 before the next round.
        if (!std::strcmp(tok2, "usecmap")) {
            if (tok1[0] == '/')
                cmap->useCMap(cache, tok1 + 1, cfont);
            // The token after usecmap has to be fetched here, or the name would be taken for the
            // token before the next one.
            pst.getToken(tok1, sizeof(tok1), &n1);
        } else if (!std::strcmp(tok1, "/WMode")) {
            cmap->wMode = std::atoi(tok2);
            pst.getToken(tok1, sizeof(tok1), &n1);
        } else if (!std::strcmp(tok2, "begincodespacerange")) {
            while (pst.getToken(tok1, sizeof(tok1), &n1) && std::strcmp(tok1, "endcodespacerange")) {
                if (!pst.getToken(tok2, sizeof(tok2), &n2) || !std::strcmp(tok2, "endcodespacerange"))
                    break;
                unsigned start, end;
                // Both ends must have the same number of bytes, as that number decides how deep in
                // the tree the range lies.
                if (n1 == n2 && codeToken(tok1, n1, &start) && codeToken(tok2, n2, &end))
                    cmap->addCodeSpace(cmap->vector.get(), start, end, (n1 - 2) / 2);
            }
            pst.getToken(tok1, sizeof(tok1), &n1);
        } else if (!std::strcmp(tok2, "begincidrange")) {
            while (pst.getToken(tok1, sizeof(tok1), &n1) && std::strcmp(tok1, "endcidrange")) {
                // An end keyword inside a triple closes the section, so an incomplete range does
                // not swallow the text after it.
                if (!pst.getToken(tok2, sizeof(tok2), &n2) || !std::strcmp(tok2, "endcidrange") ||
                    !pst.getToken(tok3, sizeof(tok3), &n3) || !std::strcmp(tok3, "endcidrange"))
                    break;
                unsigned start, end;
                if (n1 == n2 && codeToken(tok1, n1, &start) && codeToken(tok2, n2, &end))
                    cmap->addCIDs(start, end, (n1 - 2) / 2, static_cast<CID>(std::atoi(tok3)));
            }
            pst.getToken(tok1, sizeof(tok1), &n1);
        } else if (!std::strcmp(tok2, "begincidchar")) {
            // Single codes: the Unicode CMaps keep many of their codes here.
            while (pst.getToken(tok1, sizeof(tok1), &n1) && std::strcmp(tok1, "endcidchar")) {
                if (!pst.getToken(tok2, sizeof(tok2), &n2) || !std::strcmp(tok2, "endcidchar"))
                    break;
                unsigned code;
                // A single code is a range with equal ends, so it takes the same path through the
                // tree.
                if (codeToken(tok1, n1, &code))
                    cmap->addCIDs(code, code, (n1 - 2) / 2, static_cast<CID>(std::atoi(tok2)));
            }
            pst.getToken(tok1, sizeof(tok1), &n1);
        } else {
            std::memcpy(tok1, tok2, n2 + 1);
            n1 = n2;
        }
    }
    std::fclose(f);
    return cmap;
}

CMap::CMap(GString* collectionA, GString* cMapNameA)
    : collection(collectionA), cMapName(cMapNameA), vector(std::make_unique<CMapTable>())
{}

// Leaves vector null, which is how getCID knows an Identity map.
CMap::CMap(GString* collectionA, GString* cMapNameA, int wModeA)
    : collection(collectionA), cMapName(cMapNameA), wMode(wModeA)
{}

CMap::~CMap()
{
    delete collection;
    delete cMapName;
}

bool CMap::match(GString* collectionA, GString* cMapNameA)
{
    return !collection->cmp(collectionA) && !cMapName->cmp(cMapNameA);
}

void CMap::decRefCnt()
{
    if (--refCnt == 0)
        delete this;
}

// Copies the other CMap's entries into this one. The copy has its own tables, so ranges added
// later do not change the cached CMap, and the reference from getCMap can be given back at once.
void CMap::useCMap(CMapCache* cache, const char* useName, CFont* cfont)
{
    GString name(useName);
    CMap* sub = cache->getCMap(collection, &name, cfont);
    if (!sub)
        return;
    if (sub->vector && vector)
        copyVector(vector.get(), sub->vector.get());
    sub->decRefCnt();
}

// Merges src into dest level by level. An entry that leads on in either table leads on in the
// result, because replacing it by a CID would cut off the longer codes below it.
void CMap::copyVector(CMapTable* dest, const CMapTable* src)
{
    for (unsigned i = 0; i < 256; ++i) {
        if (leadsOn(*src, i)) {
            if (!leadsOn(*dest, i))
                markLeadsOn(*dest, i);
            // An empty source copies nothing into an empty destination.
            if (src->links->table[i] || dest->links->table[i])
                copyVector(writeTable(*dest, i), readTable(*src, i));
        } else if (!leadsOn(*dest, i)) {
            // Copies a CID of 0 as well, so the used CMap replaces single entries read before it,
            // while ranges read after it override its own.
            dest->cid[i] = src->cid[i];
        }
    }
}

// Marks the bytes that lead on, one level for each byte but the last. For <8140> to <9FFC> the
// shift is 8, so the entries 81 to 9F of vec are marked.
void CMap::addCodeSpace(CMapTable* vec, unsigned start, unsigned end, int nBytes)
{
    // One-byte codes need no mark: lookup already stops at an unmarked entry.
    if (nBytes < 2 || nBytes > kMaxCodeBytes)
        return;
    int shift = 8 * (nBytes - 1);
    unsigned startByte = (start >> shift) & 0xFF;
    unsigned endByte = (end >> shift) & 0xFF;
    if (startByte > endByte)
        return;
    unsigned mask = shift == 24 ? 0xFFFFFFu : (1u << shift) - 1;
    for (unsigned i = startByte; i <= endByte; ++i) {
        if (!leadsOn(*vec, i)) {
            markLeadsOn(*vec, i);
            vec->cid[i] = 0;
        }
        // The last byte's table holds only CIDs: it waits for its first range.
        if (nBytes > 2)
            addCodeSpace(writeTable(*vec, i), start & mask, end & mask, nBytes - 1);
    }
}

// The upper bytes of start alone choose the table, and only the last byte runs from start to end.
// For <8140> to <817E> that is the table below 81, entries 40 to 7E.
void CMap::addCIDs(unsigned start, unsigned end, int nBytes, CID firstCID)
{
    if (!vector || nBytes < 1 || nBytes > kMaxCodeBytes)
        return;
    CMapTable* vec = vector.get();
    for (int i = nBytes - 1; i >= 1; --i) {
        unsigned byte = (start >> (8 * i)) & 0xFF;
        // A prefix outside the code space ranges has no mark, and the range is dropped.
        if (!leadsOn(*vec, byte))
            return;
        vec = writeTable(*vec, byte);
    }
    CID cid = firstCID;
    for (unsigned byte = start & 0xFF; byte <= (end & 0xFF); ++byte) {
        // A byte that leads on has no CID of its own, but cid still counts past it, so the bytes
        // after it keep their numbers.
        if (!leadsOn(*vec, byte))
            vec->cid[byte] = cid;
        ++cid;
    }
}

// Walks one table per byte until an entry does not lead on, and reports the bytes used in *nUsed.
// With 81 marked, the bytes 81 40 end at entry 40 of the second table with *nUsed 2. Input that
// stops within a code is used up and gives CID 0.
CID CMap::getCID(const char* s, int len, int* nUsed)
{
    if (!vector) {
        *nUsed = 2;
        if (len < 2)
            return 0;
        return (static_cast<unsigned char>(s[0]) << 8) + static_cast<unsigned char>(s[1]);
    }
    const CMapTable* vec = vector.get();
    int n = 0;
    while (n < len) {
        auto byte = static_cast<unsigned char>(s[n]);
        ++n;
        if (!leadsOn(*vec, byte)) {
            *nUsed = n;
            return vec->cid[byte];
        }
        vec = readTable(*vec, byte);
    }
    *nUsed = n;
    return 0;
}

CMapCache::CMapCache()
{
    for (auto& c : cache)
        c = nullptr;
}

CMapCache::~CMapCache()
{
    for (auto* c : cache)
        if (c)
            c->decRefCnt();
}

// Returns a CMap with a reference for the caller, from the cache or newly read, or null. A failed
// read is not kept, so the next request tries again.
CMap* CMapCache::getCMap(GString* collection, GString* cMapName, CFont* cfont)
{
    for (int i = 0; i < kCacheSize; ++i) {
        CMap* c = cache[i];
        if (c && c->match(collection, cMapName)) {
            for (int j = i; j > 0; --j)
                cache[j] = cache[j - 1];
            cache[0] = c;
            c->incRefCnt();
            return c;
        }
    }
    std::string key = std::string(collection->getCString()) + "/" + cMapName->getCString();
    // reading lists the CMaps whose parse is still running. Finding the key there means that a
    // CMap uses itself, directly or through others, and null breaks the circle.
    for (const auto& name : reading)
        if (name == key)
            return nullptr;
    if (static_cast<int>(reading.size()) >= kMaxUseDepth)
        return nullptr;
    reading.push_back(key);
    CMap* c = CMap::parse(this, collection, cMapName, cfont);
    reading.pop_back();
    if (!c)
        return nullptr;
    // The place is freed only after parse, because a usecmap inside it may have changed the order
    // of the cache.
    if (cache[kCacheSize - 1])
        cache[kCacheSize - 1]->decRefCnt();
    for (int j = kCacheSize - 1; j > 0; --j)
        cache[j] = cache[j - 1];
    cache[0] = c;
    // The new CMap came with one reference, which goes to the caller; this second one belongs to
    // the cache.
    c->incRefCnt();
    return c;
}
