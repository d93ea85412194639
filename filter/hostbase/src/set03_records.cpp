// The record bodies of sets 03 and 04.

#include "set03_records.h"

#include <algorithm>
#include <iterator>

#include "filter/hostbase/host_base_command.h"
#include "filter/job/global_vp_params.h"
#include "record_values.h"
#include "set02_values.h"

namespace filter::hostbase {

namespace {

// Builds the job, page and blank-side records in zero-filled arrays and returns them to the
// caller; byte 1 is still 0 at that point. The page and blank records share one 36-byte layout, so
// a field moved in one has to move in the others. Building a page record can also set the plane
// number or the screen kind in the job parameters, and band records read the plane number later.
// appendEmptyBands sends its records itself and moves the shared plane and band numbers as it
// goes.
uint8_t shortEdgeBit(const filter::job::GlobalVPParams& p)
{
    return p.isDependShortEdgeFeedSupport() != 0 && p.isHBisFeedEdgeShort() != 0 ? 0x10 : 0x00;
}

int16_t convertedPaperType(HostBaseCommand& writer)
{
    auto& p = writer.params();
    return writer.conversionPaperType(p.getPaper(), p.getPDEpaperType());
}

}  // namespace

std::array<uint8_t, 16> jobRecord03(HostBaseCommand& writer, bool set04)
{
    auto& p = writer.params();
    const int16_t drawingMode = p.getPDEdrawingMode();
    const bool superLow = p.isDependSuperLowMonoPrinter() != 0;
    const bool colourModel = p.isDependColor() != 0;
    const bool panel = p.isPDEpanelPriority() != 0;
    const int16_t t = convertedPaperType(writer);
    const int mode = p.getDependPaperTypeMode();

    std::array<uint8_t, 16> record{};
    record[0] = 'B';
    record[2] = resolutionCode(drawingMode);
    // Drawing mode 3 and super-low mono models send 0 here whatever the job asks for.
    record[4] = drawingMode == 3 || superLow ? 0 : (p.isPDEuseMXT() != 0 ? 1 : 0);
    record[5] = superLow ? 0 : (p.isPDEtonerSave() != 0 ? 1 : 0);
    record[6] = mediaA(mode, t);
    record[7] = set04 ? 0 : static_cast<uint8_t>(p.getPDEdensityLevel());
    // The order matters: manual duplex sends 0 even when the job is marked two-sided, and only
    // one-sided jobs look at the paper type.
    if (p.getManualDuplexPages() != 0) {
        record[8] = 0;
    } else if (p.isPDEbothside() != 0) {
        record[8] = p.isPDEbothside();
    } else {
        // Compared with the converted type. Papers 36 to 39 become type 15, which is not listed,
        // so they send 0.
        static constexpr int16_t kLongEdge[] = {14, 16, 20, 21, 22, 24, 27, 39, 43, 44, 45, 46, 47};
        record[8] = std::find(std::begin(kLongEdge), std::end(kLongEdge), t) != std::end(kLongEdge) ? 2 : 0;
    }
    if (set04) {
        // Drawing mode 3 comes before the compression test in set 04, while set 03 does not look
        // at the drawing mode for this byte.
        record[9] = drawingMode == 3 ? 6 : p.isDependCompressPlaneREP() != 0 ? 4 : 3;
    } else {
        record[9] = !colourModel ? 0 : p.isDependCompressPlaneREP() != 0 ? 4 : 3;
    }
    record[10] = panel ? 0xFF : p.isPDEpaperSizeFree();
    record[11] = set04 || panel ? 0xFF : p.isPDEautoContinue();
    // The version is asked for only when it is sent; a mono model in set 03 gets 0.
    putBE16(&record[12], set04 || colourModel ? writer.colourDataVersionForRecords() : 0);
    record[14] = colourModeByte(p);
    record[15] = mediaB(mode, t, set04);
    return record;
}

std::array<uint8_t, 36> pageRecord03(HostBaseCommand& writer, const PageHeight& height, bool colourForm, bool set04)
{
    auto& p = writer.params();
    const bool colourPage = p.iscurPageColor() != 0;
    if (!colourForm) {
        // sendBandRecord copies this number into its byte 3, so it has to be set before the page's
        // bands are sent.
        p.setHBSBplaneNum(4);
    }
    const int16_t paper = writer.driverPaperToKlxPagePaper(p.getPaper());
    long bindX = 0, bindY = 0;
    writer.getDuplexBindWidth(&bindX, &bindY);
    const Offsets03 offsets = offsets03(p, bindX, bindY);
    FeedSize custom = customSize03(p, paper);
    // A length of 0 stays 0, so the dummy bands cannot create a size by themselves. Otherwise each
    // adds 6: a length of 297 with 2 dummy bands gives 309.
    if (custom.along != 0) {
        custom.along += 6 * height.dummyBands;
    }
    const int32_t effective = p.getHBSPeffectiveLineOfPage();
    // Colour pages of the colour form use the stored total. Other pages count 64-line bands
    // rounded up, so 6500 lines give 102.
    const int32_t bands = colourForm && colourPage ? p.getHBSPallBandNum() : (effective + 63) / 64;
    const int32_t bandWidth = p.getHBSPbandWidth();
    const int16_t drawingMode = p.getPDEdrawingMode();

    std::array<uint8_t, 36> record{};
    record[0] = 'F';
    record[2] = static_cast<uint8_t>(paper);
    record[3] = 0x40;
    if (!colourForm) {
        putBE16(&record[4], bandWidth);
    } else if (colourPage) {
        // A quarter of the width, then rounded up to a multiple of 8: 5000 gives 1250 and goes out
        // as 1256.
        putBE16(&record[4], roundUp(bandWidth / 4, 8));
    } else {
        putBE16(&record[4], roundUp(bandWidth * (p.getPDEprintModeMono() == 3 ? 2 : 1), 8));
    }
    putBE16(&record[6], offsets.first);
    putBE16(&record[8], offsets.second);
    // The cast reads the skip as a signed byte, so 0xFE counts as -2 and not 254.
    putBE16(&record[10], static_cast<int8_t>(p.getHBSPtopSkip()));
    putBE16(&record[12], static_cast<int8_t>(p.getHBSPleftSkip()));
    putBE16(&record[14], height.lines);
    putBE16(&record[16],
            colourForm ? p.getHBSPbandDotWidth() : roundUp(p.getHBSPbandDotWidth() * (drawingMode == 3 ? 2 : 1), 8));
    // A colour page counts five records for each dummy band, matching planes 0 to 4 in
    // appendEmptyBands. A total of 100 with 2 dummy bands gives 110.
    putBE16(&record[18], bands + height.dummyBands * (colourPage ? 5 : 1));
    record[20] = source03(p, paper, set04);
    // The stacker number goes out counted from 0; a setting of 0 would wrap to 0xFF.
    record[21] = static_cast<uint8_t>(p.getPDEstacker() - 1);
    record[22] = static_cast<uint8_t>(writer.getPrintDirection());
    putBE16(&record[24], copies02(p));
    putBE16(&record[26], colourForm ? 0 : bands);
    record[28] = 0x01;
    // Has to come before byte 31, because the call can set the screen kind that is read there.
    record[29] = pageDataByte02(p, colourForm, colourPage);
    // The duplex flags use bits 0 and 1 and the feed edge bit 4, so they combine without overlap:
    // a back side fed by the short edge gives 0x12.
    record[30] = static_cast<uint8_t>(duplexFlags02(p) | shortEdgeBit(p));
    record[31] = (p.getDependExceptionalOperationMode() & 1) != 0 ? 0x03 : p.getHBSPkindOfScreen();
    putBE16(&record[32], custom.across);
    putBE16(&record[34], custom.along);
    return record;
}

std::array<uint8_t, 36> pageRecord04(HostBaseCommand& writer, const PageHeight& height)
{
    auto& p = writer.params();
    const bool colourPage = p.iscurPageColor() != 0;
    const int16_t paper = writer.driverPaperToKlxPagePaper(p.getPaper());
    long bindX = 0, bindY = 0;
    writer.getDuplexBindWidth(&bindX, &bindY);
    const Offsets03 offsets = offsets03(p, bindX, bindY);
    FeedSize custom = customSize04(p, paper);
    if (custom.along != 0) {
        custom.along += 6 * height.dummyBands;
    }
    // Clears the kind before byte 31 reads it; a colour page keeps the kind already stored.
    if (!colourPage) {
        p.setHBSPkindOfScreen(0);
    }

    std::array<uint8_t, 36> record{};
    record[0] = 'H';
    record[2] = static_cast<uint8_t>(paper);
    record[3] = 0x40;
    // The width is divided by 4 for mono pages too, unlike in pageRecord03.
    putBE16(&record[4], roundUp(p.getHBSPbandWidth() / 4, 8));
    putBE16(&record[6], offsets.first);
    putBE16(&record[8], offsets.second);
    putBE16(&record[10], static_cast<int8_t>(p.getHBSPtopSkip()));
    putBE16(&record[12], static_cast<int8_t>(p.getHBSPleftSkip()));
    putBE16(&record[14], height.lines);
    putBE16(&record[16], p.getHBSPbandDotWidth());
    // Takes the stored band total for mono and colour pages alike; only the weight of the dummy
    // bands differs.
    putBE16(&record[18], p.getHBSPallBandNum() + height.dummyBands * (colourPage ? 5 : 1));
    record[20] = source03(p, paper, true);
    record[21] = static_cast<uint8_t>(p.getPDEstacker() - 1);
    record[22] = static_cast<uint8_t>(writer.getPrintDirection());
    putBE16(&record[24], copies02(p));
    record[28] = 0x01;
    record[29] = p.getHBSPpageDataMode();
    record[30] = static_cast<uint8_t>(duplexFlags02(p) | shortEdgeBit(p));
    record[31] = p.getHBSPkindOfScreen();
    putBE16(&record[32], custom.across);
    putBE16(&record[34], custom.along);
    return record;
}

std::array<uint8_t, 36> blankRecord03(HostBaseCommand& writer, bool set04)
{
    auto& p = writer.params();
    const int16_t paper = writer.driverPaperToKlxPagePaper(p.getPaper());
    const FeedSize size = blankSize03(p, paper);
    std::array<uint8_t, 36> record{};
    record[0] = set04 ? 'H' : 'F';
    record[2] = static_cast<uint8_t>(paper);
    record[20] = source03(p, paper, set04);
    record[21] = static_cast<uint8_t>(p.getPDEstacker() - 1);
    putBE16(&record[24], copies02(p));
    record[28] = 0x01;
    // Together with the 0x04 in byte 31, this equals what pageDataByte02 gives a mono page of the
    // colour form with transmission mode 0 and 8 bits, but the job's screen kind is left alone.
    record[29] = 0x20;
    // On a two-sided job bit 0 is set without asking isHBisDummyPage, since this record always
    // describes a blank side.
    const uint8_t sides = p.isPDEbothside() == 0 ? 0x00 : p.isHBisBackSide() != 0 ? 0x03 : 0x01;
    record[30] = static_cast<uint8_t>(sides | shortEdgeBit(p));
    record[31] = 0x04;
    putBE16(&record[32], size.across);
    putBE16(&record[34], size.along);
    return record;
}

void appendEmptyBands(HostBaseCommand& writer, int16_t count)
{
    if (count <= 0) {
        return;
    }
    auto& p = writer.params();
    // Colour pages get planes 0 to 4 for each band, mono pages plane 4 alone.
    const int firstPlane = p.iscurPageColor() != 0 ? 0 : 4;
    // Steps past the stored number first. From 10 with a count of 2, the bands go out as 11 and 12
    // and 13 is left behind.
    p.setHBSBbandNum(static_cast<short>(p.getHBSBbandNum() + 1));
    for (int16_t band = 0; band < count; ++band) {
        for (int plane = firstPlane; plane <= 4; ++plane) {
            // hostBaseSendDummyBand takes no plane argument and reads it from the parameters, so
            // it has to be stored before each call.
            p.setHBSBplaneNum(static_cast<unsigned char>(plane));
            // Sent whatever the writes return; the end of page's result counts.
            static_cast<void>(writer.hostBaseSendDummyBand());
        }
        // Advanced only after the last plane, so that all planes of a band carry the same number.
        p.setHBSBbandNum(static_cast<short>(p.getHBSBbandNum() + 1));
    }
}

}  // namespace filter::hostbase
