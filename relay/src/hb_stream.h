#pragma once
// The two-way protocol's command stream: the record buffer, the handling of
// one record per generation, and the reprint of pages from their spool files.

#include <cstdint>
#include <vector>

#include "hb_protocol.h"

namespace ferlay {

// Records up to kSharedRecordBytes share one buffer; a longer one gets its
// own, freed when the next record is taken.
class RecordBuffer {
public:
    RecordBuffer() = default;
    // Makes the shared buffer: false when memory runs short.
    bool init();
    // A buffer of at least length bytes; null when the length passes
    // kMaxRecordBytes or memory runs short.
    unsigned char* take(uint32_t length);
    bool ownsLarge() const { return !own_.empty(); }
    void releaseLarge();

private:
    std::vector<unsigned char> shared_;
    std::vector<unsigned char> own_;
};

int32_t AnalizeCmdID00(unsigned char* record, uint32_t length);
int32_t AnalizeCmdID01(unsigned char* record, uint32_t length);
int32_t AnalizeCmdID02(unsigned char* record, uint32_t length);

int32_t PrintRecoverPage00();
int32_t PrintRecoverPage01();
int32_t PrintRecoverPage02();

// Resending the saved job start before the lost pages.
int32_t PreReprint01();
int32_t PreReprint02();

}  // namespace ferlay
