// HBS01Command: the records of set 01 behind the GS header.

#include <array>

#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "record_values.h"
#include "set02_values.h"

using namespace filter::hostbase;

namespace {

// The codes pair up: each end code is its start code plus one, with 0x00 and 0x01 around the
// document, 0x02 and 0x03 around the job, and 0x04 and 0x05 around the page. Bands use 0x06.
constexpr uint8_t kEndPage01 = 0x05;
constexpr uint8_t kEndJob01 = 0x03;
constexpr uint8_t kEndDoc01 = 0x01;

// Maps the driver's paper type to the media byte of this set; a type not listed is sent as 0 and
// not refused.
uint8_t media01(int16_t paperType)
{
    switch (paperType) {
    case 9:
        return 3;
    case 11:
        return 1;
    case 12:
        return 2;
    default:
        return 0;
    }
}

}  // namespace

HBS01Command::HBS01Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                           const PageCommandSystem& system)
    : HostBaseCommand(job, link, params, ferlay::HostBaseSet::S01, system)
{}

// Four bytes: the code, the sequence number and a 16-bit time code with its high byte first.
int HBS01Command::doHostStartDoc()
{
    std::array<uint8_t, 4> record{};
    record[0] = 0x00;
    record[1] = nextSequence();
    putBE16(&record[2], currentTimeCode());
    return sendRecord(true, record);
}

int HBS01Command::doHostStartJob()
{
    auto& p = params();
    const int16_t drawingMode = p.getPDEdrawingMode();
    std::array<uint8_t, 9> record{};
    record[0] = 0x02;
    record[1] = nextSequence();
    record[2] = resolutionCode(drawingMode);
    // Drawing mode 3 forces this byte and the next to 0 whatever the settings say; the toner-save
    // byte after them does not depend on the mode.
    record[3] = drawingMode != 3 && p.getPDEprintModeMono() == 3 ? 1 : 0;
    record[4] = drawingMode != 3 && p.isPDEuseMXT() != 0 ? 1 : 0;
    record[5] = p.isPDEtonerSave() != 0 ? 1 : 0;
    record[6] = media01(p.getPDEpaperType());
    record[7] = static_cast<uint8_t>(p.getPDEdensityLevel());
    record[8] = 0x00;
    return sendRecord(true, record);
}

int HBS01Command::doHostStartPage()
{
    auto& p = params();
    const int32_t k = p.getCurrentPrintMode() == 4 ? 1 : 0;
    auto record = startPageRecord01(0x04, k, source02(p.getPDEfeeder()));
    // Index 25 lies just past the part set 00 sends, so the whole record goes out here and not a
    // 25-byte cut.
    record[25] = 0x01;
    return sendRecord(true, record);
}

int HBS01Command::hostBaseSendBand(char* data, short mode, int size)
{
    return sendBandRecord01(0x06, true, data, mode, size);
}

int HBS01Command::doHostEndPage()
{
    return sendEndRecord(kEndPage01);
}

int HBS01Command::doHostEndJob()
{
    return sendEndRecord(kEndJob01);
}

int HBS01Command::doHostEndDoc()
{
    return sendEndRecord(kEndDoc01);
}
