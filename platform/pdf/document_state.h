#pragma once
// The parsed document that every Value of it shares, and the Value's
// handle into it. Private to platform/pdf: the only place qpdf is seen.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pdf/value.h"

namespace platform::pdf {

class DocumentState {
public:
    // The file's bytes when it was read into memory; declared before qpdf,
    // which reads from them until it goes.
    std::string bytes;
    QPDF qpdf;

    // What a read of a stream's data takes from its dictionary. The document
    // is read only, so the entries are looked up once per stream object: an
    // image drawn on every page is read on each.
    struct StreamEntries {
        int32_t length = 0;
        std::vector<std::string> filters;
    };
    std::mutex streamEntriesLock;
    std::map<QPDFObjGen, StreamEntries> streamEntries;
    // Streams whose decoding failed or met kMaxStreamBytes: a bomb drawn in
    // every tiling cell is decoded once, not once a cell. Each says whether
    // its data could not be decoded (StreamData::undecodable). Under the
    // same lock.
    std::map<QPDFObjGen, bool> failedStreams;
    // What decoded stream data draw from; none counts nothing.
    std::atomic<MemoryBudget*> memory{nullptr};
    // Decoding stops once it is set; none never stops.
    std::atomic<const std::atomic<int32_t>*> cancel{nullptr};
    // Decodes run on the document's streams, for tests.
    std::atomic<uint64_t> streamDecodes{0};
};

struct Value::Impl {
    std::shared_ptr<DocumentState> doc;
    // Handles are changed by qpdf as it resolves them lazily, hence mutable.
    mutable QPDFObjectHandle handle;
};

// A Value over a handle of the document; null for a null or uninitialised handle.
Value makeValue(const std::shared_ptr<DocumentState>& doc, QPDFObjectHandle handle);

}  // namespace platform::pdf
