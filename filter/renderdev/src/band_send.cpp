// Sending bands through the job's host-based writer: one plane, empty
// bands for skipped band numbers, and the colour conversion into planes.

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "band_globals.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/page_command.h"
#include "filter/renderdev/band_output.h"

namespace filter::renderdev {
namespace {

// Sends bands, filled or empty, through the installed globals' host-based writer, and converts
// RGBX rows into CMYK planes with the job's colour-matching entries. The functions that send or
// convert fetch the globals first and return an error code when these, the writer or the job
// parameters are absent. A send stores plane, band number and size in the shared job parameters
// before calling the writer, and a failing result is kept in the globals. Empty bands take their
// number from the current band counter, which VoraDummySendBand advances.
CMControl* handle(const filter::job::GlobalVPParams& p, short n)
{
    return static_cast<CMControl*>(p.getDCMParamCMControlPtr(n));
}

// Sends the planes of an empty band; 0 or the first failing send's result.
int32_t sendEmpty(HBBandGlobals& g, std::initializer_list<uint8_t> planes)
{
    filter::job::GlobalVPParams& p = *g.params;
    p.setHBrasterByteTablePtr(nullptr);
    p.setHBrasterByteTableSize(0);
    p.setHBSBdataSize(0);
    // The number comes from the running counter, so the counter must stay put until all planes of
    // this band have gone out.
    p.setHBSBbandNum(static_cast<short>(p.getHBcurrentBandNum()));
    for (const uint8_t plane : planes) {
        p.setHBSBplaneNum(plane);
        const int result = g.pcmd->hostBaseSendBand(nullptr, static_cast<short>(p.getHBSBdataMode()), 0);
        // The first failure ends the loop: if plane 1 of 0 to 4 fails, planes 2, 3 and 4 are not
        // sent.
        if (result != 0) {
            g.errStatus = result;
            g.isSendErr = true;
            return result;
        }
    }
    return 0;
}

}  // namespace

// Takes the band number from the caller and leaves the running counter alone. The writer's own
// code survives only in errStatus; the caller gets kBandSendFailed.
int32_t VoraSendBand(uint16_t kind, int16_t band, uint8_t* data, int32_t size, uint8_t plane)
{
    (void)kind;
    HBBandGlobals* g = currentBandGlobals();
    if (g == nullptr || g->pcmd == nullptr || g->params == nullptr) {
        return kBandSendFailed;
    }
    filter::job::GlobalVPParams& p = *g->params;
    p.setHBSBplaneNum(plane);
    p.setHBSBbandNum(band);
    p.setHBSBdataSize(size);
    const int result =
        g->pcmd->hostBaseSendBand(reinterpret_cast<char*>(data), static_cast<short>(p.getHBSBdataMode()), size);
    if (result == 0) {
        return 0;
    }
    g->errStatus = result;
    g->isSendErr = true;
    return kBandSendFailed;
}

int32_t VoraDummySendBand()
{
    HBBandGlobals* g = currentBandGlobals();
    if (g == nullptr || g->pcmd == nullptr || g->params == nullptr) {
        return kBandSendFailed;
    }
    filter::job::GlobalVPParams& p = *g->params;
    const bool colour = p.iscurPageColor() != 0;
    int32_t result = 0;
    // When this is nonzero, a page without colour sends planes 0 and 4 instead of 4 alone, and a
    // colour page in drawing mode 3 sends plane 0 alone.
    if (p.isDependKLXPAGES04() != 0) {
        if (colour && p.getPDEdrawingMode() == 3) {
            result = sendEmpty(*g, {0});
        } else if (colour) {
            result = sendEmpty(*g, {0, 1, 2, 3, 4});
        } else {
            result = sendEmpty(*g, {0, 4});
        }
    } else {
        result = colour ? sendEmpty(*g, {0, 1, 2, 3, 4}) : sendEmpty(*g, {4});
    }
    // The counter moves on even after a failed send, so the next skipped band gets its own number.
    p.setHBcurrentBandNum(static_cast<short>(p.getHBcurrentBandNum() + 1));
    return result == 0 ? 0 : kBandSendFailed;
}

// Sends one plane of the current band and does not advance the counter, so it can be called once
// per plane.
int32_t VoraDummyColorSendBand(uint8_t plane)
{
    HBBandGlobals* g = currentBandGlobals();
    if (g == nullptr || g->pcmd == nullptr || g->params == nullptr) {
        return kBandSendFailed;
    }
    return sendEmpty(*g, {plane}) == 0 ? 0 : kBandSendFailed;
}

// Clears the run marks in place, leaving plain pixels. rowWords is both the row's width and its
// stride.
void unmarkRuns(uint32_t* pixels, int32_t rowWords, int32_t lines)
{
    constexpr uint32_t kMarkBits = 0x3Eu << 24;
    constexpr uint32_t kLongRun = 0x10u << 24;
    constexpr uint32_t kShortCount = 0x06u << 24;
    constexpr uint32_t kWhiteLine = 0x20u << 24;
    if (pixels == nullptr || rowWords <= 0 || lines <= 0) {
        return;
    }
    const auto width = static_cast<size_t>(rowWords);
    for (int32_t line = 0; line < lines; ++line) {
        uint32_t* row = pixels + static_cast<size_t>(line) * width;
        // A white line carries its mark on its first pixel alone.
        if ((row[0] & kWhiteLine) != 0) {
            row[0] &= ~kMarkBits;
            continue;
        }
        for (size_t j = 0; j < width;) {
            const uint32_t word = row[j];
            // A short run keeps its length in bits 25 and 26: 0x04112233 gives 2, so the pixel
            // becomes 0x00112233 and the walk skips one pixel.
            size_t run = ((word & kShortCount) >> 25);
            if ((word & kLongRun) != 0) {
                // A long run keeps its length in the next word, which must get its colour back.
                // With 0x10112233 followed by 5, both words become 0x00112233 and the walk goes on
                // five pixels later.
                run = j + 1 < width ? row[j + 1] : 1;
                if (j + 1 < width) {
                    row[j + 1] = word & ~kMarkBits;
                }
            }
            row[j] = word & ~kMarkBits;
            // The lower bound makes a zero count advance by one, or the loop would never end; the
            // upper bound stops a long count at the row's end.
            j += std::clamp<size_t>(run, 1, width - j);
        }
    }
}

bool convertsRunCoded(const CMProcTable& cm, uint16_t kind, short* handleNumber)
{
    short n = 0;
    switch (kind) {
    case vora::kVoraKindBitmapBand:
        n = 2;
        break;
    case vora::kVoraKindFillBand:
        n = 1;
        break;
    case vora::kVoraKindImageBand:
        n = 0;
        break;
    case vora::kVoraKindLineBand:
        n = 3;
        break;
    default:
        return false;
    }
    // Stored before the table is checked, so a false result can still have set the number; for
    // other kinds it is untouched.
    if (handleNumber != nullptr) {
        *handleNumber = n;
    }
    // The shipped module has no run-coded transform: those bands go the
    // block transform's way, which every module gives.
    return cm.CMinteporatRGBXtoCMYKX_C___ != nullptr;
}

int32_t VoraCMRGBtoCMYK(int32_t width, int32_t lines, const uint32_t* source, uint8_t** planes, int32_t* flags,
                        uint16_t kind)
{
    HBBandGlobals* g = currentBandGlobals();
    if (g == nullptr || g->pcmd == nullptr || g->params == nullptr) {
        return kCMEntryMissing;
    }
    const filter::job::GlobalVPParams& p = *g->params;
    const CMProcTable& cm = g->pcmd->cmProcTable();
    // Rounds an odd width up, 101 to 102, for the run-coded and pseudo-gray entries; the block
    // transform gets the width as given.
    const int32_t even = width + (width & 1);
    short n = 0;
    if (convertsRunCoded(cm, kind, &n)) {
        return cm.CMinteporatRGBXtoCMYKX_C___(handle(p, n), lines, even, source, planes, flags);
    }
    if (kind == vora::kVoraKindPseudoGrayBand) {
        if (cm.CMinteporatRGBXtoCMYKX_PSEUDO___ == nullptr) {
            return kCMEntryMissing;
        }
        return cm.CMinteporatRGBXtoCMYKX_PSEUDO___(lines, even, reinterpret_cast<const uint8_t*>(source), planes,
                                                   p.getDCMLookUpAttribute(3) & 1, flags);
    }
    if (cm.CMBlockTransformRGBXtoCMYKX64___ == nullptr) {
        return kCMEntryMissing;
    }
    // The fourth handle is passed only when isDependKLXPAGES04 is nonzero; otherwise the transform
    // gets null in its place.
    return cm.CMBlockTransformRGBXtoCMYKX64___(handle(p, 0), handle(p, 1), handle(p, 2),
                                               p.isDependKLXPAGES04() != 0 ? handle(p, 3) : nullptr, lines, width,
                                               source, planes, flags);
}

}  // namespace filter::renderdev
