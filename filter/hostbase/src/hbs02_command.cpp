// HBS02Command: the records of set 02.

#include <array>

#include "common/system_queries.h"
#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "record_values.h"
#include "set02_values.h"

using namespace filter::hostbase;

HBS02Command::HBS02Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                           const PageCommandSystem& system)
    : HBSLetterCommand(job, link, params, ferlay::HostBaseSet::S02, system)
{}

// Sends the common start record first and then, on models that support it, a second record with
// the date. A failure of the first ends the call, so the second never follows a broken write.
int HBS02Command::doHostStartDoc()
{
    auto& p = params();
    if (const int result = HBSLetterCommand::doHostStartDoc(); result != kHBNoErr) {
        return result;
    }
    // Leaving before nextSequence() is called means an unsupported model does not use up a
    // sequence number for a record that is not sent.
    if (p.isDependSupportDocInfoHBCmd() == 0) {
        return kHBNoErr;
    }
    LocalDateTime now{};
    getLocalDateTime(&now);
    std::array<uint8_t, 10> info{'O', nextSequence(), 0x00, 0x01, 0x00, 0x04};
    // The date is packed as a decimal number: month 7 and day 4 add 704 to the year times 10000.
    // It then goes out as four bytes, high byte first.
    putBE32(&info[6], static_cast<uint32_t>(now.year * 10000 + now.month * 100 + now.day));
    return sendRecord(true, info);
}

int HBS02Command::doHostStartJob()
{
    auto& p = params();
    // Named so that it lives until the method returns; an unnamed temporary would be destroyed at
    // the end of this line.
    const AvoidMemoryMode avoid(p);
    const int16_t drawingMode = p.getPDEdrawingMode();
    const bool superLow = p.isDependSuperLowMonoPrinter() != 0;
    const bool colourModel = p.isDependColor() != 0;
    // Decides whether the paper-size-free and auto-continue settings are sent as set; otherwise
    // both bytes are fixed at 1.
    const bool reported = p.getDeviceID() == 1 || p.getVPWRunning() != 0;
    const int16_t paperType = p.getPDEpaperType();

    std::array<uint8_t, 16> record{};
    record[0] = 'B';
    record[1] = nextSequence();
    record[2] = resolutionCode(drawingMode);
    record[3] = 0x00;
    record[4] = drawingMode == 3 || superLow ? 0 : (p.isPDEuseMXT() != 0 ? 1 : 0);
    record[5] = superLow ? 0 : (p.isPDEtonerSave() != 0 ? 1 : 0);
    record[6] = media02(paperType);
    record[7] = static_cast<uint8_t>(p.getPDEdensityLevel());
    // A duplex setting is sent as it stands and takes precedence. Without one, paper types 14, 16
    // and 18 still send 2, and the rest send 0.
    if (p.isPDEbothside() != 0) {
        record[8] = p.isPDEbothside();
    } else {
        record[8] = paperType == 14 || paperType == 16 || paperType == 18 ? 2 : 0;
    }
    // 0 marks a monochrome model; a colour model sends 4 when it uses the REP plane coder and 3
    // when it does not.
    record[9] = !colourModel ? 0 : p.isDependCompressPlaneREP() != 0 ? 4 : 3;
    record[10] = reported ? p.isPDEpaperSizeFree() : 1;
    record[11] = reported ? p.isPDEautoContinue() : 1;
    const uint16_t version = colourModel ? colourDataVersion() : 0;
    putBE16(&record[12], version);
    return sendRecord(true, record);
}

int HBS02Command::hostBaseSendTableData(char* data, int size)
{
    return sendTableRecord(data, size, 0x04);
}

// Fills the 36-byte page record. Several fields depend on two separate questions, whether the
// model has colour and whether this page does, so a gray page on a colour model is a third case of
// its own.
int HBS02Command::doHostStartPage()
{
    auto& p = params();
    const AvoidMemoryMode avoid(p);
    const bool colourModel = p.isDependColor() != 0;
    const bool colourPage = p.iscurPageColor() != 0;
    // This changes the job's parameters, not just the record, and the plane count stays at 4 after
    // the call.
    if (!colourModel) {
        p.setHBSBplaneNum(4);
    }
    const int16_t paper = driverPaperToKlxPagePaper(p.getPaper());
    long bindX = 0, bindY = 0;
    getDuplexBindWidth(&bindX, &bindY);
    const Offsets offsets = offsets02(p, bindX, bindY);
    const Size02 custom = customSize02(p, paper);
    const int32_t effective = p.getHBSPeffectiveLineOfPage();
    // Colour pages take the band count already worked out. Others divide the effective lines into
    // bands of 64, rounding up: 6500 lines give 102 bands, the last one partly filled.
    const int32_t bands = colourModel && colourPage ? p.getHBSPallBandNum() : (effective + 63) / 64;
    const int32_t bandWidth = p.getHBSPbandWidth();

    std::array<uint8_t, 36> record{};
    record[0] = 'F';
    record[1] = nextSequence();
    record[2] = static_cast<uint8_t>(paper);
    record[3] = 0x40;
    // Three cases: a monochrome model sends the band width as it is, a colour page a quarter of
    // it, and a gray page on a colour model the full width, the last two rounded with a step of 8.
    putBE16(&record[4], !colourModel ? bandWidth : colourPage ? roundUp(bandWidth / 4, 8) : roundUp(bandWidth, 8));
    putBE16(&record[6], offsets.first);
    putBE16(&record[8], offsets.second);
    // The int8_t cast restores the sign of a skip held in one byte: 0xFE is read as -2, not 254.
    putBE16(&record[10], static_cast<int8_t>(p.getHBSPtopSkip()));
    putBE16(&record[12], static_cast<int8_t>(p.getHBSPleftSkip()));
    putBE16(&record[14], effective);
    putBE16(&record[16], colourModel ? p.getHBSPbandDotWidth() : roundUp(p.getHBSPbandDotWidth(), 8));
    putBE16(&record[18], bands);
    record[20] = source02(p.getPDEfeeder());
    record[21] = static_cast<uint8_t>(p.getPDEstacker() - 1);
    putBE16(&record[24], copies02(p));
    putBE16(&record[26], colourModel ? 0 : bands);
    record[28] = 0x01;
    record[29] = pageDataByte02(p, colourModel, colourPage);
    record[30] = duplexFlags02(p);
    record[31] = p.getHBSPkindOfScreen();
    putBE16(&record[32], custom.width);
    putBE16(&record[34], custom.height);
    return sendRecord(true, record);
}

// Uses the layout of doHostStartPage but leaves size, offset and band fields at zero, with fixed
// values in bytes 29 and 31. Paper, feeder, stacker, copies and duplex flags are still filled from
// the job.
int HBS02Command::doHostDummyStartPage()
{
    auto& p = params();
    std::array<uint8_t, 36> record{};
    record[0] = 'F';
    record[1] = nextSequence();
    record[2] = static_cast<uint8_t>(driverPaperToKlxPagePaper(p.getPaper()));
    record[20] = source02(p.getPDEfeeder());
    record[21] = static_cast<uint8_t>(p.getPDEstacker() - 1);
    putBE16(&record[24], copies02(p));
    record[28] = 0x01;
    record[29] = 0x20;
    record[30] = duplexFlags02(p);
    record[31] = 0x04;
    return sendRecord(true, record);
}

int HBS02Command::hostBaseSendDummyBand()
{
    return sendEmptyBandRecord(0x04);
}
