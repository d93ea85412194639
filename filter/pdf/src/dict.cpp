// Dict: entries in insertion order, found by a linear search.

#include "filter/pdf/dict.h"

#include <cstring>

#include "filter/core/gmem.h"

// Stores key and value pairs that the Dict owns and frees. add appends without looking for
// duplicates and find returns the first match, so a later duplicate is reachable only by index.
// Lookups hand out copies that the caller frees, or null when nothing matches.
Dict::Dict() = default;

Dict::~Dict()
{
    for (DictEntry& e : entries) {
        gfree(e.key);
        e.val.free();
    }
}

void Dict::add(char* key, Object* val)
{
    // Capacity goes 8, 16, 32 and so on; growing moves the entries, so a pointer from find does
    // not survive it.
    if (entries.size() == entries.capacity()) {
        entries.reserve(entries.empty() ? 8 : entries.capacity() * 2);
    }
    entries.push_back({key, *val});
}

DictEntry* Dict::find(const char* key)
{
    for (DictEntry& e : entries) {
        if (std::strcmp(e.key, key) == 0) {
            return &e;
        }
    }
    return nullptr;
}

const DictEntry* Dict::find(const char* key) const
{
    return const_cast<Dict*>(this)->find(key);
}

bool Dict::is(const char* dictType) const
{
    const DictEntry* e = find("Type");
    return e != nullptr && e->val.isName(dictType);
}

Object* Dict::lookup(const char* key, Object* obj) const
{
    const DictEntry* e = find(key);
    return e != nullptr ? e->val.copy(obj) : obj->initNull();
}

Object* Dict::lookupNF(const char* key, Object* obj) const
{
    const DictEntry* e = find(key);
    return e != nullptr ? e->val.copy(obj) : obj->initNull();
}

// The key still belongs to the Dict; the caller must not free it.
char* Dict::getKey(int i) const
{
    return i >= 0 && i < getLength() ? entries[static_cast<size_t>(i)].key : nullptr;
}

// Goes through fetch, so a reference comes back as null; getValNF returns the reference itself.
Object* Dict::getVal(int i, Object* obj) const
{
    return i >= 0 && i < getLength() ? entries[static_cast<size_t>(i)].val.fetch(nullptr, obj) : obj->initNull();
}

Object* Dict::getValNF(int i, Object* obj) const
{
    return i >= 0 && i < getLength() ? entries[static_cast<size_t>(i)].val.copy(obj) : obj->initNull();
}
