// The host-based output callbacks: each band of the rendering library is
// cleared into the plane buffers, converted, coded plane by plane and sent
// through the job's host-based writer.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "band_globals.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/host_band_coders.h"
#include "filter/pagelang/page_command.h"
#include "filter/renderdev/band_output.h"
#include "platform/core/errors.h"

namespace filter::renderdev {
namespace {

using filter::job::GlobalVPParams;

// Positions 0 to 4 of a colour band take these plane buffers.
constexpr int transFormOrder[kPlaneCount] = {4, 2, 1, 0, 3};
constexpr int32_t kQuantThreshold = 0x400000;
constexpr int16_t kLuminosityQuantised = 25;
constexpr int16_t kPrintModeBitmap = 4;
constexpr int16_t kDrawingModeLow = 1;
constexpr int16_t kDrawingModeFine = 3;
// Starting value for the run marking in hb2S04Planes, kept when the colour module has no
// CMGetAttributeX___ entry.
constexpr uint8_t kContinuityAttribute = 130;
// 32760 is 8 x 4095, so capping a width already rounded by roundUp8 keeps it a multiple of 8.
constexpr int32_t kLineWidthLimit = 32760;
constexpr uint8_t kDataModeRaw = 0;
constexpr uint8_t kDataModeCoded = 1;
// The flag value that the HB2 paths take as an empty plane; VoraImgDataOutHB accepts any non-zero
// flag instead.
constexpr int32_t kEmptyPlaneFlag = -1;

size_t roundUp8(size_t n)
{
    // Adding 7 and clearing the low three bits takes 13 to 20 and then to 16, while 16 stays 16.
    return (n + 7) & ~size_t{7};
}

CMControl* handle(const GlobalVPParams& p, short n)
{
    return static_cast<CMControl*>(p.getDCMParamCMControlPtr(n));
}

// Advances the current band number when the callback ends.
class BandAdvance {
public:
    explicit BandAdvance(GlobalVPParams& p) : p_(p) {}
    // Runs on every return after construction, so a callback with many exits advances the number
    // exactly once. The exits inside enter() come before this object exists, which is why that
    // function advances by hand where it has to.
    ~BandAdvance() { p_.setHBcurrentBandNum(static_cast<short>(p_.getHBcurrentBandNum() + 1)); }
    // A copy would advance the number a second time.
    BandAdvance(const BandAdvance&) = delete;
    BandAdvance& operator=(const BandAdvance&) = delete;

private:
    GlobalVPParams& p_;
};

// The common entry: false when the callback ends here with *result.
bool enter(HBBandGlobals* g, uint16_t band, uint32_t* result)
{
    *result = 0;
    // Without the parameters there is no band number to advance, so this exit leaves all state as
    // it is.
    if (g == nullptr || g->pcmd == nullptr || g->params == nullptr) {
        *result = vora::kVoraCallbackFailure;
        return false;
    }
    // After an error the remaining bands are swallowed: the result stays 0 and the band number
    // stands still.
    if (g->isSendErr) {
        return false;
    }
    GlobalVPParams& p = *g->params;
    if (p.isCancelJob() != 0) {
        p.setHBcurrentBandNum(static_cast<short>(p.getHBcurrentBandNum() + 1));
        return false;
    }
    // Only bands ahead are filled: a band number behind the current one
    // would otherwise loop through the whole 16-bit range.
    while (p.getHBcurrentBandNum() < band) {
        // The loop has no step of its own on success, so it depends on VoraDummySendBand to move
        // the number on. With the current number at 3 and band 5 arriving, bands 3 and 4 have to
        // be filled before the loop ends.
        if (VoraDummySendBand() != 0) {
            p.setHBcurrentBandNum(static_cast<short>(p.getHBcurrentBandNum() + 1));
            *result = vora::kVoraCallbackFailure;
            return false;
        }
    }
    return true;
}

// A band the page's buffers cannot hold ends band output for the job.
uint32_t refuse(HBBandGlobals& g, int32_t code)
{
    // The error is sticky: enter() sees isSendErr and ends later callbacks before they touch a
    // buffer, while errCode keeps the reason.
    g.errCode = code;
    g.isSendErr = true;
    return vora::kVoraCallbackFailure;
}

uint32_t outcome(const HBBandGlobals& g)
{
    // The plane loops stop without handing back a status, so a failed send is reported here only
    // if isSendErr has been set.
    return g.isSendErr ? vora::kVoraCallbackFailure : 0;
}

// A size of 0 passes for any plane, and planeGroupBytes gives 0 for a width beyond its limit, so
// callers test for 0 themselves before relying on this answer.
bool planesHold(const HBBandGlobals& g, int count, size_t bytes)
{
    for (int i = 0; i < count; ++i) {
        if (g.planes[i].size() < bytes) {
            return false;
        }
    }
    return true;
}

// The bytes the colour module reads of a colour page's band of the even
// width: one byte a dot in rows padded to 8 for a pseudo-gray band, one
// word a dot otherwise.
uint64_t colourBandBytes(uint16_t kind, int32_t even)
{
    // For even = 10 a padded row takes 16 bytes, against 40 in the word form below.
    if (kind == vora::kVoraKindPseudoGrayBand) {
        return planeGroupBytes(static_cast<uint64_t>(even));
    }
    // The 64-bit first factor keeps the product from wrapping before it is compared with the
    // band's length.
    return uint64_t{4} * static_cast<uint64_t>(even) * kBandLines;
}

// Picks the coder family used by PlaneSender::send. VoraImgDataOutHB chooses by model, while the
// HB2 paths that build a sender pass REP.
enum class Coding { Plain, REP };

// One page's plane sending: the coded output, its tables and the choices.
struct PlaneSender {
    // The pointers are borrowed: the buffers belong to the calling function or to the page's
    // record and must outlive the sender. The output and both tables are reused for each plane, so
    // the results of one plane are gone once the next is coded.
    HBBandGlobals& g;
    HostBaseBandCoders& coders;
    uint16_t kind;
    int16_t band;
    size_t lineBytes;  // plane line width, a multiple of 8
    uint8_t* out;
    size_t capacity;
    uint8_t* lineTable;
    uint8_t* byteSizeTable;
    Coding coding;

    // Codes and sends the plane buffer at a position; false to stop.
    bool send(uint8_t position, int buffer)
    {
        GlobalVPParams& p = *g.params;
        uint8_t* plane = g.planes[buffer].data();
        // Decided by the buffer and not by the position: a mono band goes out at position 4 from
        // buffer 0, so it takes the cmyk limit and skips the multi-bit packing below.
        const bool xPlane = buffer == 4;
        const int32_t limit = xPlane ? p.getHBxPlaneCompressLimit() : p.getHBcmykPlaneCompressLimit();
        const bool reverse = p.isHBisReverseTransfer() != 0;
        const auto w = static_cast<int32_t>(lineBytes);
        const int16_t nbit = p.getHBNbitCompress();
        int32_t size = 0;
        if (coding == Coding::Plain) {
            size = reverse ? coders.CompressPlaneRev(plane, w, kBandLines, out, capacity, lineTable, byteSizeTable,
                                                     nbit, limit, xPlane)
                           : coders.CompressPlane(plane, w, kBandLines, out, capacity, lineTable, byteSizeTable, nbit,
                                                  limit, xPlane);
        } else {
            size = reverse ? coders.CompressPlaneREPRev(plane, w, kBandLines, out, capacity, lineTable, byteSizeTable,
                                                        nbit, limit, xPlane)
                           : coders.CompressPlaneREP(plane, w, kBandLines, out, capacity, lineTable, byteSizeTable,
                                                     nbit, limit, xPlane);
        }
        int32_t sent = 0;
        // A negative size means there is no coded form to send. The fallback then is raw mode:
        // buffer 4 is first tried with the multi-bit packing, and if that is negative too, or for
        // another buffer, the plane itself is sent.
        if (size >= 0) {
            p.setHBSBdataMode(kDataModeCoded);
            sent = VoraSendBand(kind, band, out, size, position);
        } else {
            p.setHBSBdataMode(kDataModeRaw);
            int32_t packed = -1;
            if (xPlane) {
                packed = reverse ? coders.CompressXMbitRev(plane, w, kBandLines, out, capacity, byteSizeTable, 1)
                                 : coders.CompressXMbit(plane, w, kBandLines, out, capacity, byteSizeTable, 1);
            }
            // The untouched plane goes out at its full size, line width times kBandLines, since
            // there is no coded length to use.
            sent = packed >= 0 ? VoraSendBand(kind, band, out, packed, position)
                               : VoraSendBand(kind, band, plane, w * kBandLines, position);
        }
        return sent != kBandSendFailed;
    }

    bool sendEmpty(uint8_t position)
    {
        const bool ok = VoraDummyColorSendBand(position) == 0;
        // Set again after the dummy send, so the planes that follow find this band's table
        // whatever that call left in the parameters.
        g.params->setHBrasterByteTablePtr(reinterpret_cast<char*>(byteSizeTable));
        g.params->setHBrasterByteTableSize(kByteSizeTableBytes);
        return ok;
    }
};

HostBaseBandCoders* codersOf(HBBandGlobals& g)
{
    // Gives null when the page command does not implement the band coders; both callbacks refuse
    // the band in that case.
    return dynamic_cast<HostBaseBandCoders*>(g.pcmd);
}

// Positions 0 to 4 of a colour band, or position 4 with buffer 0.
template <typename Empty>
void sendPlanes(PlaneSender& s, bool colour, Empty isEmpty)
{
    GlobalVPParams& p = *s.g.params;
    // A mono band has one plane, so isEmpty is not asked.
    if (!colour) {
        if (p.isCancelJob() == 0) {
            s.send(4, 0);
        }
        return;
    }
    // Positions 0, 1, 2, 3 and 4 send buffers 4, 2, 1, 0 and 3. A cancelled job or a failed send
    // ends the loop, and planes already sent stay sent.
    for (uint8_t position = 0; position < kPlaneCount; ++position) {
        if (p.isCancelJob() != 0) {
            return;
        }
        const bool ok = isEmpty(position) ? s.sendEmpty(position) : s.send(position, transFormOrder[position]);
        if (!ok) {
            return;
        }
    }
}

}  // namespace

// Takes one band through five steps: enter() settles the early exits and fills skipped bands, the
// sizes are checked, the plane buffers are cleared, the data is copied or colour converted into
// them, and sendPlanes codes and sends them. Its work buffers are local to the call, whereas
// VoraImgDataOutHB2 uses the page's DataOutParam record.
uint32_t VoraImgDataOutHB(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t userValue,
                          vora::Rect* bandRect, vora::Rect* drawnRect)
{
    (void)userValue;
    (void)drawnRect;
    HBBandGlobals* g = currentBandGlobals();
    uint32_t early = 0;
    if (!enter(g, band, &early)) {
        return early;
    }
    GlobalVPParams& p = *g->params;
    BandAdvance advance(p);
    HostBaseBandCoders* coders = codersOf(*g);
    if (bandRect == nullptr || data == nullptr || coders == nullptr) {
        return refuse(*g, platform::core::kParamErr);
    }
    const bool colour = p.iscurPageColor() != 0;
    // The rectangle includes its right edge: left 0 and right 99 give 100 dots. A reversed
    // rectangle gives zero or less and is refused through bandBytes.
    const int32_t width = bandRect->right - bandRect->left + 1;
    const uint32_t bandWidth = static_cast<uint32_t>(std::max(p.getHBSPbandWidth(), 0));
    // The page's band may be wider than this one, so the clear uses the page width and the size
    // check takes the larger of the two.
    const size_t clearBytes = planeGroupBytes(colour ? bandWidth / 4 : bandWidth);
    const size_t bandBytes = width > 0 ? planeGroupBytes(static_cast<uint32_t>(width)) : 0;
    // Sizes come from the library and the page: the band must fit the
    // page's plane buffers and the data handed over.
    if (bandBytes == 0 || !planesHold(*g, colour ? kPlaneCount : 1, std::max(clearBytes, bandBytes))) {
        return refuse(*g, platform::core::kParamErr);
    }
    if (colour) {
        for (auto& plane : g->planes) {
            std::fill_n(plane.begin(), clearBytes, 0);
        }
    } else {
        // Mono planes start as 0xFF and colour planes as 0, so bytes that this band does not cover
        // hold the cleared value and not an earlier band's data.
        std::fill_n(g->planes[0].begin(), clearBytes, 0xFF);
    }
    int32_t flags[4] = {};
    if (!colour) {
        if (length < bandBytes) {
            return refuse(*g, platform::core::kParamErr);
        }
        uint8_t* plane = g->planes[0].data();
        // The REP coders get the bytes as they come; the plain ones get them inverted, so 0xF0
        // becomes 0x0F.
        if (p.isDependCompressPlaneREP() != 0) {
            std::memcpy(plane, data, bandBytes);
        } else {
            std::transform(data, data + bandBytes, plane, [](uint8_t b) { return static_cast<uint8_t>(~b); });
        }
    } else if (p.getCurrentPrintMode() == kPrintModeBitmap) {
        // Every colour model's bitmap bands are converted here: a model on
        // the common module would otherwise print its colour pages blank.
        if (length / 4 / kBandLines < static_cast<uint32_t>(width)) {
            return refuse(*g, platform::core::kParamErr);
        }
        auto* pixels = reinterpret_cast<uint32_t*>(data);
        if (g->runsMarked) {
            // The row length comes from the data length and not from width, because the library's
            // rows may be longer than the band rectangle.
            unmarkRuns(pixels, static_cast<int32_t>(length / 4 / kBandLines), kBandLines);
        }
        uint8_t* planes[kPlaneCount];
        for (int i = 0; i < kPlaneCount; ++i) {
            planes[i] = g->planes[i].data();
        }
        const CMProcTable& cm = g->pcmd->cmProcTable();
        // Stays at this value if no conversion entry is found below, so a missing entry ends band
        // output just as a failed conversion does.
        int32_t result = kCMEntryMissing;
        const bool laterGeneration = p.isDependKLXPAGES03() != 0 || p.isDependKLXPAGES04() != 0;
        if (laterGeneration && p.isDependUseDependCMM() != 0 && p.getPDEluminosityConv() == kLuminosityQuantised) {
            // Both quantisers work on the band's own pixels, so they have to run before the
            // conversion reads them.
            if (p.getPDEdrawingMode() == kDrawingModeLow) {
                PageCommand::Quant2x2_XRGB(width, kBandLines, pixels, kQuantThreshold);
            } else {
                PageCommand::Quant4x4_XRGB(width, kBandLines, pixels, kQuantThreshold);
            }
            if (cm.CMinteporatXRGBtoCMYKX___ != nullptr) {
                result = cm.CMinteporatXRGBtoCMYKX___(handle(p, 0), kBandLines, width, pixels, planes, flags);
            }
        } else if (cm.CMBlockTransformRGBXtoCMYKX64___ != nullptr) {
            // Reached only when the quantised case above does not apply. If that case applies but
            // its entry is null, this one is not tried and result stays kCMEntryMissing.
            result = cm.CMBlockTransformRGBXtoCMYKX64___(handle(p, 0), handle(p, 1), handle(p, 2), nullptr, kBandLines,
                                                         width, pixels, planes, flags);
        }
        if (result != 0) {
            // The band is dropped and band output ends for the job.
            g->errCode = result;
            g->isSendErr = true;
            return 0;
        }
    } else {
        // Library bands of a colour page come here only with type flags
        // that do not end in 0xFF; this callback colours none of them.
        return refuse(*g, kBandNotColouredErr);
    }
    std::vector<uint8_t> out;
    std::vector<uint8_t> lineTable;
    std::vector<uint8_t> byteSizeTable;
    try {
        // The extra 32 bytes lie beyond the capacity told to the coders, which is bandBytes.
        out.assign(bandBytes + 32, 0);
        lineTable.assign(bandBytes / 32 + 32, 0);
        byteSizeTable.assign(kByteSizeTableBytes, 0);
    } catch (const std::bad_alloc&) {
        return refuse(*g, kBandAllocationErr);
    }
    // These point into a local vector, so they must be cleared again before the function returns;
    // there is no exit between here and that reset.
    p.setHBrasterByteTablePtr(reinterpret_cast<char*>(byteSizeTable.data()));
    p.setHBrasterByteTableSize(kByteSizeTableBytes);
    // In any other transmission mode the band is converted but no plane is sent from here.
    if (p.getHBtransmissionMode() == 0) {
        const bool rep = p.isDependCompressPlaneREP() != 0;
        PlaneSender sender{*g,
                           *coders,
                           kind,
                           static_cast<int16_t>(band),
                           bandBytes / kBandLines,
                           out.data(),
                           bandBytes,
                           lineTable.data(),
                           byteSizeTable.data(),
                           rep ? Coding::REP : Coding::Plain};
        // Flags are honoured only for colour bands with REP coding on the two later model
        // generations; elsewhere each plane is coded even if its flag is set.
        const bool emptyRule = rep && colour && (p.isDependKLXPAGES03() != 0 || p.isDependKLXPAGES04() != 0);
        sendPlanes(sender, colour,
                   [&](uint8_t position) { return emptyRule && position != 0 && flags[position - 1] != 0; });
    }
    // Must come before byteSizeTable is destroyed, or the parameters would keep a dangling
    // pointer.
    p.setHBrasterByteTablePtr(nullptr);
    p.setHBrasterByteTableSize(0);
    return outcome(*g);
}

namespace {

// Models other than S04: planes through the record with REP coding.
uint32_t hb2Planes(HBBandGlobals& g, HostBaseBandCoders& coders, uint16_t kind, uint16_t band, uint8_t* data,
                   uint32_t length, bool colour)
{
    GlobalVPParams& p = *g.params;
    // Bytes in a line: a colour line has four to a pixel, so W = 4800 means 1200 pixels, while a
    // mono line has 4800 dots.
    const uint32_t W = p.getHBbandByte();
    const uint32_t pixels = colour ? W / 4 : W;
    const size_t bytes = planeGroupBytes(pixels);
    // An odd count gains one: 101 becomes 102, and 102 stays.
    const int32_t even = static_cast<int32_t>(pixels + (pixels & 1));
    DataOutParam* record = g.mDataOutParam_p.get();
    // The colour module reads rows of the even width: the band must hold
    // them, as the buffers must hold the planes.
    const uint64_t needed = colour ? colourBandBytes(kind, even) : uint64_t{W} * kBandLines;
    if (record == nullptr || bytes == 0 || length < needed || record->data.size() < bytes ||
        !planesHold(g, colour ? kPlaneCount : 1, bytes)) {
        return refuse(g, platform::core::kParamErr);
    }
    // Zero means not empty, so a plane whose flag the conversion leaves alone is still coded and
    // sent.
    int32_t flags[4] = {};
    if (colour) {
        for (auto& plane : g.planes) {
            std::fill_n(plane.begin(), bytes, 0);
        }
        uint8_t* planes[kPlaneCount];
        for (int i = 0; i < kPlaneCount; ++i) {
            planes[i] = g.planes[i].data();
        }
        // Only the run-coded transform reads the library's run marks; any
        // other would take a long run's count for its second pixel.
        if (g.runsMarked && kind != vora::kVoraKindPseudoGrayBand && !convertsRunCoded(g.pcmd->cmProcTable(), kind)) {
            unmarkRuns(reinterpret_cast<uint32_t*>(data), even, kBandLines);
        }
        // Gets the true pixel count; the even width matters for the length check and for removing
        // the marks.
        const int32_t result = VoraCMRGBtoCMYK(static_cast<int32_t>(pixels), kBandLines,
                                               reinterpret_cast<const uint32_t*>(data), planes, flags, kind);
        // The band is dropped with a result of 0, and isSendErr makes enter() skip the bands that
        // follow.
        if (result != 0) {
            g.errCode = result;
            g.isSendErr = true;
            return 0;
        }
    } else {
        std::fill_n(g.planes[0].begin(), bytes, 0xFF);
        // Fits the plane because the checks above hold W x kBandLines within length, and bytes is
        // the same product with W rounded up.
        std::memcpy(g.planes[0].data(), data, size_t{W} * kBandLines);
    }
    // This table lives in the page's record and outlasts the call, so the pointer is not reset at
    // the end as it is in VoraImgDataOutHB.
    p.setHBrasterByteTablePtr(reinterpret_cast<char*>(record->byteSizeTable.data()));
    p.setHBrasterByteTableSize(kByteSizeTableBytes);
    PlaneSender sender{g,
                       coders,
                       kind,
                       static_cast<int16_t>(band),
                       bytes / kBandLines,
                       record->data.data(),
                       bytes,
                       record->lineTable.data(),
                       record->byteSizeTable.data(),
                       Coding::REP};
    // Position 0 has no flag and is always coded; flags[0] to flags[3] belong to positions 1 to 4.
    sendPlanes(sender, colour,
               [&](uint8_t position) { return position != 0 && flags[position - 1] == kEmptyPlaneFlag; });
    return outcome(g);
}

// S04 models outside drawing mode 3.
uint32_t hb2S04Planes(HBBandGlobals& g, HostBaseBandCoders& coders, uint16_t kind, uint16_t band, uint8_t* data,
                      uint32_t length, bool colour, vora::Rect* bandRect, vora::Rect* drawnRect)
{
    GlobalVPParams& p = *g.params;
    const uint32_t W = p.getHBbandByte();
    // Divided by 4 for mono as well, since S04 bands arrive as four bytes a pixel either way.
    const uint32_t pixels = W / 4;
    const size_t bytes = planeGroupBytes(pixels);
    DataOutParam* record = g.mDataOutParam_p.get();
    const int32_t even = static_cast<int32_t>(pixels + (pixels & 1));
    const uint64_t needed = colour ? colourBandBytes(kind, even) : uint64_t{4} * static_cast<uint64_t>(even) * kBandLines;
    // The record is tested for null first, as the later terms read its data. The plane buffers
    // matter for colour alone; the mono branch codes straight from the band.
    if (record == nullptr || bytes == 0 || length < needed || record->data.size() < bytes ||
        (colour && !planesHold(g, kPlaneCount, bytes))) {
        return refuse(g, platform::core::kParamErr);
    }
    auto* rgbx = reinterpret_cast<uint32_t*>(data);
    uint8_t* table = record->byteSizeTable.data();
    if (!colour) {
        // Two planes straight from the band: lane 3 as plane 0, lane 0 as 4.
        p.setHBrasterByteTablePtr(reinterpret_cast<char*>(table));
        p.setHBrasterByteTableSize(kByteSizeTableBytes);
        const bool reverse = p.isHBisReverseTransfer() != 0;
        // Each row gives the position to send, the lane selector for the coder and the size limit.
        // Lane 3 uses the X plane's limit and lane 0 the cmyk limit.
        const struct {
            uint8_t plane;
            int16_t lane3;
            int32_t limit;
        } lanes[] = {{0, 1, p.getHBxPlaneCompressLimit()}, {4, 0, p.getHBcmykPlaneCompressLimit()}};
        const auto w = static_cast<int32_t>(pixels);
        for (const auto& lane : lanes) {
            if (p.isCancelJob() != 0) {
                break;
            }
            uint8_t* out = record->data.data();
            // Both lanes are coded into the same record buffer, so one has to be sent before the
            // next is coded.
            const int32_t size =
                reverse ? coders.CompressPlaneREPRevGray(data, w, kBandLines, out, bytes, record->lineTable.data(),
                                                         table, p.getHBNbitCompress(), lane.limit, lane.lane3)
                        : coders.CompressPlaneREPGray(data, w, kBandLines, out, bytes, record->lineTable.data(), table,
                                                      p.getHBNbitCompress(), lane.limit, lane.lane3);
            int32_t sent = 0;
            if (size >= 0) {
                p.setHBSBdataMode(kDataModeCoded);
                sent = VoraSendBand(kind, static_cast<int16_t>(band), out, size, lane.plane);
            } else {
                // Raw lines all have the same length, stored high byte first in two bytes: 1200
                // pixels is 0x04B0, giving 0x04 and 0xB0. This replaces whatever the coder left in
                // the table.
                for (int line = 0; line < kBandLines; ++line) {
                    table[2 * line] = static_cast<uint8_t>(pixels >> 8);
                    table[2 * line + 1] = static_cast<uint8_t>(pixels);
                }
                const int byteOf = lane.lane3 != 0 ? 3 : 0;
                // Picks one byte from each four-byte pixel: for lane 3, pixel 2 comes from
                // data[11].
                for (size_t i = 0; i < size_t{pixels} * kBandLines; ++i) {
                    out[i] = data[i * 4 + byteOf];
                }
                p.setHBSBdataMode(kDataModeRaw);
                sent = VoraSendBand(kind, static_cast<int16_t>(band), out, w * kBandLines, lane.plane);
            }
            if (sent == kBandSendFailed) {
                break;
            }
        }
        return outcome(g);
    }
    for (auto& plane : g.planes) {
        std::fill_n(plane.begin(), bytes, 0);
    }
    const CMProcTable& cm = g.pcmd->cmProcTable();
    // A long run's count overwrites the word after its first pixel: only
    // the run-coded transform may be given a marked band.
    if (convertsRunCoded(cm, kind)) {
        // The default stands unless the module has an entry that supplies its own value.
        uint8_t attribute = kContinuityAttribute;
        if (cm.CMGetAttributeX___ != nullptr) {
            cm.CMGetAttributeX___(handle(p, 1), &attribute);
        }
        // Writes the run marks into the band itself, so it has to come before the conversion that
        // reads them.
        PageCommand::VPCMContinuity(static_cast<int32_t>(pixels), kBandLines, rgbx, bandRect, drawnRect, attribute);
    }
    uint8_t* planes[kPlaneCount];
    for (int i = 0; i < kPlaneCount; ++i) {
        planes[i] = g.planes[i].data();
    }
    int32_t flags[4] = {};
    const int32_t result = VoraCMRGBtoCMYK(static_cast<int32_t>(pixels), kBandLines, rgbx, planes, flags, kind);
    if (result != 0) {
        g.errCode = result;
        g.isSendErr = true;
        return 0;
    }
    // Has to sit between the conversion and sendPlanes, because buffer 4 is the first one sent, at
    // position 0.
    PageCommand::EffectiveBits4X(planes[4], static_cast<int32_t>(pixels), kBandLines);
    p.setHBrasterByteTablePtr(reinterpret_cast<char*>(table));
    p.setHBrasterByteTableSize(kByteSizeTableBytes);
    PlaneSender sender{g,
                       coders,
                       kind,
                       static_cast<int16_t>(band),
                       bytes / kBandLines,
                       record->data.data(),
                       bytes,
                       record->lineTable.data(),
                       table,
                       Coding::REP};
    // Colour is passed as true because mono bands have already returned above.
    sendPlanes(sender, true, [&](uint8_t position) { return position != 0 && flags[position - 1] == kEmptyPlaneFlag; });
    return outcome(g);
}

// S04 models in drawing mode 3: the whole band in one coded form.
uint32_t hb2S04Fine(HBBandGlobals& g, HostBaseBandCoders& coders, uint16_t kind, uint16_t band, uint8_t* data,
                    uint32_t length, bool colour)
{
    GlobalVPParams& p = *g.params;
    // This path sends no byte size table, so a pointer left by an earlier send must not remain in
    // place.
    p.setHBrasterByteTablePtr(nullptr);
    p.setHBrasterByteTableSize(0);
    if (p.isCancelJob() != 0) {
        return 0;
    }
    // The line is rounded up to 8 and then capped: 4004 bytes make 1001 pixels, which become 1008.
    const size_t lineWidth = std::min<size_t>(roundUp8(p.getHBbandByte() / 4), kLineWidthLimit);
    const auto w = static_cast<int32_t>(lineWidth);
    const size_t bandBytes = lineWidth * 4 * kBandLines;
    // The coders read whole lines of the rounded width.
    if (length < bandBytes) {
        return refuse(g, platform::core::kParamErr);
    }
    const bool reverse = p.isHBisReverseTransfer() != 0;
    const auto b = static_cast<int16_t>(band);
    std::vector<uint8_t> out;
    size_t size = 0;
    if (colour) {
        // Called with no output buffer to obtain the size that out needs; the second call below
        // does the coding.
        coders.RGBXVip2Rhv2Compress(data, nullptr, 0, w, kBandLines, &size);
        try {
            out.assign(size, 0);
        } catch (const std::bad_alloc&) {
            // An empty buffer is the signal for the raw branch below, so running out of memory
            // still lets the band go out.
            out.clear();
        }
        if (reverse) {
            // Turns the pixels in place ahead of both branches, so the coded and the raw form
            // carry the same orientation.
            PageCommand::RGBQUADRotate180(reinterpret_cast<uint32_t*>(data), w, kBandLines);
        }
        size_t coded = 0;
        // The buffer's real size is passed along, and a non-zero answer sends the band raw.
        if (!out.empty() && coders.RGBXVip2Rhv2Compress(data, out.data(), out.size(), w, kBandLines, &coded) == 0) {
            p.setHBSBdataMode(kDataModeCoded);
            VoraSendBand(kind, b, out.data(), static_cast<int32_t>(coded), 0);
        } else {
            p.setHBSBdataMode(kDataModeRaw);
            VoraSendBand(kind, b, data, static_cast<int32_t>(bandBytes), 0);
        }
        return outcome(g);
    }
    // Sized once, with component 1, and the buffer is then used for both components; the coder is
    // told its size on each call. The reverse order is handled by the coder here and not by
    // turning the band.
    coders.PlaneVip2Rhv2CompressGray(data, nullptr, 0, 1, reverse, w, kBandLines, &size);
    try {
        out.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Two bytes a line plus one byte a dot: a width of 1008 makes 1010 bytes for each line.
    const size_t rawBytes = 2 * kBandLines + lineWidth * kBandLines;
    const struct {
        int16_t component;
        uint8_t plane;
    } parts[] = {{1, 0}, {0, 4}};
    // Component 1 goes out as plane 0 and component 0 as plane 4, the same plane numbers and order
    // as the mono branch of hb2S04Planes.
    for (const auto& part : parts) {
        size_t coded = 0;
        const bool ok = coders.PlaneVip2Rhv2CompressGray(data, out.data(), out.size(), part.component, reverse, w,
                                                         kBandLines, &coded) == 0;
        p.setHBSBdataMode(ok ? kDataModeCoded : kDataModeRaw);
        const size_t n = ok ? coded : std::min(rawBytes, out.size());
        // A failed first plane leaves the second unsent.
        if (VoraSendBand(kind, b, out.data(), static_cast<int32_t>(n), part.plane) == kBandSendFailed) {
            break;
        }
    }
    return outcome(g);
}

}  // namespace

// Does the shared entry work and then hands the band to one of three paths, chosen by model and
// drawing mode. The two plane paths need the record made by allocDataOutBuffer, and for colour the
// planes made by VoraGetTransformBuffer; the drawing mode 3 path needs neither.
uint32_t VoraImgDataOutHB2(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t userValue,
                           vora::Rect* bandRect, vora::Rect* drawnRect)
{
    (void)userValue;
    HBBandGlobals* g = currentBandGlobals();
    uint32_t early = 0;
    if (!enter(g, band, &early)) {
        return early;
    }
    GlobalVPParams& p = *g->params;
    // Created after enter() has succeeded; created earlier, it would count a cancelled band twice.
    BandAdvance advance(p);
    HostBaseBandCoders* coders = codersOf(*g);
    if (data == nullptr || coders == nullptr) {
        return refuse(*g, platform::core::kParamErr);
    }
    const bool colour = p.iscurPageColor() != 0;
    if (p.isDependKLXPAGES04() == 0) {
        return hb2Planes(*g, *coders, kind, band, data, length, colour);
    }
    // Uses the same condition as allocDataOutBuffer, so the mode must not change between
    // allocation and the bands: hb2S04Planes refuses a band when there is no record.
    if (p.getPDEdrawingMode() != kDrawingModeFine) {
        return hb2S04Planes(*g, *coders, kind, band, data, length, colour, bandRect, drawnRect);
    }
    return hb2S04Fine(*g, *coders, kind, band, data, length, colour);
}

}  // namespace filter::renderdev
