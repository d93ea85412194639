// ObjectCache: the decoded images a document keeps for their next draw.

#include "filter/pdf/object_cache.h"
#include "filter/pdf/pdf_stream.h"

// Keeps decoded images within keptLimit bytes, newest first: keepImage evicts from the back and
// touchImage moves an image to the front. keptIndex, kept and keptBytes must change together.
bool ObjectCache::keepImage(PDFStream* stream, size_t bytes)
{
    if (bytes > keptLimit) {
        return false;
    }
    forgetImage(stream);
    while (keptBytes + bytes > keptLimit && !kept.empty()) {
        PDFStream* oldest = kept.back().stream;
        // Erases the entry first, hence the saved pointer; giveUpKeptData then releases the bytes
        // without calling back here.
        forgetImage(oldest);
        oldest->giveUpKeptData();
    }
    kept.push_front({stream, bytes});
    keptIndex[stream] = kept.begin();
    keptBytes += bytes;
    return true;
}

void ObjectCache::touchImage(PDFStream* stream)
{
    if (const auto it = keptIndex.find(stream); it != keptIndex.end()) {
        kept.splice(kept.begin(), kept, it->second);
    }
}

void ObjectCache::forgetImage(PDFStream* stream)
{
    if (const auto it = keptIndex.find(stream); it != keptIndex.end()) {
        keptBytes -= it->second->bytes;
        kept.erase(it->second);
        keptIndex.erase(it);
    }
}
