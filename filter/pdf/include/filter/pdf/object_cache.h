#pragma once
// The conversion cache of one document: arrays, dictionaries and streams of
// indirect objects converted once, shared by every place that reaches them.

#include <map>

#include "filter/pdf/object.h"
#include "platform/pdf/value.h"

class ObjectCache {
public:
    ObjectCache() = default;
    // Releases the cache's references; objects handed out stay valid.
    ~ObjectCache();
    ObjectCache(const ObjectCache&) = delete;
    ObjectCache& operator=(const ObjectCache&) = delete;

    // Containers and streams built so far, and lookups answered from the cache.
    int conversions() const { return converted; }
    int hits() const { return reused; }

private:
    friend class Converter;
    // One reference per entry.
    std::map<platform::pdf::ObjectId, Object> objects;
    int converted = 0;
    int reused = 0;
};

// Nesting deeper than this converts to null: the document's structure is
// outside input, and conversion recurses.
constexpr int kMaxObjectDepth = 100;
