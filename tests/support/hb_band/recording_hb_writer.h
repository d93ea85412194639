#pragma once
// Doubles of the host-based band road for tests: a writer that records
// every band it is asked to send and codes planes with the codec library's
// coders (each can be made to fail), and a colour-module table that records
// its calls and writes chosen planes and flags.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "filter/pagelang/cm_proc_table.h"
#include "filter/pagelang/host_band_coders.h"
#include "filter/pagelang/testing/memory_writer.h"

namespace test_support {

// One hostBaseSendBand call, with the job's band fields at that moment.
struct SentBand {
    int plane = 0;
    int band = 0;
    int dataSize = 0;
    int mode = 0;
    bool empty = false;  // no data: an empty band
    std::vector<uint8_t> data;
    std::vector<uint8_t> byteSizeTable;  // the registered table, when one is
};

class RecordingHostBaseWriter : public filter::pagelang::testing::MemoryWriter, public HostBaseBandCoders {
public:
    explicit RecordingHostBaseWriter(filter::job::GlobalVPParams* params) : MemoryWriter(params), params_(params) {}

    int hostBaseSendBand(char* data, short mode, int length) override;

    int32_t CompressPlane(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                          uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                          int16_t xPlane) override;
    int32_t CompressPlaneRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                             uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                             int16_t xPlane) override;
    int32_t CompressPlaneREP(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                             uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                             int16_t xPlane) override;
    int32_t CompressPlaneREPRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                                uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                                int16_t xPlane) override;
    int32_t CompressPlaneREPGray(const uint8_t* pixels, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                                 uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                                 int16_t xPlane) override;
    int32_t CompressPlaneREPRevGray(const uint8_t* pixels, int32_t lineBytes, int32_t lines, uint8_t* out,
                                    size_t capacity, uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit,
                                    int32_t limit, int16_t xPlane) override;
    int32_t CompressXMbit(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                          uint8_t* byteSizeTable, int16_t bits) override;
    int32_t CompressXMbitRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                             uint8_t* byteSizeTable, int16_t bits) override;
    int32_t RGBXVip2Rhv2Compress(const uint8_t* band, uint8_t* out, size_t capacity, int32_t width, int32_t lines,
                                 size_t* size) override;
    int32_t PlaneVip2Rhv2CompressGray(const uint8_t* band, uint8_t* out, size_t capacity, int16_t component,
                                      int16_t reverse, int32_t width, int32_t lines, size_t* size) override;

    std::vector<SentBand> sent;
    // Coder calls by name, in order ("CompressPlaneREP x=1 w=16 limit=125").
    std::vector<std::string> coderCalls;
    // Coders named here fail.
    std::map<std::string, bool> failing;
    // The send with this index (0-based) answers sendFailure.
    int failSendAt = -1;
    int sendFailure = 1;

private:
    int32_t record(const char* name, int32_t lineBytes, int32_t limit, int16_t xPlane);
    filter::job::GlobalVPParams* params_;
};

// One call of the recording colour module.
struct CMCall {
    std::string name;
    CMControl* handle = nullptr;
    int32_t rows = 0;
    int32_t width = 0;
    int32_t screen = 0;
};

// The colour module's recording: installed while it lives.
class RecordingColourModule {
public:
    RecordingColourModule();
    ~RecordingColourModule();
    RecordingColourModule(const RecordingColourModule&) = delete;
    RecordingColourModule& operator=(const RecordingColourModule&) = delete;

    // Binds every entry of the table to the recording functions.
    static void fill(CMProcTable& table);

    std::vector<CMCall> calls;
    // What each transform answers and writes: flags for positions 1 to 4,
    // the byte each ink plane (0 to 3) and the extra plane 4 are filled
    // with over rows x width rounded up to 8.
    int32_t result = 0;
    int32_t flags[4] = {0, 0, 0, 0};
    uint8_t fillBytes[5] = {1, 2, 3, 4, 5};
    uint8_t attribute = 0x81;
};

// The recording installed now, or null.
RecordingColourModule* recordingColourModule();

}  // namespace test_support
