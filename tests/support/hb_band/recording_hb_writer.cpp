// The recording host-based writer and colour module of the band tests.

#include "recording_hb_writer.h"

#include <algorithm>
#include <cstring>

#include "codec/plane_wrappers.h"
#include "codec/results.h"
#include "codec/vip2rhv2.h"
#include "filter/job/global_vp_params.h"

namespace test_support {

// Replaces the host-based band output in tests: it logs what the band code asks for and answers as
// the test has set up. A send is stored with the job fields read at that moment; a coder call is
// logged by record, then either fails on request or goes on to the real codec function. The colour
// half is a set of plain functions put in a table by fill; they reach the test's recording through
// a per-thread pointer, so that object must be alive on the calling thread.
int RecordingHostBaseWriter::hostBaseSendBand(char* data, short mode, int length)
{
    SentBand band;
    band.plane = params_->getHBSBplaneNum();
    band.band = params_->getHBSBbandNum();
    band.dataSize = params_->getHBSBdataSize();
    band.mode = mode;
    // A null pointer marks an empty band; data with length 0 also leaves the vector empty, but
    // this flag stays false.
    band.empty = data == nullptr;
    if (data != nullptr && length > 0) {
        band.data.assign(data, data + length);
    }
    const auto* table = static_cast<const uint8_t*>(params_->getHBrasterByteTablePtr());
    if (table != nullptr) {
        band.byteSizeTable.assign(table, table + params_->getHBrasterByteTableSize());
    }
    // The index is taken before the push, and a failing send is recorded as well. With failSendAt
    // 1 the second send answers sendFailure; the default -1 matches no index.
    const int index = static_cast<int>(sent.size());
    sent.push_back(std::move(band));
    return index == failSendAt ? sendFailure : 0;
}

// Logs first and decides second, so a coder made to fail still shows up in coderCalls. A name
// mapped to false does not fail.
int32_t RecordingHostBaseWriter::record(const char* name, int32_t lineBytes, int32_t limit, int16_t xPlane)
{
    coderCalls.push_back(std::string(name) + " x=" + std::to_string(xPlane) + " w=" + std::to_string(lineBytes) +
                         " limit=" + std::to_string(limit));
    const auto it = failing.find(name);
    return it != failing.end() && it->second ? codec::kCodecFailed : codec::kCodecOk;
}

namespace {

// The codec's wrappers take a work line; the doubles give them one.
template <typename Coder>
int32_t planeCoder(Coder coder, const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                   uint8_t* byteSizeTable, int16_t nbit, int32_t limit, size_t workScale)
{
    std::vector<uint8_t> work(static_cast<size_t>(lineBytes) * workScale);
    // Only nbit values 1 to 7 pass through: 4 stays 4, while 0, 8 and 16 all become 8.
    const int bits = nbit > 0 && nbit < 8 ? nbit : 8;
    // The capacity is rounded down to a multiple of 8, so 1003 is offered as 1000. The limit is
    // capped at 1000 before the cast, which keeps large values from wrapping in 16 bits.
    return coder(plane, static_cast<uint32_t>(lineBytes), static_cast<uint32_t>(lines), out, capacity & ~size_t{7},
                 work.data(), work.size(), byteSizeTable, bits, static_cast<int16_t>(std::min(limit, 1000)), 1);
}

}  // namespace

// NAME serves as the method, as the text in the log and the failing map, and as the codec function
// called. xPlane reaches only the log, as planeCoder passes a fixed 1 to the codec.
#define VORNA_PLANE_CODER(NAME, SCALE)                                                                                 \
    int32_t RecordingHostBaseWriter::NAME(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,        \
                                          size_t capacity, uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit,   \
                                          int32_t limit, int16_t xPlane)                                               \
    {                                                                                                                  \
        (void)lineTable;                                                                                               \
        if (record(#NAME, lineBytes, limit, xPlane) != codec::kCodecOk) {                                              \
            return codec::kCodecFailed;                                                                                \
        }                                                                                                              \
        return planeCoder(codec::band::NAME, plane, lineBytes, lines, out, capacity, byteSizeTable, nbit, limit,       \
                          SCALE);                                                                                      \
    }

VORNA_PLANE_CODER(CompressPlane, 1)
VORNA_PLANE_CODER(CompressPlaneRev, 1)
VORNA_PLANE_CODER(CompressPlaneREP, 1)
VORNA_PLANE_CODER(CompressPlaneREPRev, 1)
#undef VORNA_PLANE_CODER

int32_t RecordingHostBaseWriter::CompressPlaneREPGray(const uint8_t* pixels, int32_t lineBytes, int32_t lines,
                                                      uint8_t* out, size_t capacity, uint8_t* lineTable,
                                                      uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                                                      int16_t xPlane)
{
    (void)lineTable;
    (void)nbit;
    if (record("CompressPlaneREPGray", lineBytes, limit, xPlane) != codec::kCodecOk) {
        return codec::kCodecFailed;
    }
    // The work buffer is four times lineBytes, so 16 gives 64 bytes, where the plane coders above
    // get 16.
    std::vector<uint8_t> work(static_cast<size_t>(lineBytes) * 4);
    return codec::band::CompressPlaneREPGray(pixels, static_cast<uint32_t>(lineBytes), static_cast<uint32_t>(lines),
                                             out, capacity & ~size_t{7}, work.data(), work.size(), byteSizeTable, 8,
                                             static_cast<int16_t>(std::min(limit, 1000)), xPlane);
}

// Takes the same path as CompressPlaneREPGray: nbit is ignored and the codec gets 8, but xPlane is
// passed on as well as logged.
int32_t RecordingHostBaseWriter::CompressPlaneREPRevGray(const uint8_t* pixels, int32_t lineBytes, int32_t lines,
                                                         uint8_t* out, size_t capacity, uint8_t* lineTable,
                                                         uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                                                         int16_t xPlane)
{
    (void)lineTable;
    (void)nbit;
    if (record("CompressPlaneREPRevGray", lineBytes, limit, xPlane) != codec::kCodecOk) {
        return codec::kCodecFailed;
    }
    std::vector<uint8_t> work(static_cast<size_t>(lineBytes) * 4);
    return codec::band::CompressPlaneREPRevGray(pixels, static_cast<uint32_t>(lineBytes), static_cast<uint32_t>(lines),
                                                out, capacity & ~size_t{7}, work.data(), work.size(), byteSizeTable, 8,
                                                static_cast<int16_t>(std::min(limit, 1000)), xPlane);
}

// Has no limit or xPlane argument, so the log shows the constants limit=0 and x=1. The capacity
// goes to the codec unrounded, unlike in the plane coders.
int32_t RecordingHostBaseWriter::CompressXMbit(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,
                                               size_t capacity, uint8_t* byteSizeTable, int16_t bits)
{
    if (record("CompressXMbit", lineBytes, 0, 1) != codec::kCodecOk) {
        return codec::kCodecFailed;
    }
    return codec::band::CompressXMbit(plane, static_cast<uint32_t>(lineBytes), static_cast<uint32_t>(lines), out,
                                      capacity, byteSizeTable, static_cast<uint8_t>(bits));
}

int32_t RecordingHostBaseWriter::CompressXMbitRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,
                                                  size_t capacity, uint8_t* byteSizeTable, int16_t bits)
{
    if (record("CompressXMbitRev", lineBytes, 0, 1) != codec::kCodecOk) {
        return codec::kCodecFailed;
    }
    return codec::band::CompressXMbitRev(plane, static_cast<uint32_t>(lineBytes), static_cast<uint32_t>(lines), out,
                                         capacity, byteSizeTable, static_cast<uint8_t>(bits));
}

int32_t RecordingHostBaseWriter::RGBXVip2Rhv2Compress(const uint8_t* band, uint8_t* out, size_t capacity, int32_t width,
                                                      int32_t lines, size_t* size)
{
    // The x in the log is 1 for a call without an output buffer and 0 otherwise. A requested
    // failure applies only when there is a buffer; a call with a null out still reaches the codec.
    if (record("RGBXVip2Rhv2Compress", width, 0, out == nullptr) != codec::kCodecOk && out != nullptr) {
        *size = 0;
        return codec::kCodecFailed;
    }
    return codec::band::RGBXVip2Rhv2Compress(band, out, capacity, static_cast<uint32_t>(width),
                                             static_cast<uint32_t>(lines), size);
}

int32_t RecordingHostBaseWriter::PlaneVip2Rhv2CompressGray(const uint8_t* band, uint8_t* out, size_t capacity,
                                                           int16_t component, int16_t reverse, int32_t width,
                                                           int32_t lines, size_t* size)
{
    if (record("PlaneVip2Rhv2CompressGray", width, 0, component) != codec::kCodecOk && out != nullptr) {
        // A requested failure still runs RGBX2PLANE with the output buffer before reporting size
        // 0, whereas RGBXVip2Rhv2Compress fails without touching out.
        codec::band::RGBX2PLANE(band, out, capacity, reverse, static_cast<uint32_t>(width),
                                static_cast<uint32_t>(lines), component);
        *size = 0;
        return codec::kCodecFailed;
    }
    return codec::band::PlaneVip2Rhv2CompressGray(band, out, capacity, component, reverse, static_cast<uint32_t>(width),
                                                  static_cast<uint32_t>(lines), size);
}

namespace {

// Table entries carry no context argument, so they find the recording here; while it is null they
// answer kCMEntryMissing.
thread_local RecordingColourModule* gModule = nullptr;

int32_t transform(const char* name, CMControl* handle, int32_t rows, int32_t width, uint8_t** planes, int32_t* flags,
                  int32_t screen = 0)
{
    RecordingColourModule* m = gModule;
    if (m == nullptr) {
        return kCMEntryMissing;
    }
    m->calls.push_back({name, handle, rows, width, screen});
    // The width is rounded up to a multiple of 8: 4 rows of width 13 fill 4 x 16 = 64 bytes. Each
    // of the five planes must have that much room.
    const size_t bytes = static_cast<size_t>(rows) * ((static_cast<size_t>(width) + 7) & ~size_t{7});
    for (int i = 0; i < 5; ++i) {
        std::memset(planes[i], m->fillBytes[i], bytes);
    }
    // Planes and flags are written even when result is set to a failure; the caller's array needs
    // four entries.
    std::copy(std::begin(m->flags), std::end(m->flags), flags);
    return m->result;
}

int32_t CMGetAttributeX___(CMControl* handle, uint8_t* attributeOut)
{
    if (gModule == nullptr) {
        return kCMEntryMissing;
    }
    // The incoming byte is logged as screen before it is overwritten, so the caller must set it
    // before the call.
    gModule->calls.push_back({"CMGetAttributeX___", handle, 0, 0, *attributeOut});
    *attributeOut = gModule->attribute;
    return 0;
}

int32_t CMBlockTransformRGBXtoCMYKX64___(CMControl* h0, CMControl* h1, CMControl* h2, CMControl* h3, int32_t rows,
                                         int32_t width, const uint32_t*, uint8_t** planes, int32_t* flags)
{
    (void)h1;
    (void)h2;
    const int32_t r = transform("CMBlockTransformRGBXtoCMYKX64___", h0, rows, width, planes, flags);
    // With nothing installed transform pushes no call, and back() on an empty list would be
    // undefined.
    if (gModule != nullptr) {
        // Logs 1 when a fourth handle was given and 0 when not; h1 and h2 leave no trace.
        gModule->calls.back().screen = h3 != nullptr;
    }
    return r;
}

int32_t CMinteporatXRGBtoCMYKX___(CMControl* h, int32_t rows, int32_t width, const uint32_t*, uint8_t** planes,
                                  int32_t* flags)
{
    return transform("CMinteporatXRGBtoCMYKX___", h, rows, width, planes, flags);
}

int32_t CMinteporatRGBXtoCMYKX_C___(CMControl* h, int32_t rows, int32_t width, const uint32_t*, uint8_t** planes,
                                    int32_t* flags)
{
    return transform("CMinteporatRGBXtoCMYKX_C___", h, rows, width, planes, flags);
}

int32_t CMinteporatRGBXtoCMYKX_PSEUDO___(int32_t rows, int32_t width, const uint8_t*, uint8_t** planes, int32_t screen,
                                         int32_t* flags)
{
    return transform("CMinteporatRGBXtoCMYKX_PSEUDO___", nullptr, rows, width, planes, flags, screen);
}

}  // namespace

RecordingColourModule::RecordingColourModule()
{
    gModule = this;
}

RecordingColourModule::~RecordingColourModule()
{
    // Clears the pointer rather than going back to an earlier recording, so keep one at a time per
    // thread and destroy it on the thread that built it.
    gModule = nullptr;
}

// Static because the functions look up the recording at each call: a table can be filled before
// one exists and serves later ones too.
void RecordingColourModule::fill(CMProcTable& table)
{
    table.CMGetAttributeX___ = CMGetAttributeX___;
    table.CMBlockTransformRGBXtoCMYKX64___ = CMBlockTransformRGBXtoCMYKX64___;
    table.CMinteporatXRGBtoCMYKX___ = CMinteporatXRGBtoCMYKX___;
    table.CMinteporatRGBXtoCMYKX_C___ = CMinteporatRGBXtoCMYKX_C___;
    table.CMinteporatRGBXtoCMYKX_PSEUDO___ = CMinteporatRGBXtoCMYKX_PSEUDO___;
}

RecordingColourModule* recordingColourModule()
{
    return gModule;
}

}  // namespace test_support
