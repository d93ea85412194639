// GHash: chained hash table keyed by GString, growing to 2n+1 buckets.
#include "filter/core/ghash.h"

#include <algorithm>
#include <cstring>

#include "filter/core/gstring.h"

struct GHashBucket {
    GString* key;
    void* value;
    GHashBucket* next;
};

struct GHashIter {
    int h = -1;
    GHashBucket* p = nullptr;
};

namespace {

// Blocks of entries double with the table up to this many entries (96 KB).
constexpr int kFirstBlock = 8;
constexpr int kLargestBlock = 4096;

}  // namespace

GHash::GHash(bool deleteKeysA) : deleteKeys(deleteKeysA), tab(7, nullptr)
{}

GHash::GHash(bool deleteKeysA, int expectedLength) : deleteKeys(deleteKeysA)
{
    size_t size = 7;
    while (expectedLength > 0 && size < static_cast<size_t>(expectedLength))
        size = 2 * size + 1;
    tab.assign(size, nullptr);
    // Blocks stay below the allocator's mmap threshold: a larger one would
    // be mapped and faulted in anew for every table.
    if (expectedLength > 0)
        addBlock(std::min(expectedLength, kLargestBlock));
}

GHash::~GHash()
{
    if (!deleteKeys)
        return;
    for (GHashBucket* p : tab)
        for (; p; p = p->next)
            delete p->key;
}

unsigned GHash::hashOf(const char* p, int n)
{
    unsigned h = 0;
    for (int i = 0; i < n; ++i)
        h = h * 17 + static_cast<unsigned char>(p[i]);
    return h;
}

void GHash::addBlock(int entries)
{
    blocks.push_back(std::make_unique_for_overwrite<GHashBucket[]>(entries));
    blockFree = entries;
}

GHashBucket* GHash::newEntry()
{
    if (spare) {
        GHashBucket* p = spare;
        spare = p->next;
        return p;
    }
    if (blockFree == 0)
        addBlock(std::clamp(len, kFirstBlock, kLargestBlock));
    // The last block fills from its end.
    return &blocks.back()[--blockFree];
}

void GHash::expand()
{
    std::vector<GHashBucket*> old = std::move(tab);
    tab.assign(2 * old.size() + 1, nullptr);
    for (GHashBucket* p : old) {
        while (p) {
            GHashBucket* rest = p->next;
            GHashBucket*& slot = tab[hashOf(p->key->getCString(), p->key->getLength()) % tab.size()];
            p->next = slot;
            slot = p;
            p = rest;
        }
    }
}

void GHash::add(GString* key, void* value)
{
    if (len >= static_cast<int>(tab.size()))
        expand();
    GHashBucket*& slot = tab[hashOf(key->getCString(), key->getLength()) % tab.size()];
    GHashBucket* entry = newEntry();
    *entry = {key, value, slot};
    slot = entry;
    ++len;
}

GHashBucket** GHash::find(const char* key, int n)
{
    GHashBucket** link = &tab[hashOf(key, n) % tab.size()];
    for (; *link; link = &(*link)->next) {
        GString* k = (*link)->key;
        if (k->getLength() == n && std::memcmp(k->getCString(), key, n) == 0)
            return link;
    }
    return nullptr;
}

void* GHash::lookup(const char* key)
{
    GHashBucket** link = find(key, static_cast<int>(std::strlen(key)));
    return link ? (*link)->value : nullptr;
}

void* GHash::lookup(GString* key)
{
    GHashBucket** link = find(key->getCString(), key->getLength());
    return link ? (*link)->value : nullptr;
}

void* GHash::remove(const char* key)
{
    return remove(key, static_cast<int>(std::strlen(key)));
}

void* GHash::remove(GString* key)
{
    return remove(key->getCString(), key->getLength());
}

void* GHash::remove(const char* key, int n)
{
    GHashBucket** link = find(key, n);
    if (!link)
        return nullptr;
    GHashBucket* gone = *link;
    *link = gone->next;
    if (deleteKeys)
        delete gone->key;
    gone->next = spare;
    spare = gone;
    --len;
    return gone->value;
}

void GHash::startIter(GHashIter** iter)
{
    *iter = new GHashIter;
}

bool GHash::getNext(GHashIter** iter, GString** key, void** value)
{
    if (!*iter)
        return false;
    GHashIter* it = *iter;
    if (it->p)
        it->p = it->p->next;
    while (!it->p) {
        if (++it->h >= static_cast<int>(tab.size())) {
            killIter(iter);
            return false;
        }
        it->p = tab[it->h];
    }
    *key = it->p->key;
    *value = it->p->value;
    return true;
}

void GHash::killIter(GHashIter** iter)
{
    delete *iter;
    *iter = nullptr;
}
