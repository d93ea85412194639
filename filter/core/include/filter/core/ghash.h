#pragma once
// GHash: a string-keyed chained hash table of untyped values (values are never owned).

#include <memory>
#include <vector>

class GString;
struct GHashBucket;
struct GHashIter;

class GHash {
public:
    // deleteKeys: the table owns (and deletes) the keys added to it.
    explicit GHash(bool deleteKeys = false);
    // For a caller that knows about how many entries will come: the table
    // starts at the bucket count growing would reach for that many.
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
    int getSize() const { return static_cast<int>(tab.size()); }

    // Iteration in bucket order, each chain from its head. getNext frees the
    // iterator and sets it to null after the last entry and then returns false.
    void startIter(GHashIter** iter);
    bool getNext(GHashIter** iter, GString** key, void** value);
    void killIter(GHashIter** iter);

    // The hash of the Part: h = h * 17 + byte, 32-bit.
    static unsigned hashOf(const char* p, int n);

private:
    GHashBucket** find(const char* key, int n);
    void* remove(const char* key, int n);
    void expand();
    GHashBucket* newEntry();
    void addBlock(int entries);

    bool deleteKeys;
    int len = 0;
    std::vector<GHashBucket*> tab;
    // Entries live in blocks owned by the table, so a large table costs a
    // few allocations instead of one per entry; removed entries are reused.
    std::vector<std::unique_ptr<GHashBucket[]>> blocks;
    int blockFree = 0;
    GHashBucket* spare = nullptr;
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
