// The records that several host-based sets share: the start of page and
// band of sets 00 and 01; the start of document, table, band and empty band,
// the gray table and the colour data version of sets 02 to 04.

#include <array>

#include "filter/hostbase/host_base_command.h"
#include "filter/job/global_vp_params.h"
#include "record_values.h"

using namespace filter::hostbase;

namespace {
// Builds the shared records as zero-filled arrays of fixed size, so bytes that are not assigned go
// out as 0. startPageRecord01 returns its array to the caller, while the other builders pass
// theirs to sendRecord together with any payload. Byte 1 of each takes a value from nextSequence,
// so records should be built in the order they are sent. Band records take their plane and band
// numbers from the job parameters, which makes those values shared state between calls.
constexpr int kGrayTableBytes = 256;
constexpr short kGrayHandle = 3;
}  // namespace

std::array<uint8_t, 26> HostBaseCommand::startPageRecord01(uint8_t kind, int32_t k, uint8_t source)
{
    auto& p = params();
    const int16_t drawingMode = p.getPDEdrawingMode();
    const bool colourPage = p.iscurPageColor() != 0;
    const int16_t paper = driverPaperToKlxPagePaper(p.getPaper());
    const PageLines page = pageLines01(p);
    const CustomSize custom = customSize01(p, paper);

    std::array<uint8_t, 26> record{};
    record[0] = kind;
    record[1] = nextSequence();
    record[2] = static_cast<uint8_t>(paper);
    record[3] = 0x40;
    putBE16(&record[4], p.getHBSPbandWidth());
    putBE16(&record[6], offsetDots01(page.first, colourPage, k, drawingMode));
    putBE16(&record[8], offsetDots01(page.second, colourPage, k, drawingMode));
    // The pad is non-zero only for landscape with normal transport. There 100 mono lines round up
    // to 104 and gain a pad of 24, so 128 is sent.
    putBE16(&record[10], page.lines + page.pad);
    putBE16(&record[12], roundUp(p.getHBSPbandDotWidth(), 8));
    putBE16(&record[14], page.bands);
    record[16] = source;
    record[17] = 0x00;
    record[18] = 0x01;
    // The band count goes in twice, at bytes 14 and 19.
    putBE16(&record[19], page.bands);
    putBE16(&record[21], custom.width);
    putBE16(&record[23], custom.height);
    return record;
}

int HostBaseCommand::sendBandRecord01(uint8_t kind, bool withHeader, char* data, short mode, int size)
{
    // The size field and the frame count only data that is sent.
    const uint32_t sent = data != nullptr && size > 0 ? static_cast<uint32_t>(size) : 0;
    std::array<uint8_t, 7> record{};
    record[0] = kind;
    record[1] = nextSequence();
    record[2] = static_cast<uint8_t>(mode);
    // The size fills bytes 3 to 6, the end of the record. With no data it is 0 and the record
    // still goes out.
    putBE32(&record[3], sent);
    return sendRecord(withHeader, record, {{data, sent}});
}

int HostBaseCommand::sendStartDocRecord()
{
    std::array<uint8_t, 68> record{};
    record[0] = 0x40;
    record[1] = nextSequence();
    putBE16(&record[2], currentTimeCode());
    fillHostField(&record[4], params().getDeviceID());
    return sendRecord(true, record);
}

int HostBaseCommand::sendTableRecord(char* data, int size, uint8_t kind)
{
    // A negative size would become a huge count once cast to size_t, so it is turned into 0 first.
    const size_t sent = data != nullptr && size > 0 ? static_cast<size_t>(size) : 0;
    const std::array<uint8_t, 16> record{'M',  nextSequence(), 0x00, 0x02, kind, 0x01, 0x01, 0x00,
                                         0x00, 0x01,           0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
    return sendRecord(true, record, {{data, sent}});
}

int HostBaseCommand::sendBandRecord(char* data, short mode, int size, bool colourForm, bool advanceBand)
{
    auto& p = params();
    // Lengths count what goes out: a missing table or plane claims nothing.
    const void* table = colourForm ? p.getHBrasterByteTablePtr() : nullptr;
    const size_t tableBytes =
        table != nullptr && p.getHBrasterByteTableSize() > 0 ? static_cast<size_t>(p.getHBrasterByteTableSize()) : 0;
    // The colour form takes the plane size from the job parameters and ignores the size argument;
    // the mono form uses the argument.
    const int32_t planeSize = colourForm ? p.getHBSBdataSize() : size;
    const size_t dataBytes = data != nullptr && planeSize > 0 ? static_cast<size_t>(planeSize) : 0;

    std::array<uint8_t, 12> record{};
    record[0] = 'L';
    record[1] = nextSequence();
    record[2] = static_cast<uint8_t>(mode);
    record[3] = p.getHBSBplaneNum();
    const int32_t band = p.getHBSBbandNum();
    putBE16(&record[4], band);
    // The old number is already in the record, so band 7 goes out as 7 and the next record carries
    // 8.
    if (advanceBand) {
        p.setHBSBbandNum(static_cast<short>(band + 1));
    }
    // One length covers both payload parts: a 256-byte table and a 1000-byte plane give 1256.
    putBE32(&record[8], static_cast<uint32_t>(tableBytes + dataBytes));
    return sendRecord(true, record, {{table, tableBytes}, {data, dataBytes}});
}

// Leaves the band number alone, so that several planes can be sent for the same band;
// appendEmptyBands advances it afterwards. The length bytes stay 0.
int HostBaseCommand::sendEmptyBandRecord(uint8_t plane)
{
    std::array<uint8_t, 12> record{};
    record[0] = 'L';
    record[1] = nextSequence();
    record[2] = 0x00;
    record[3] = plane;
    putBE16(&record[4], params().getHBSBbandNum());
    return sendRecord(true, record);
}

int HostBaseCommand::sendGrayTable()
{
    auto get = reinterpret_cast<CMGetGrayTableProc>(cmmProcs().entry(kGetGrayTable));
    // A missing procedure counts as success, so the job goes on without a gray table.
    if (get == nullptr) {
        return kHBNoErr;
    }
    uint8_t table[kGrayTableBytes];
    // The buffer is not initialised, so it may be sent only after the procedure has returned 0.
    if (get(static_cast<CMControl*>(params().getDCMParamCMControlPtr(kGrayHandle)), table) != 0) {
        return kHBNoErr;
    }
    // Goes through hostBaseSendTableData because that is where the set chooses the table kind.
    return hostBaseSendTableData(reinterpret_cast<char*>(table), kGrayTableBytes);
}

uint16_t HostBaseCommand::colourDataVersion()
{
    auto& p = params();
    const auto* table = static_cast<const char*>(p.getDCMdecisionTablePtr());
    if (table == nullptr) {
        // Colour matching was never opened.
        return 0;
    }
    uint32_t version = 0;
    // The two entries take different arguments, so each cast has to stay with its own entry.
    // Version 209 itself still uses the old one.
    if (p.getDCMversion() > 209) {
        if (auto get = reinterpret_cast<CMGetDataVersionProc>(cmmProcs().entry(kGetDataVersionNew))) {
            get(&version, table, static_cast<uint32_t>(p.getCMDTOffset()));
        }
    } else if (auto get = reinterpret_cast<CMGetDataVersionOldProc>(cmmProcs().entry(kGetDataVersionOld))) {
        get(&version, table);
    }
    // Keeps the low 16 bits, so 0x00020105 gives 0x0105. If no entry was found, the result is 0.
    return static_cast<uint16_t>(version & 0xFFFF);
}
