#pragma once
// GHash: a string-keyed chained hash table of untyped values (values are never owned).

#include <memory>
#include <vector>

class GString;
struct GHashBucket;
struct GHashIter;
namespace platform::core {
class LargeBlock;
}

class GHash {
public:
    // deleteKeys: the table owns (and deletes) the keys added to it.
    explicit GHash(bool deleteKeys = false);
    // For a caller that knows about how many entries will come: the table
    // starts at the bucket count growing would reach for that many. A large
    // table takes its buckets, that many entries and (when it owns its keys)
    // their keys from one block made present at once.
    GHash(bool deleteKeys, int expectedLength);
    GHash(const GHash&) = delete;
    GHash& operator=(const GHash&) = delete;
    ~GHash();

    // Adds in front of the key's chain; a later entry hides an earlier one.
    void add(GString* key, void* value);
    // The value of the first matching entry, or null.
    void* lookup(const char* key);
    void* lookup(GString* key);
    // Unlinks the first matching entry and returns its value (null when absent).
    void* remove(const char* key);
    void* remove(GString* key);
    int getLength() const { return len; }
    int getSize() const { return size; }

    // A key of the n bytes at s for a table that owns its keys, made in the
    // table's own storage while it has room (else on the heap); hand it to
    // add, which the table then deletes as any key it owns.
    GString* makeKey(const char* s, int n);

    // Iteration in bucket order, each chain from its head. getNext frees the
    // iterator and sets it to null after the last entry and then returns false.
    void startIter(GHashIter** iter);
    bool getNext(GHashIter** iter, GString** key, void** value);
    void killIter(GHashIter** iter);

    // The key hash: h = h * 17 + byte, 32-bit.
    static unsigned hashOf(const char* p, int n);

private:
    GHashBucket** find(const char* key, int n);
    void* remove(const char* key, int n);
    void expand();
    GHashBucket* newEntry();
    void addBlock(int entries);
    void deleteKey(GString* key);

    bool deleteKeys;
    int len = 0;
    int size = 0;
    // The bucket array: tabStore's, or the start of the pre-faulted block.
    GHashBucket** tab = nullptr;
    std::unique_ptr<GHashBucket*[]> tabStore;
    // Entries live in blocks owned by the table, so a large table costs a
    // few allocations instead of one per entry; removed entries are reused.
    // The free entries of the current block are blockBase[0 .. blockFree).
    std::vector<std::unique_ptr<GHashBucket[]>> blocks;
    GHashBucket* blockBase = nullptr;
    int blockFree = 0;
    GHashBucket* spare = nullptr;
    // Room for keys in the pre-faulted block: keysMade of keysRoom used.
    std::unique_ptr<platform::core::LargeBlock> reserved;
    GString* keys = nullptr;
    int keysRoom = 0;
    int keysMade = 0;
};

// Deletes every value of a table whose values are T*, then the table.
template <typename T>
void deleteGHash(GHash* hash)
{
    if (!hash)
        return;
    GHashIter* iter;
    GString* key;
    void* value;
    hash->startIter(&iter);
    while (hash->getNext(&iter, &key, &value))
        delete static_cast<T*>(value);
    delete hash;
}
