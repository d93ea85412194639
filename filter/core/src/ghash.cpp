// GHash: chained hash table keyed by GString, growing to 2n+1 buckets.
#include "filter/core/ghash.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "filter/core/gstring.h"
#include "platform/core/large_block.h"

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
// From this many expected entries on, the table's memory comes in one
// pre-faulted block instead of being faulted in page by page as it fills.
constexpr int kReservedFrom = 4096;

}  // namespace

GHash::GHash(bool deleteKeysA) : deleteKeys(deleteKeysA), size(7)
{
    tabStore = std::make_unique<GHashBucket*[]>(size);
    tab = tabStore.get();
}

GHash::GHash(bool deleteKeysA, int expectedLength) : deleteKeys(deleteKeysA)
{
    int64_t buckets = 7;
    while (expectedLength > 0 && buckets < expectedLength && buckets <= INT32_MAX / 2)
        buckets = 2 * buckets + 1;
    size = static_cast<int>(buckets);
    if (expectedLength >= kReservedFrom) {
        // Buckets, then entries, then keys; each part's size keeps the next aligned.
        static_assert(alignof(GHashBucket) <= alignof(GHashBucket*) && alignof(GString) <= alignof(GHashBucket));
        const int keyRoom = deleteKeys ? expectedLength : 0;
        const size_t bytes = sizeof(GHashBucket*) * static_cast<size_t>(size) +
                             sizeof(GHashBucket) * static_cast<size_t>(expectedLength) +
                             sizeof(GString) * static_cast<size_t>(keyRoom);
        auto block = std::make_unique<platform::core::LargeBlock>(platform::core::LargeBlock::allocate(bytes));
        if (!block->empty()) {
            // The block comes zeroed: every bucket starts empty.
            char* p = reinterpret_cast<char*>(block->data());
            tab = reinterpret_cast<GHashBucket**>(p);
            p += sizeof(GHashBucket*) * static_cast<size_t>(size);
            blockBase = reinterpret_cast<GHashBucket*>(p);
            blockFree = expectedLength;
            p += sizeof(GHashBucket) * static_cast<size_t>(expectedLength);
            keys = reinterpret_cast<GString*>(p);
            keysRoom = keyRoom;
            reserved = std::move(block);
            return;
        }
    }
    tabStore = std::make_unique<GHashBucket*[]>(size);
    tab = tabStore.get();
    // Blocks stay below the allocator's mmap threshold: a larger one would
    // be mapped and faulted in anew for every table.
    if (expectedLength > 0)
        addBlock(std::min(expectedLength, kLargestBlock));
}

GHash::~GHash()
{
    if (!deleteKeys)
        return;
    for (int h = 0; h < size; ++h)
        for (GHashBucket* p = tab[h]; p; p = p->next)
            deleteKey(p->key);
}

GString* GHash::makeKey(const char* s, int n)
{
    if (keysMade < keysRoom)
        return new (&keys[keysMade++]) GString(s, n);
    return new GString(s, n);
}

void GHash::deleteKey(GString* key)
{
    // Keys made in the reserved block are only ended; the block goes with the table.
    const auto at = reinterpret_cast<uintptr_t>(key);
    const auto first = reinterpret_cast<uintptr_t>(keys);
    if (keysRoom && at >= first && at < first + sizeof(GString) * static_cast<size_t>(keysRoom))
        key->~GString();
    else
        delete key;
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
    blockBase = blocks.back().get();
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
    return &blockBase[--blockFree];
}

void GHash::expand()
{
    GHashBucket** old = tab;
    const int oldSize = size;
    // The old array stays alive until rehashed (a reserved one with the table).
    std::unique_ptr<GHashBucket*[]> oldStore = std::move(tabStore);
    size = 2 * size + 1;
    tabStore = std::make_unique<GHashBucket*[]>(size);
    tab = tabStore.get();
    for (int h = 0; h < oldSize; ++h) {
        GHashBucket* p = old[h];
        while (p) {
            GHashBucket* rest = p->next;
            GHashBucket*& slot = tab[hashOf(p->key->getCString(), p->key->getLength()) % static_cast<unsigned>(size)];
            p->next = slot;
            slot = p;
            p = rest;
        }
    }
}

void GHash::add(GString* key, void* value)
{
    if (len >= size)
        expand();
    GHashBucket*& slot = tab[hashOf(key->getCString(), key->getLength()) % static_cast<unsigned>(size)];
    GHashBucket* entry = newEntry();
    *entry = {key, value, slot};
    slot = entry;
    ++len;
}

GHashBucket** GHash::find(const char* key, int n)
{
    GHashBucket** link = &tab[hashOf(key, n) % static_cast<unsigned>(size)];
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
        deleteKey(gone->key);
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
        if (++it->h >= size) {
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
