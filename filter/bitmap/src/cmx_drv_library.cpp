// CmxDrvLibraryJob: the library side of the bitmap-to-library path.

#include "filter/bitmap/cmx_drv_library.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "filter/core/gmem.h"
#include "filter/interp/gfx_image_limits.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/page_command.h"
#include "filter/renderdev/band_output.h"
#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_results.h"

namespace filter::bitmap {
namespace {

using filter::renderdev::VoraError;

// Turns a drawn sheet into an image block the rendering library accepts and hands it over,
// together with the matrix, clip, tone curve, colour attributes and trust layer of the same job.
// In drawImage the job's colour flags choose the row layout, cmxDrvMakeImage fills a heap block in
// that layout, and VoraDoImage or VoraDoImageMono puts it. Block ownership follows the library's
// result code: the block is freed here only when the result says it stayed with the caller. The
// free functions work on plain values, while the job methods take theirs from params_ and pass
// jobHandle() with each library call.
constexpr uint16_t kImageCacheEntries = 1000;
// cmxDrvMakeImage pairs this depth with rows of four bytes a dot and kDepthGray with rows of one
// byte a dot; the pitch given to the library has to match.
constexpr uint8_t kDepthRGB = 24;
constexpr uint8_t kDepthGray = 255;
constexpr uint8_t kLayerThreshold = 15;
constexpr uint32_t kTrustLayerEx = 0x4;
constexpr uint16_t kClipRule = 1;
constexpr uint16_t kClipReplace = 0;
constexpr int kTonePoints = 4;
constexpr int kToneRow = 8;

// The float step matters because the cast cuts: white sums to 255 only within double rounding, and
// single precision brings it to exactly 255 before the cut. Pure red gives 76.245, so 76.
uint8_t luminance(const uint8_t* p)
{
    // Rounded to single precision as the gray of the drawn page.
    const auto g = static_cast<float>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
    return static_cast<uint8_t>(g);
}

// Compares before any cut to a whole number, so 127.9 is black and 128.0 is white, the same edge
// the one-channel sheets use.
bool twoLevelOf(const uint8_t* p)
{
    const auto g = static_cast<float>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
    return g >= 128.0f;
}

}  // namespace

// Modes 1 and 2 get a quarter and a half of the default pair: 50 and 100 against 200, 60 and 120
// against 240. Any other mode takes the default.
CmxDrvMatrixOffsets cmxDrvMatrixOffsets(int drawingMode)
{
    switch (drawingMode) {
    case 1:
        return {50, 60};
    case 2:
        return {100, 120};
    default:
        return {200, 240};
    }
}

// An axis that is turned back by -1 is shifted by the sheet's extent less both offsets, so its
// dots land on the sheet again; an axis that keeps its direction is shifted by near. With the
// default pair the offsets sum to 440, so a half turn with Q = 4960 and P = 7016 shifts by 4520
// and 6576. An angle other than 90, 180 or 270 is taken as upright.
vora::VORAMatrix cmxDrvMatrix(int rotation, int32_t P, int32_t Q, CmxDrvMatrixOffsets o)
{
    const int32_t near = o.c - o.b;
    switch (rotation) {
    case 180:
        return {-1, 0, 0, -1, Q - o.c - o.b, P - o.c - o.b};
    case 270:
        return {0, 1, -1, 0, P - o.c - o.b, near};
    case 90:
        return {0, -1, 1, 0, near, Q - o.c - o.b};
    default:
        return {1, 0, 0, 1, near, near};
    }
}

// Settings count from 1 and each owns eight floats: four first coordinates, then the four second
// ones. With 40 floats, setting 5 reads entries 32 to 39 and setting 6 is refused, since it would
// need 48. On false, out is left untouched.
bool cmxDrvTonePoints(const float* table, size_t count, int setting, vora::VORAPoint out[4])
{
    // A setting outside the table has no row: nothing is read past it.
    if (table == nullptr || setting < 1 || static_cast<size_t>(setting) * kToneRow > count) {
        return false;
    }
    const float* row = table + static_cast<size_t>(setting - 1) * kToneRow;
    for (int i = 0; i < kTonePoints; ++i) {
        // Scales a 0 to 1 value to 0 to 255 and cuts it, so 0.5 becomes 127.
        out[i] = {static_cast<int32_t>(row[i] * 255.0), static_cast<int32_t>(row[i + kTonePoints] * 255.0)};
    }
    return true;
}

// Each failure returns an image whose data is null, which is what the caller tests. On success the
// block belongs to the caller until it is put.
CmxDrvImage cmxDrvMakeImage(const CmxDrvSheet& sheet, bool colourPage, bool s04, bool twoLevel,
                            const std::function<bool()>& mayAllocate)
{
    CmxDrvImage out;
    const int32_t W = sheet.width;
    const int32_t H = sheet.height;
    const size_t perPixel = sheet.rgb ? 4 : 1;
    if (sheet.pixels == nullptr || W <= 0 || H <= 0 || sheet.bytesPerRow < static_cast<uint64_t>(W) * perPixel) {
        return out;
    }
    const bool words = colourPage || s04;
    // Rounds the width up to whole groups of eight dots. For W = 10 that is 2 groups: a word row
    // has 64 bytes reserved but a stride of 40, a gray row 16 reserved and a stride of 10.
    const uint64_t groups = (static_cast<uint64_t>(W) + 7) / 8;
    // Word rows are packed at 4 W bytes, as the library reads them; the
    // block keeps the size of whole groups of eight dots.
    const uint64_t stride = words ? static_cast<uint64_t>(W) * 4 : static_cast<uint64_t>(W);
    // Cannot wrap: the largest int32 sizes give (2^31 - 1) * 32 * 2^28, still below 2^64.
    const uint64_t bytes = static_cast<uint64_t>(H) * (words ? 32 : 8) * groups;
    // Computed in 64 bits and capped like any image of the job.
    if (bytes > gfx_image::kMaxImageBytes || groups * 8 > INT32_MAX) {
        std::fprintf(stderr, "ERROR: The sheet is too large for the rendering library's image\n");
        return out;
    }
    // Asked after the size check, so an oversized sheet never uses up an ask. An empty function
    // means no limit.
    if (mayAllocate && !mayAllocate()) {
        // As allocMem says it.
        std::fprintf(stderr, "ERROR: Out of memory\n");
        return out;
    }
    auto* data = static_cast<uint8_t*>(allocMem(static_cast<long>(bytes)));
    if (data == nullptr) {
        return out;
    }
    for (int32_t y = 0; y < H; ++y) {
        const uint8_t* src = sheet.pixels + static_cast<size_t>(y) * sheet.bytesPerRow;
        // Rows follow each other at the stride, so the bytes reserved by the rounding gather at
        // the end of the block and are not written here.
        uint8_t* dst = data + static_cast<size_t>(y) * stride;
        if (colourPage) {
            std::memcpy(dst, src, static_cast<size_t>(W) * 4);
            continue;
        }
        for (int32_t x = 0; x < W; ++x) {
            uint8_t v = 0;
            if (sheet.rgb) {
                const uint8_t* p = src + static_cast<size_t>(x) * 4;
                v = twoLevel ? (twoLevelOf(p) ? 255 : 0) : luminance(p);
            } else {
                v = src[x];
                // With s04 set, a one-channel sheet keeps its grays even in two-level mode; an RGB
                // sheet is cut to 0 or 255 either way.
                if (twoLevel && !s04) {
                    v = v >= 128 ? 255 : 0;
                }
            }
            if (s04) {
                uint8_t* q = dst + static_cast<size_t>(x) * 4;
                // The gray goes into three bytes alike and the fourth is filled with 255, giving
                // the four bytes a dot that VoraDoImage declares.
                q[0] = q[1] = q[2] = v;
                q[3] = 255;
            } else {
                dst[x] = v;
            }
        }
    }
    out.data = data;
    // Word rows are read at their packed pitch, in bytes.
    const int32_t rowBytes = words ? static_cast<int32_t>(stride) : W;
    out.image = {data, W, H, rowBytes, words ? kDepthRGB : kDepthGray};
    return out;
}

CmxDrvLibraryJob::CmxDrvLibraryJob(filter::renderdev::VORA& facade, filter::job::GlobalVPParams& params,
                                   PageCommand* writer, uint8_t layerFlag)
    : HostBandVoraJob(facade, params, writer, layerFlag)
{}

CmxDrvLibraryJob::~CmxDrvLibraryJob()
{
    // Runs while this class's part is still alive; from a destructor the call cannot reach an
    // override in a further derived class.
    TerminateVora();
}

int CmxDrvLibraryJob::VoraImageCacheInit()
{
    return VoraError(facade_.VORA_SetImageCacheInfo(kImageCacheEntries, jobHandle()));
}

// Without a writer or its attribute entry the bytes stay 0 and the library is still called with
// them. The count must not exceed 4, the size of the local array.
void CmxDrvLibraryJob::colourAttributes(int count)
{
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (writer_ != nullptr) {
        if (auto* get = writer_->cmProcTable().CMGetAttributeX___; get != nullptr) {
            for (int n = 0; n < count; ++n) {
                get(static_cast<CMControl*>(params_.getDCMParamCMControlPtr(static_cast<short>(n))), &bytes[n]);
            }
        }
    }
    if (count == 3) {
        facade_.VORA_ColorAttribute(bytes[0], bytes[1], bytes[2], jobHandle());
        return;
    }
    const bool colour = params_.iscurPageColor();
    // On a page without colour only the two low bits are kept: 14 becomes 2. The three-value call
    // above passes its bytes whole.
    const auto pick = [colour](uint8_t b) { return static_cast<int16_t>(colour ? b : (b & 3)); };
    facade_.VORA_ColorAttributeEx(pick(bytes[0]), pick(bytes[1]), pick(bytes[2]), pick(bytes[3]), jobHandle());
}

void CmxDrvLibraryJob::VoraColorAttribute()
{
    colourAttributes(3);
}

void CmxDrvLibraryJob::VoraColorAttributeEx()
{
    colourAttributes(4);
}

int CmxDrvLibraryJob::VoraSetMatrix(int16_t rotation)
{
    int P = 0;
    int Q = 0;
    // The matrix takes the length first; the job object answers the width
    // first (a width-first P leaves turned and landscape sheets blank).
    params_.getPaperSize(&Q, &P);
    // Swapped before the matrix is built, so the shifts for turned sheets use the landscape
    // extents.
    if (params_.isLandScape()) {
        std::swap(P, Q);
    }
    vora::VORAMatrix m = cmxDrvMatrix(rotation, P, Q, cmxDrvMatrixOffsets(params_.getPDEdrawingMode()));
    return VoraError(facade_.VORA_SetMatrix(&m, jobHandle()));
}

// Path, rectangle and clip depend on each other: the first of them to fail ends the sequence, and
// its code is the one returned.
int CmxDrvLibraryJob::VoraClip(int32_t clipWidth, int32_t clipHeight)
{
    uint16_t r = facade_.VORA_NewPath(jobHandle());
    if (r == vora::kVoraOk) {
        facade_.VORA_MoveTo(0, 0, jobHandle());
        r = facade_.VORA_RectPath(0, 0, clipWidth, clipHeight, jobHandle());
        if (r == vora::kVoraOk) {
            r = facade_.VORA_Clip(kClipRule, kClipReplace, jobHandle());
        }
    }
    return VoraError(r);
}

int CmxDrvLibraryJob::VoraSetColorCorrection()
{
    const int setting = params_.getPDEprintModeMono() == 3 ? params_.getPDEPGIBrightnessAdjust()
                                                           : params_.getPDEHalftoneBrightnessAdjust();
    vora::VORAPoint points[kTonePoints];
    // Five rows of eight, so settings 1 to 5 have a curve. The size is stated here and not
    // measured: the table must really hold 40 floats.
    constexpr size_t kTableFloats = 40;
    if (!cmxDrvTonePoints(params_.getGammaTable(), kTableFloats, setting, points)) {
        // No row for the setting: the library keeps its own curve.
        return 0;
    }
    return VoraError(facade_.VORA_SetColorCorrection(points, jobHandle()));
}

// Takes over data: after the call the caller must neither free nor use it, whatever the result.
// The width limit keeps width * 4 inside an int32.
uint16_t CmxDrvLibraryJob::VoraDoImage(uint8_t* data, int32_t width, int32_t height, int32_t x, int32_t y)
{
    // The rows are packed four bytes a dot: the library reads them at that
    // pitch (a pitch of the dot count rounded to eight would be refused as
    // too short, and the side lost).
    if (width <= 0 || width > INT32_MAX / 4) {
        freeMem(data);
        return vora::kVoraBadArgument;
    }
    vora::VORAImage image{data, width, height, width * 4, kDepthRGB};
    const uint16_t r = facade_.VORA_PutImage(&image, x, y, width, height, jobHandle());
    if (renderdev::voraLeftWithCaller(r)) {
        freeMem(data);
    }
    return r;
}

// Same ownership as VoraDoImage, but the pitch is the width itself, since a dot is one byte.
uint16_t CmxDrvLibraryJob::VoraDoImageMono(uint8_t* data, int32_t width, int32_t height, int32_t x, int32_t y)
{
    vora::VORAImage image{data, width, height, width, kDepthGray};
    const uint16_t r = facade_.VORA_PutImage(&image, x, y, width, height, jobHandle());
    if (renderdev::voraLeftWithCaller(r)) {
        freeMem(data);
    }
    return r;
}

// Returns 0 when no image could be built; made tells that apart from a result of the library. It
// turns true before the put, so it reports the building and not the library's acceptance.
uint16_t CmxDrvLibraryJob::drawImage(const CmxDrvSheet& sheet, bool* made)
{
    if (made != nullptr) {
        *made = false;
    }
    if (renderdev::IMMDCStatus* cache = stateCache(); cache != nullptr) {
        cache->WriteFunction(nullptr, 5, 5, 0xCC);
    }
    const bool colourPage = params_.iscurPageColor();
    const bool s04 = params_.isDependKLXPAGES04() != 0;
    const bool twoLevel = params_.getPDEprintModeMono() == 1;
    CmxDrvImage image = cmxDrvMakeImage(sheet, colourPage, s04, twoLevel, mayAllocate_);
    if (image.data == nullptr) {
        return 0;
    }
    if (made != nullptr) {
        *made = true;
    }
    // Has to stay the exact opposite of the word-row choice in cmxDrvMakeImage, or the block would
    // be read at the wrong pitch.
    if (!colourPage && !s04) {
        return VoraDoImageMono(image.data, sheet.width, sheet.height, 0, 0);
    }
    return VoraDoImage(image.data, sheet.width, sheet.height, 0, 0);
}

bool CmxDrvLibraryJob::allocBandBuffers(bool dataOut, const vora::VORAReturnPageInfo& info)
{
    // One ask for each buffer: the data-out buffer, then the planes.
    const bool allowed = (!dataOut || mayAllocate()) && mayAllocate();
    // Also set when the base class fails to allocate, so the flag covers a refused ask and a
    // failed allocation alike. After a refusal the base class is not called.
    bandBuffersRefused_ = !allowed || !HostBandVoraJob::allocBandBuffers(dataOut, info);
    return !bandBuffersRefused_;
}

// False means only that there was no memory for the copy. A layer the library refuses still
// returns true.
bool CmxDrvLibraryJob::setTrustLayer(const TintBlockDataImage& pattern)
{
    if (!mayAllocate()) {
        // As allocMem says it.
        std::fprintf(stderr, "ERROR: Out of memory\n");
        return false;
    }
    // The library frees the copy it takes.
    auto* copy = static_cast<uint8_t*>(allocMem(static_cast<long>(renderdev::bandLayerBytes(pattern))));
    if (copy == nullptr) {
        return false;
    }
    renderdev::BandLayer layer = renderdev::bandLayerOf(pattern, copy);
    const int alignment = params_.getPDEtrustMarkAlignment();
    const uint32_t support = params_.getDependTrustMarkSupportMode();
    // A layer call that takes the pattern makes the copy the library's; a
    // refused call or a missing entry leaves it with us (nothing called
    // counts as a missing entry).
    uint16_t r = renderdev::kVoraUnboundResult;
    // The extended call needs both the support bit and the entry: a mode of 6 has the bit, 3 has
    // not. It gets the alignment as it is, while the plain call gets 1 for an alignment of 1 and 0
    // for the rest.
    if ((support & kTrustLayerEx) != 0 && facade_.getVORASetBandLayerExProc() != nullptr) {
        r = facade_.VORA_SetBandLayerEx(&layer.image, layer.table,
                                        static_cast<uint16_t>(static_cast<int16_t>(alignment)), kLayerThreshold,
                                        jobHandle(), layer.image.width, layer.image.height);
    } else if (facade_.slots().SetBandLayer != nullptr) {
        r = facade_.VORA_SetBandLayer(&layer.image, layer.table, alignment == 1 ? 1 : 0, kLayerThreshold, jobHandle());
    }
    if (renderdev::voraLeftWithCaller(r)) {
        freeMem(copy);
    }
    return true;
}

}  // namespace filter::bitmap
