#pragma once
// Dict: a reference-counted list of key and Object entries in insertion
// order, built empty or from a document's dictionary.

#include <vector>

#include "filter/pdf/object.h"
#include "platform/pdf/value.h"

struct DictEntry {
    char* key;  // owned, gmalloc'ed
    Object val;
};

class Dict {
public:
    // An empty dictionary (reference count 1).
    Dict();
    // A deep conversion of the document's dictionary (or a stream's
    // dictionary); see Object::initDict. cache is kept for LookupCGPDF.
    explicit Dict(const platform::pdf::Value& dict, ObjectCache* cache = nullptr);
    ~Dict();
    Dict(const Dict&) = delete;
    Dict& operator=(const Dict&) = delete;

    int getLength() const { return static_cast<int>(entries.size()); }
    // Appends, even when the key is present; takes key (gmalloc'ed) and the value.
    void add(char* key, Object* val);
    // The first entry with that key, or null.
    DictEntry* find(const char* key);
    const DictEntry* find(const char* key) const;
    // Whether the entry "Type" is the name dictType.
    bool is(const char* dictType) const;
    // A copy of the found value, or null.
    Object* lookup(const char* key, Object* obj) const;
    Object* lookupNF(const char* key, Object* obj) const;
    char* getKey(int i) const;
    Object* getVal(int i, Object* obj) const;
    Object* getValNF(int i, Object* obj) const;
    // The key read afresh from the document's dictionary and converted like
    // an entry; null without one.
    Object* LookupCGPDF(const char* key, Object* obj) const;
    // The indirect object the dictionary was converted from; num 0 for a
    // direct or built dictionary.
    platform::pdf::ObjectId objectId() const { return platformDict.id(); }

    int incRef() { return ++ref; }
    int decRef() { return --ref; }

private:
    friend class Converter;
    std::vector<DictEntry> entries;
    int ref = 1;
    platform::pdf::Value platformDict;  // the dictionary it was built from, or null
    ObjectCache* cache = nullptr;
};
