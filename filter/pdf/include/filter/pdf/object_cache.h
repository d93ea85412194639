#pragma once
// The conversion cache of one document: arrays, dictionaries and streams of
// indirect objects converted once, shared by every place that reaches them.

#include <cstddef>
#include <list>
#include <map>
#include <unordered_map>

#include "filter/pdf/object.h"
#include "platform/pdf/value.h"

class PDFStream;

class ObjectCache {
public:
    // keptImageLimit: the bytes of decoded images kept at most.
    explicit ObjectCache(size_t keptImageLimit = kKeptImageBytes) : keptLimit(keptImageLimit) {}
    // Releases the cache's references; objects handed out stay valid.
    ~ObjectCache();
    ObjectCache(const ObjectCache&) = delete;
    ObjectCache& operator=(const ObjectCache&) = delete;

    // Containers and streams built so far, and lookups answered from the cache.
    int conversions() const { return converted; }
    int hits() const { return reused; }

    // Decoded images kept for the document: an image read whole again keeps
    // its samples for the draws after (their bytes stay held on the job's
    // memory, as when they were read), up to the limit in all, the least
    // recently drawn given up first. false when the image is larger.
    static constexpr size_t kKeptImageBytes = size_t{64} << 20;
    bool keepImage(PDFStream* stream, size_t bytes);
    // The image was drawn again from what it kept.
    void touchImage(PDFStream* stream);
    // The stream gave up its data or goes away.
    void forgetImage(PDFStream* stream);
    size_t keptImageBytes() const { return keptBytes; }

private:
    friend class Converter;
    struct Kept {
        PDFStream* stream;
        size_t bytes;
    };
    // Most recently drawn first.
    std::list<Kept> kept;
    std::unordered_map<PDFStream*, std::list<Kept>::iterator> keptIndex;
    size_t keptBytes = 0;
    size_t keptLimit;
    // One reference per entry.
    std::map<platform::pdf::ObjectId, Object> objects;
    int converted = 0;
    int reused = 0;
};

// Nesting deeper than this converts to null: the document's structure is
// outside input, and conversion recurses.
constexpr int kMaxObjectDepth = 100;
