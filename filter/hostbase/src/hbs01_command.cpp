// HBS01Command: the records of set 01 behind the GS header.

#include <array>

#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "record_values.h"

using namespace filter::hostbase;

namespace {

constexpr std::array<uint8_t, 2> kENDPAGE01{0x05, 0x01};
constexpr std::array<uint8_t, 2> kENDJOB01{0x03, 0x01};
constexpr std::array<uint8_t, 2> kENDDOC01{0x01, 0x01};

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

uint8_t source01(int16_t feeder)
{
    switch (feeder) {
    case 1:
        return 0xFF;
    case 3:
        return 0x01;
    case 4:
        return 0x02;
    case 5:
        return 0x03;
    default:
        return 0x00;
    }
}

}  // namespace

HBS01Command::HBS01Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                           const PageCommandSystem& system)
    : HostBaseCommand(job, link, params, ferlay::HostBaseSet::S01, system)
{}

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
    const int16_t drawingMode = p.getPDEdrawingMode();
    const bool colourPage = p.iscurPageColor() != 0;
    const int16_t paper = driverPaperToKlxPagePaper(p.getPaper());
    const PageLines page = pageLines01(p);
    const CustomSize custom = customSize01(p, paper);
    const int32_t k = p.getCurrentPrintMode() == 4 ? 1 : 0;

    std::array<uint8_t, 26> record{};
    record[0] = 0x04;
    record[1] = nextSequence();
    record[2] = static_cast<uint8_t>(paper);
    record[3] = 0x40;
    putBE16(&record[4], p.getHBSPbandWidth());
    putBE16(&record[6], offsetDots01(page.first, colourPage, k, drawingMode));
    putBE16(&record[8], offsetDots01(page.second, colourPage, k, drawingMode));
    putBE16(&record[10], page.lines + page.pad);
    putBE16(&record[12], roundUp(p.getHBSPbandDotWidth(), 8));
    putBE16(&record[14], page.bands);
    record[16] = source01(p.getPDEfeeder());
    record[17] = 0x00;
    record[18] = 0x01;
    putBE16(&record[19], page.bands);
    putBE16(&record[21], custom.width);
    putBE16(&record[23], custom.height);
    record[25] = 0x01;
    return sendRecord(true, record);
}

int HBS01Command::hostBaseSendBand(char* data, short mode, int size)
{
    const uint32_t sent = data != nullptr && size > 0 ? static_cast<uint32_t>(size) : 0;
    std::array<uint8_t, 7> record{};
    record[0] = 0x06;
    record[1] = nextSequence();
    record[2] = static_cast<uint8_t>(mode);
    putBE32(&record[3], sent);
    return sendRecord(true, record, {{data, sent}});
}

int HBS01Command::doHostEndPage()
{
    return sendRecord(true, kENDPAGE01);
}

int HBS01Command::doHostEndJob()
{
    return sendRecord(true, kENDJOB01);
}

int HBS01Command::doHostEndDoc()
{
    return sendRecord(true, kENDDOC01);
}

int HBS01Command::doPrintHBpre()
{
    if (mDocStarted == 0) {
        mDocStarted = 1;
        if (const int result = doHostStartDoc(); result != kHBNoErr) {
            return result;
        }
        if (const int result = doHostStartJob(); result != kHBNoErr) {
            return result;
        }
    }
    return doHostStartPage();
}

int HBS01Command::doPrintHBpost(long status, unsigned char last)
{
    if (status != 0) {
        return static_cast<int>(status);
    }
    if (const int result = doHostEndPage(); result != kHBNoErr || last == 0) {
        return result;
    }
    if (const int result = doHostEndJob(); result != kHBNoErr) {
        return result;
    }
    return doHostEndDoc();
}
