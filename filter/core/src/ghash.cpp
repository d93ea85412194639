// GHash: chained hash table keyed by GString, growing to 2n+1 buckets.
#include "filter/core/ghash.h"

#include <cstring>

#include "filter/core/gstring.h"

struct GHashBucket {
    GString* key = nullptr;
    void* value = nullptr;
    std::unique_ptr<GHashBucket> next;
};

struct GHashIter {
    int h = -1;
    GHashBucket* p = nullptr;
};

GHash::GHash(bool deleteKeysA) : deleteKeys(deleteKeysA), tab(7)
{}

GHash::~GHash()
{
    for (auto& head : tab) {
        // Unlink iteratively so a long chain cannot exhaust the stack.
        std::unique_ptr<GHashBucket> p = std::move(head);
        while (p) {
            if (deleteKeys)
                delete p->key;
            p = std::move(p->next);
        }
    }
}

unsigned GHash::hashOf(const char* p, int n)
{
    unsigned h = 0;
    for (int i = 0; i < n; ++i)
        h = h * 17 + static_cast<unsigned char>(p[i]);
    return h;
}

void GHash::expand()
{
    std::vector<std::unique_ptr<GHashBucket>> old = std::move(tab);
    tab = std::vector<std::unique_ptr<GHashBucket>>(2 * old.size() + 1);
    for (auto& head : old) {
        std::unique_ptr<GHashBucket> p = std::move(head);
        while (p) {
            std::unique_ptr<GHashBucket> rest = std::move(p->next);
            auto& slot = tab[hashOf(p->key->getCString(), p->key->getLength()) % tab.size()];
            p->next = std::move(slot);
            slot = std::move(p);
            p = std::move(rest);
        }
    }
}

void GHash::add(GString* key, void* value)
{
    if (len >= static_cast<int>(tab.size()))
        expand();
    auto entry = std::make_unique<GHashBucket>();
    entry->key = key;
    entry->value = value;
    auto& slot = tab[hashOf(key->getCString(), key->getLength()) % tab.size()];
    entry->next = std::move(slot);
    slot = std::move(entry);
    ++len;
}

std::unique_ptr<GHashBucket>* GHash::find(const char* key, int n)
{
    auto* link = &tab[hashOf(key, n) % tab.size()];
    while (*link) {
        GString* k = (*link)->key;
        if (k->getLength() == n && std::memcmp(k->getCString(), key, n) == 0)
            return link;
        link = &(*link)->next;
    }
    return nullptr;
}

void* GHash::lookup(const char* key)
{
    auto* link = find(key, static_cast<int>(std::strlen(key)));
    return link ? (*link)->value : nullptr;
}

void* GHash::lookup(GString* key)
{
    auto* link = find(key->getCString(), key->getLength());
    return link ? (*link)->value : nullptr;
}

void* GHash::remove(const char* key)
{
    GString k(key);
    return remove(&k);
}

void* GHash::remove(GString* key)
{
    auto* link = find(key->getCString(), key->getLength());
    if (!link)
        return nullptr;
    std::unique_ptr<GHashBucket> gone = std::move(*link);
    *link = std::move(gone->next);
    if (deleteKeys)
        delete gone->key;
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
        it->p = it->p->next.get();
    while (!it->p) {
        if (++it->h >= static_cast<int>(tab.size())) {
            killIter(iter);
            return false;
        }
        it->p = tab[it->h].get();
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
