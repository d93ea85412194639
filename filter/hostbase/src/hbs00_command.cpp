// HBS00Command: the bare records of set 00.

#include <array>

#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "record_values.h"

using namespace filter::hostbase;

namespace {

constexpr std::array<uint8_t, 2> kENDPAGE00{0x03, 0x01};
constexpr std::array<uint8_t, 2> kENDJOB00{0x01, 0x01};

}  // namespace

HBS00Command::HBS00Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                           const PageCommandSystem& system)
    : HostBaseCommand(job, link, params, ferlay::HostBaseSet::S00, system)
{}

int HBS00Command::doHostStartDoc()
{
    auto& p = params();
    const int16_t drawingMode = p.getPDEdrawingMode();
    std::array<uint8_t, 8> record{};
    size_t at = 0;
    record[at++] = 0x00;
    record[at++] = nextSequence();
    if (drawingMode == 1 || drawingMode == 2) {
        record[at++] = drawingMode == 2 ? 1 : 0;
    }
    record[at++] = p.getPDEprintModeMono() == 3 ? 1 : 0;
    record[at++] = p.isPDEuseMXT() != 0 ? 1 : 0;
    record[at++] = p.isPDEtonerSave() != 0 ? 1 : 0;
    record[at++] = static_cast<uint8_t>(p.getPDEpapers() - 1);
    record[at++] = static_cast<uint8_t>(p.getPDEdensityLevel());
    return sendRecord(false, std::span(record.data(), at));
}

int HBS00Command::doHostStartPage()
{
    auto& p = params();
    const int16_t drawingMode = p.getPDEdrawingMode();
    const bool colourPage = p.iscurPageColor() != 0;
    const int16_t paper = driverPaperToKlxPagePaper(p.getPaper());
    const PageLines page = pageLines01(p);
    const CustomSize custom = customSize01(p, paper);
    const int16_t feeder = p.getPDEfeeder();

    std::array<uint8_t, 25> record{};
    record[0] = 0x02;
    record[1] = nextSequence();
    record[2] = static_cast<uint8_t>(paper);
    record[3] = 0x40;
    putBE16(&record[4], p.getHBSPbandWidth());
    putBE16(&record[6], offsetDots01(page.first, colourPage, 1, drawingMode));
    putBE16(&record[8], offsetDots01(page.second, colourPage, 1, drawingMode));
    putBE16(&record[10], page.lines + page.pad);
    putBE16(&record[12], roundUp(p.getHBSPbandDotWidth(), 8));
    putBE16(&record[14], page.bands);
    record[16] = feeder == 1 ? (p.getPrinterID() == 257 ? 0x81 : 0x80) : feeder == 3 ? 0x01 : 0x00;
    record[17] = 0x00;
    record[18] = 0x01;
    putBE16(&record[19], page.bands);
    putBE16(&record[21], custom.width);
    putBE16(&record[23], custom.height);
    return sendRecord(false, record);
}

int HBS00Command::hostBaseSendBand(char* data, short mode, int size)
{
    // The size field and the frame count only data that is sent.
    const uint32_t sent = data != nullptr && size > 0 ? static_cast<uint32_t>(size) : 0;
    std::array<uint8_t, 7> record{};
    record[0] = 0x04;
    record[1] = nextSequence();
    record[2] = static_cast<uint8_t>(mode);
    putBE32(&record[3], sent);
    return sendRecord(false, record, {{data, sent}});
}

int HBS00Command::doHostEndPage()
{
    return sendRecord(false, kENDPAGE00);
}

int HBS00Command::doHostEndDoc()
{
    return sendRecord(false, kENDJOB00);
}

int HBS00Command::doPrintHBpre()
{
    if (mDocStarted == 0) {
        mDocStarted = 1;
        if (const int result = doHostStartDoc(); result != kHBNoErr) {
            return result;
        }
    }
    return doHostStartPage();
}

int HBS00Command::doPrintHBpost(long status, unsigned char last)
{
    if (status != 0) {
        return static_cast<int>(status);
    }
    if (const int result = doHostEndPage(); result != kHBNoErr || last == 0) {
        return result;
    }
    return doHostEndDoc();
}
