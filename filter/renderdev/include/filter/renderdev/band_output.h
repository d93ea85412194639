#pragma once
// Host-based band output: the output callbacks a rendering library hands
// each finished band to, the dummy bands that fill skipped band numbers, the
// colour conversion into planes, the plane buffers and the band-output
// record of a page, sent through the job's host-based writer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/vora_records.h"

class PageCommand;
namespace filter::job {
class GlobalVPParams;
}

namespace filter::renderdev {

// Results beyond the platform's (kMemFullErr for the plane buffers).
inline constexpr int32_t kBandSendFailed = -1;
inline constexpr int32_t kDataOutMemoryErr = -41;
// errCode of a record that could not be allocated in a callback.
inline constexpr int32_t kBandAllocationErr = 1;
// errCode of a colour band the callback has no conversion for: sent, its
// planes would print blank.
inline constexpr int32_t kBandNotColouredErr = 4;

inline constexpr int kPlaneCount = 5;
inline constexpr int kBandLines = 64;
inline constexpr size_t kByteSizeTableBytes = 128;

// The band-output record of a page: coded data, line table, byte-size
// table.
struct DataOutParam {
    std::vector<uint8_t> data;
    std::vector<uint8_t> lineTable;
    std::array<uint8_t, kByteSizeTableBytes> byteSizeTable{};
};

// What the callbacks reach through the filter's globals: the current
// writer and the job, the errors of band output, and the page's buffers.
struct HBBandGlobals {
    PageCommand* pcmd = nullptr;
    filter::job::GlobalVPParams* params = nullptr;
    int32_t errStatus = 0;   // result of the last failed send
    int32_t errCode = 0;     // result of a failed conversion or allocation
    bool isSendErr = false;  // a send failed: later bands return at once
    // The library writes its run marks into colour bands (job flag 0x20000
    // without 0x200000): set by the job, read before a conversion that does
    // not take them.
    bool runsMarked = false;
    // The plane buffers; their addresses are also in the job parameters.
    std::array<std::vector<uint8_t>, kPlaneCount> planes;
    std::unique_ptr<DataOutParam> mDataOutParam_p;
};

// Makes globals the ones the callbacks use while it lives; the buffers are
// freed (and cleared from the job) at its end.
class ScopedBandGlobals {
public:
    explicit ScopedBandGlobals(HBBandGlobals& globals);
    ~ScopedBandGlobals();
    ScopedBandGlobals(const ScopedBandGlobals&) = delete;
    ScopedBandGlobals& operator=(const ScopedBandGlobals&) = delete;

private:
    HBBandGlobals* previous_;
};

// The output callbacks (vora::VORAOutputProc): 0, or kVoraCallbackFailure.
uint32_t VoraImgDataOutHB(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t userValue,
                          vora::Rect* bandRect, vora::Rect* drawnRect);
uint32_t VoraImgDataOutHB2(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t userValue,
                           vora::Rect* bandRect, vora::Rect* drawnRect);

// Sends one band of one plane: 0, or kBandSendFailed with errStatus and
// isSendErr set.
int32_t VoraSendBand(uint16_t kind, int16_t band, uint8_t* data, int32_t size, uint8_t plane);
// Empty bands for the current band number (all planes of the page, which
// advances the band number) or for one plane: 0 or kBandSendFailed.
int32_t VoraDummySendBand();
int32_t VoraDummyColorSendBand(uint8_t plane);
// The pixels of a colour band whose runs the library marked, as they were
// before: each run's long-count word (the run's second pixel) takes the
// run's pixel again and the mark bits (1 to 5) leave the attribute bytes.
// rowWords is the band's row length in words.
void unmarkRuns(uint32_t* pixels, int32_t rowWords, int32_t lines);
// RGBX rows into planes through the writer's colour module, chosen by band
// kind; the module's result (0 = success). flags receive one entry a plane,
// -1 for a plane left empty.
int32_t VoraCMRGBtoCMYK(int32_t width, int32_t lines, const uint32_t* source, uint8_t** planes, int32_t* flags,
                        uint16_t kind);

// The plane buffers of a page for the library's page information: 0 or
// kMemFullErr (nothing kept). Freeing clears all five slots.
int32_t VoraGetTransformBuffer(const vora::VORAReturnColorPageInfo* info);
void VoraFreeTransformBuffer();
// Bytes of each plane buffer for a page w dots wide, and how many: 0 when
// the size does not fit the buffers' 32-bit sizes.
size_t transformBufferBytes(const filter::job::GlobalVPParams& params, uint32_t w, int* count);

// The band-output record of a page: 0 or kDataOutMemoryErr.
int32_t allocDataOutBuffer();
void freeDataOutBuffer();

}  // namespace filter::renderdev
