// VoraJob: job records, job start and end of the rendering-library device, and the library result mapping.

#include "filter/renderdev/vora_job.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "band_globals.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/page_command.h"
#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_band_output.h"

namespace filter::renderdev {
namespace {

// Runs a rendering-library job from start to end. VoraInit turns the job parameters into the
// record or argument list that the loaded library form and the printer model call for, and keeps
// the handle in job_; host-based colour and S04 models then open colour matching. InitializeVora
// wraps this, builds the image cache on the handle and attaches the tint-block layer, so it has to
// succeed before pages are opened. VoraEnd undoes the work in reverse, and the destructor reaches
// it through TerminateVora.
constexpr int32_t kBandHeight = 64;
constexpr size_t kGammaTableSize = 256;
constexpr uint32_t kTintBlockMode = 0x200;
constexpr uint32_t kTintBlockLayerEx = 0x10;
constexpr uint32_t kTintBlockKeep = 0xEF7F;
constexpr uint32_t kTintBlockFlag = 0x1000;
constexpr uint32_t kTonerSaveFlag = 0x10000;
constexpr uint32_t kBrightnessFlag = 0x20000;
// With the brightness flag and without this one the library marks runs in
// its colour bands.
constexpr uint32_t kNoContinuityCountFlag = 0x200000;
constexpr uint32_t kS04Clear = 0x20080;
constexpr uint32_t kS04Flags = 0x180000;
constexpr uint32_t kS04ColourFlags = 0x380000;
constexpr uint16_t kNoDither = 0xFFFF;
constexpr uint32_t kDefaultBandBoundary = 4;
constexpr uint32_t kDefaultMonoType = 0x8005;
constexpr uint32_t kFakeBandMemoryProtect = 2;
constexpr uint64_t kCallbackUserValue = 256;
constexpr uint8_t kLayerThreshold = 15;
constexpr uint16_t kVoraResultFF04 = 0xFF04;
constexpr uint16_t kVoraResultFF06 = 0xFF06;

uint16_t swap16(uint16_t value)
{
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

}  // namespace

// Folds library results into the device's few status values. The library's bad-argument result
// counts as success here, while a missing job handle becomes the device's bad-argument status and
// so stops InitializeVora.
int VoraError(uint16_t result)
{
    switch (result) {
    case vora::kVoraOk:
    case vora::kVoraBadArgument:
        return kVoraDeviceOk;
    case vora::kVoraNoMemory:
        return kVoraDeviceNoMemory;
    case vora::kVoraNoCurrentPoint:
    case kVoraResultFF04:
    case kVoraResultFF06:
    case kVoraNoJobHandle:
        return kVoraDeviceBadArgument;
    default:
        return kVoraDeviceFailed;
    }
}

// Drawing mode 2 means 600 and mode 1 means 300; every other value, mode 3 included, falls to
// 1200.
int16_t voraResolutionClass(const filter::job::GlobalVPParams& params)
{
    const int dm = params.getPDEdrawingMode();
    return dm == 2 ? 600 : dm == 1 ? 300 : 1200;
}

// The margin is a third of an inch at each resolution, for example 200 dots at 600, and is taken
// once from the width and once from the height. Its cases must stay in step with
// voraResolutionClass().
int32_t voraPageMargin(const filter::job::GlobalVPParams& params)
{
    const int dm = params.getPDEdrawingMode();
    return dm == 2 ? 200 : dm == 1 ? 100 : 400;
}

// Picks a gamma table number together with its lpi value. Host-based records at 1200 have tables
// of their own, 12 and 13, and skip the rest.
VoraGammaChoice voraGammaChoice(const filter::job::GlobalVPParams& params, int r, bool hostBasedRecord)
{
    VoraGammaChoice choice;
    const int halftone = params.getPDEHalftoneImageAdjust();
    if (r == 1200 && hostBasedRecord) {
        return halftone == 2 ? VoraGammaChoice{12, 121} : VoraGammaChoice{13, 151};
    }
    const int monoMode = params.getPDEprintModeMono();
    // Mono modes 1 and 2 follow the halftone adjustment; the others follow the PGI adjustment and,
    // for adjustments 2 to 4, use the tables from 6 up.
    const int adjust = monoMode != 1 && monoMode != 2 ? params.getPDEPGIImageAdjust() : halftone;
    const bool pgi = monoMode != 1 && monoMode != 2;
    switch (adjust) {
    case 1:
        choice = {kNoGammaTable, 141};
        break;
    case 2:
        choice = {pgi ? 8 : 2, 106};
        break;
    case 3:
        choice = {pgi ? 7 : 1, 71};
        break;
    case 4:
        choice = pgi ? VoraGammaChoice{6, 53} : VoraGammaChoice{0, 53};
        break;
    default:
        choice = {0, 53};
        break;
    }
    // The 600 tables lie three places after the 300 ones: PGI adjustment 2 moves from table 8 to
    // 11. The no-table marker must not be shifted, or gammaTable() would no longer recognise it.
    if (r == 600 && choice.table != kNoGammaTable) {
        choice.table += 3;
    }
    return choice;
}

VoraJob::VoraJob(VORA& facade, filter::job::GlobalVPParams& params, PageCommand* writer, uint8_t alphaBlend)
    : facade_(facade), params_(params), writer_(writer), alphaBlend_(alphaBlend)
{}

VoraJob::~VoraJob()
{
    TerminateVora();
}

// Tables lie back to back, 256 bytes each, so table 13 starts at byte 3328 and needs 3584 bytes of
// data. The result points into the model's own data: nobody frees it, and it lasts only as long as
// that data.
uint8_t* VoraJob::gammaTable(const VoraGammaChoice& choice) const
{
    if (choice.table == kNoGammaTable) {
        return nullptr;
    }
    // A table number beyond the model's gamma data gives none rather than a pointer past it.
    const std::vector<uint8_t>& data = params_.dependEnv().getGammaDataTable();
    const size_t offset = static_cast<size_t>(choice.table) * kGammaTableSize;
    if (data.size() < offset + kGammaTableSize) {
        return nullptr;
    }
    return const_cast<uint8_t*>(data.data() + offset);
}

uint32_t VoraJob::memorySize() const
{
    const uint16_t size = params_.getPrinterMemorySize();
    // A size of zero means the job names none, and the model's default stands in.
    return size != 0 ? size : static_cast<uint16_t>(params_.getDependPrinterMemoryDefault());
}

uint32_t VoraJob::overrunLimit(int r) const
{
    const int32_t limit = r == 300   ? params_.getDependOverrunLimit300()
                          : r == 600 ? params_.getDependOverrunLimit600()
                                     : params_.getDependOverrunLimit1200();
    return static_cast<uint32_t>(limit);
}

uint32_t VoraJob::bandBoundary() const
{
    const int32_t boundary = params_.getDependVoraBandBoundary();
    return boundary != 0 ? static_cast<uint32_t>(boundary) : kDefaultBandBoundary;
}

// Fills the member the job records point to, replacing what an earlier call left. The matrix cells
// are borrowed from the parameters, not copied.
void VoraJob::fillDither(bool byteSwapped)
{
    dither_ = {};
    const filter::params::DitherMatrix* matrix = params_.getDither();
    if (matrix == nullptr) {
        // This marker in the first value means no matrix; VoraInit tests it before handing a
        // dither to the library.
        dither_.values[0] = kNoDither;
        return;
    }
    const auto w = static_cast<uint16_t>(matrix->width);
    const auto h = static_cast<uint16_t>(matrix->height);
    // Swapping exchanges the two bytes, so a width of 16 (0x0010) is stored as 0x1000.
    dither_.values[0] = byteSwapped ? swap16(w) : w;
    dither_.values[1] = byteSwapped ? swap16(h) : h;
    dither_.matrix = matrix->cells.data();
}

int32_t VoraJob::printerMode()
{
    return facade_.getPrinterMode();
}

// Tells whether width and height must be exchanged. On models with short-edge feed, separate modes
// 2 and 3 follow the transport direction; everything else follows the paper direction.
bool VoraJob::crossDirection() const
{
    const int separate = params_.getPDEseparateMode();
    if (params_.isDependShortEdgeFeedSupport() != 0 && (separate == 2 || separate == 3)) {
        return sideTransport_;
    }
    return params_.getPaperDirection() != 0;
}

std::pair<int32_t, int32_t> VoraJob::libraryPageSize() const
{
    int height = 0;
    int width = 0;
    // Paper code 0xFFFF has no true size to look up, so its size is calculated. Note that the two
    // calls take height and width in opposite order.
    if (static_cast<uint16_t>(params_.getPaperCode()) != 0xFFFF) {
        params_.getTruePaperSize(&width, &height);
    } else {
        params_.getPaperSizeCalc(&height, &width);
    }
    if (crossDirection()) {
        std::swap(height, width);
    }
    // The margin comes off after the swap, equally on both sides: at 600, a page of 4960 by 7016
    // dots becomes 4760 by 6816.
    const int32_t m = voraPageMargin(params_);
    return {width - m, height - m};
}

uint32_t VoraJob::capabilities()
{
    uint32_t caps = facade_.getVORATypeFlag(static_cast<OldVORAVersion>(params_.getDependVoraVersionColor()));
    if ((params_.getDependTrustMarkSupportMode() & kTintBlockMode) != 0 && params_.isPDEtrustMark() != 0) {
        // The mask drops bits 0x80 and 0x1000 and everything above bit 15, then 0x1000 is set
        // again. This has to come before the flags below, which lie above bit 15 and would be
        // wiped out.
        caps = (caps & kTintBlockKeep) | kTintBlockFlag;
    }
    const int32_t mode = printerMode();
    if (mode == 1 && params_.isPDEtonerSave() != 0) {
        caps |= kTonerSaveFlag;
    }
    if (mode == 3) {
        if (params_.isDependBrightnessConversionSupport() != 0) {
            caps |= kBrightnessFlag;
        }
        if (params_.isDependKLXPAGES04() != 0) {
            // S04 models lose the brightness flag again even if it was set just above. Colour
            // pages outside drawing mode 3 also get the no-continuity-count bit, which is part of
            // 0x380000.
            caps &= ~kS04Clear;
            caps |= params_.iscurPageColor() && params_.getPDEdrawingMode() != 3 ? kS04ColourFlags : kS04Flags;
        }
    }
    return caps;
}

// Fills the single record of the unified library, where the printer mode selects the band callback
// and the fields that matter. The record points at dither_, so it depends on this object staying
// alive.
vora::JobInfo VoraJob::setupJobInfoUnified()
{
    vora::JobInfo info{};
    const int32_t mode = printerMode();
    const int16_t r = voraResolutionClass(params_);
    info.lParam = 0;
    info.pMode = mode;
    info.capabilities = capabilities();
    info.dpi = r;
    switch (mode) {
    case 0:
        info.ImgDataOut = VoraImgDataOutMONOUnified;
        break;
    case 1:
        info.ImgDataOut = VoraImgDataOutMONOHBUnified;
        break;
    case 2:
        info.ImgDataOut = params_.iscurPageColor() ? VoraImgDataut : VoraImgDataOutMONOUnified;
        break;
    default:
        // The low byte of the type flag tells which form of the host-based callback fits;
        // closeHostBasedColourPage makes the same test, and the two must agree.
        info.ImgDataOut = hostBasedBandCallback(
            (facade_.getVORATypeFlag(static_cast<OldVORAVersion>(params_.getDependVoraVersionColor())) & 0xFF) == 0xFF);
        break;
    }
    if (mode == 0 || mode == 1) {
        info.pgiType = params_.getPDEprintModeMono() == 3 ? 1 : 0;
        const VoraGammaChoice choice = voraGammaChoice(params_, r, mode == 1);
        // Mode 0 at 1200 goes without a gamma table; mode 1 has tables for that resolution too.
        if (mode == 1 || r != 1200) {
            info.cor = gammaTable(choice);
        }
        info.memorySize = static_cast<uint16_t>(memorySize());
        info.overrunLimit = overrunLimit(r);
        if (mode == 1) {
            info.mxtType = params_.isPDEuseMXT();
            info.lpi = choice.lpi;
            if (params_.isPDEavoidMemory() != 0) {
                // Saving memory lowers only the dpi field. The gamma table, lpi and overrun limit
                // above were already chosen for the original resolution.
                info.dpi = 300;
                info.Fake_Band_Flag = kFakeBandMemoryProtect;
            }
        } else {
            // The unified record takes the matrix width and height byte-swapped, whereas the older
            // records take them as they are.
            fillDither(true);
            info.dither = &dither_;
            info.BandBoundary = bandBoundary();
        }
    }
    return info;
}

vora::JobInfoHB VoraJob::setupJobInfoHB()
{
    vora::JobInfoHB info{};
    int r = voraResolutionClass(params_);
    if (params_.isPDEavoidMemory() != 0) {
        info.dpi = 300;
    } else {
        if (params_.isDependSuperLowMonoPrinter() != 0) {
            r = 600;
        }
        info.dpi = static_cast<int16_t>(r);
    }
    // Repeated for the memory-saving branch, which passed over the same step above: dpi stays 300
    // there, but the gamma table is chosen for 600.
    if (params_.isDependSuperLowMonoPrinter() != 0) {
        r = 600;
    }
    const VoraGammaChoice choice = voraGammaChoice(params_, r, true);
    info.lpi = choice.lpi;
    info.cor = gammaTable(choice);
    info.pgiType = params_.getPDEprintModeMono() == 3 ? 1 : 0;
    info.mxtType = params_.isPDEuseMXT();
    info.ImgDataOut = VoraImgDataOutMONOHBUnified;
    info.lParam = kCallbackUserValue;
    info.ulModeSwitch = params_.isPDEtonerSave();
    info.Fake_Band_Flag = params_.isPDEavoidMemory() != 0 ? kFakeBandMemoryProtect : 0;
    return info;
}

vora::JobInfoMono VoraJob::setupJobInfoMono()
{
    vora::JobInfoMono info{};
    const int16_t r = voraResolutionClass(params_);
    // At 1200 the gamma pointer stays null, the same rule the unified record follows in mode 0.
    if (r != 1200) {
        info.cor = gammaTable(voraGammaChoice(params_, r, false));
    }
    info.dpi = r;
    info.pgiType = params_.getPDEprintModeMono() == 3 ? 1 : 0;
    info.memorySize = static_cast<uint16_t>(memorySize());
    info.overrunLimit = overrunLimit(r);
    fillDither(false);
    info.dither = &dither_;
    info.ImgDataOut = VoraImgDataOutMONOUnified;
    info.lParam = kCallbackUserValue;
    return info;
}

vora::VORAAddInfo VoraJob::setupAddInfo() const
{
    vora::VORAAddInfo info;
    // Fields not set below reach the library as all ones rather than zero, so a newly used field
    // has to be assigned here.
    std::memset(&info, 0xFF, sizeof info);
    info.AddInfoVer = 1;
    const int32_t type = params_.getDependVoraVersionMono();
    info.pType = type != 0 ? static_cast<uint32_t>(type) : kDefaultMonoType;
    info.BandBoundary = bandBoundary();
    return info;
}

// Tries the unified library first, since its one record serves every model; the older forms then
// split by host-based and colour. Whichever branch runs, a zero job_ means failure.
uint16_t VoraJob::VoraInit()
{
    const auto [width, height] = libraryPageSize();
    const bool hostBased = params_.isDependHostbase() != 0;
    const bool s04 = params_.isDependKLXPAGES04() != 0;
    const bool colourModel = params_.isDependColor() != 0;
    const int16_t dpi = voraResolutionClass(params_);
    if (facade_.isUnified()) {
        vora::PageInfo page{width, height, kBandHeight};
        vora::JobInfo info = setupJobInfoUnified();
        job_ = facade_.VORA_Init(&info, &page);
    } else if (hostBased && (colourModel || s04)) {
        auto type = static_cast<uint16_t>(params_.getDependVoraVersionColor());
        // A model without a library type gets one according to whether it supports mirroring.
        if (type == 0) {
            type = params_.isDependMirror() != 0 ? 0x8005 : 0x8004;
        }
        job_ = facade_.VORA_Init(width, height, kBandHeight, dpi, type);
    } else if (hostBased) {
        vora::JobInfoHB info = setupJobInfoHB();
        job_ = facade_.VORA_Init(&info);
        fillDither(false);
        // This form takes its dither in a separate call that needs the handle, so it can only
        // follow a successful start, and it is skipped when the model has no matrix.
        if (job_ != 0 && dither_.values[0] != kNoDither) {
            facade_.VORA_SetDither(static_cast<int16_t>(dither_.values[0]), static_cast<int16_t>(dither_.values[1]),
                                   const_cast<uint8_t*>(dither_.matrix), job_);
        }
    } else if (params_.isPDEcolor() != 0) {
        auto type = static_cast<uint16_t>(params_.getDependVoraVersionColor());
        if (type == 0) {
            type = params_.isDependMirror() != 0 ? 0x8005 : 0x8003;
        }
        job_ = facade_.VORA_Init(width, height, kBandHeight, dpi, type);
    } else {
        vora::JobInfoMono info = setupJobInfoMono();
        job_ = facade_.VORA_Init(&info);
        // The additional information refers to the job by handle, so it too waits for a successful
        // start.
        if (job_ != 0) {
            vora::VORAAddInfo add = setupAddInfo();
            facade_.VORA_AdditionalInfo(&add, job_);
        }
    }
    if (job_ == 0) {
        return kVoraNoJobHandle;
    }
    if (!hostBased) {
        return vora::kVoraOk;
    }
    if (HBBandGlobals* g = currentBandGlobals(); g != nullptr) {
        // Older libraries report no capabilities here, so their runs count as unmarked. With the
        // unified one, brightness 0x20000 alone marks them, while 0x200000 beside it does not.
        const uint32_t caps = facade_.isUnified() ? capabilities() : 0;
        g->runsMarked = (caps & kBrightnessFlag) != 0 && (caps & kNoContinuityCountFlag) == 0;
    }
    // Every host-based colour model's library bands are colour matched, the
    // classic set 00's too: without the module its colour pages would
    // leave the printer blank.
    if (!colourModel && !s04) {
        params_.setHBrasterByteTablePtr(nullptr);
        return vora::kVoraOk;
    }
    // A failure here leaves job_ set, so a later VoraEnd still closes colour matching and ends the
    // library job. The byte table pointer is cleared whatever the result.
    const int32_t result = openColourMatching(s04);
    params_.setHBrasterByteTablePtr(nullptr);
    return static_cast<uint16_t>(result);
}

// Returns 0 both on success and when there is no writer or no module to open; a failure to bind is
// passed back unchanged.
int32_t VoraJob::openColourMatching(bool xnBit)
{
    if (writer_ == nullptr) {
        return 0;
    }
    if (const int bound = writer_->GetCMMProc(params_.getPrinterID()); bound != 0) {
        return bound;
    }
    // Has to run between the binding and the test of cm_, which decides whether there is anything
    // to open.
    colourModuleBound();
    if (cm_ == nullptr) {
        return 0;
    }
    const uint8_t* data = params_.getDCMcmtdTable();
    return xnBit ? DCMOpenForXNbit(*cm_, params_, data) : DCMOpen(*cm_, params_, data);
}

void VoraJob::closeColourMatching()
{
    // Closing goes through the module, so it comes before the writer releases it.
    if (cm_ != nullptr) {
        DCMClose(*cm_, params_);
    }
    if (writer_ != nullptr) {
        writer_->ReleaseCMMProc();
    }
}

// Can be called repeatedly: clearing job_ turns later calls into no-ops, which the destructor
// relies on after an explicit TerminateVora().
int VoraJob::VoraEnd()
{
    // Every model that opened colour matching closes it, S04 mono ones too.
    const bool hostBased = params_.isDependHostbase() != 0;
    const bool s04 = params_.isDependKLXPAGES04() != 0;
    // This condition mirrors the one in VoraInit that leads to openColourMatching(); a change to
    // one needs the same change in the other.
    if (job_ != 0 && hostBased && (params_.isDependColor() != 0 || s04)) {
        closeColourMatching();
    }
    if (job_ != 0) {
        facade_.VORA_End(job_);
    }
    job_ = 0;
    return 0;
}

void VoraJob::TerminateVora()
{
    VoraEnd();
    cache_.reset();
}

int VoraJob::InitializeVora()
{
    int status = VoraError(VoraInit());
    if (status != kVoraDeviceOk) {
        return status;
    }
    // A cache failure does not stop the setup: the status is kept and returned at the end, unless
    // the tint block runs out of memory first.
    status = VoraImageCacheInit();
    // Takes the handle by this point, so it cannot move ahead of VoraInit().
    cache_ = std::make_unique<IMMDCStatus>(writer_, params_, &facade_, job_, alphaBlend_);
    if (params_.isDependHostbase() != 0) {
        if (params_.isDependKLXPAGES04() != 0) {
            VoraColorAttributeEx();
        } else if (params_.isDependColor() != 0) {
            VoraColorAttribute();
        }
    }
    if (!setUpTintBlockLayer()) {
        return kVoraDeviceNoMemory;
    }
    return status;
}

// Returns false only when the copy cannot be allocated. A model without support, a job without a
// tint block or a library without a suitable entry all count as done.
bool VoraJob::setUpTintBlockLayer()
{
    const uint32_t support = params_.getDependTrustMarkSupportMode();
    if ((support & kTintBlockMode) == 0 || tintBlock_ == nullptr || !takesBandLayer(facade_, support)) {
        return true;
    }
    // The library frees the copy it takes.
    auto* copy = static_cast<uint8_t*>(std::malloc(bandLayerBytes(*tintBlock_)));
    if (copy == nullptr) {
        return false;
    }
    BandLayer layer = bandLayerOf(*tintBlock_, copy);
    int alignment = params_.getPDEtrustMarkAlignment();
    if ((support & kTintBlockLayerEx) != 0 && facade_.getVORASetBandLayerExProc() != nullptr) {
        const auto w = static_cast<uint32_t>(pageWidth_);
        const auto h = static_cast<uint32_t>(pageHeight_);
        const uint32_t larger = std::max(w, h);
        const uint32_t smaller = std::min(w, h);
        const bool sideways = params_.isSideTransport() != 0;
        // S04 mono pages turn alignment 0 into 2, but only for the extended call.
        if (params_.isDependKLXPAGES04() != 0 && !params_.iscurPageColor() && alignment == 0) {
            alignment = 2;
        }
        // The page extents are sorted rather than passed as stored: 4760 and 6816 go out in that
        // order upright, and as 6816, 4760 with side transport.
        facade_.VORA_SetBandLayerEx(&layer.image, layer.table, static_cast<uint16_t>(alignment), kLayerThreshold, job_,
                                    static_cast<int32_t>(sideways ? larger : smaller),
                                    static_cast<int32_t>(sideways ? smaller : larger));
    } else {
        // The plain call knows two alignments, so anything but 1 becomes 0.
        facade_.VORA_SetBandLayer(&layer.image, layer.table, alignment == 1 ? 1 : 0, kLayerThreshold, job_);
    }
    return true;
}

// The extended entry counts only if the model's support bits ask for it; otherwise the plain entry
// must exist. setUpTintBlockLayer relies on this when it falls back to the plain call.
bool takesBandLayer(CIMMDLibrary& library, uint32_t support)
{
    return ((support & kTintBlockLayerEx) != 0 && library.getVORASetBandLayerExProc() != nullptr) ||
           library.slots().SetBandLayer != nullptr;
}

size_t bandLayerBytes(const TintBlockDataImage& pattern)
{
    // One bit per dot with rows padded to whole bytes: 100 by 50 dots take 13 bytes a row and 650
    // in all. The 64-bit arithmetic keeps the rounding and the product from wrapping at 32 bits.
    return static_cast<size_t>((uint64_t{pattern.width} + 7) / 8 * pattern.height);
}

// The copy must hold bandLayerBytes() bytes. The image in the result points at it, while the two
// palette entries are held by value.
BandLayer bandLayerOf(const TintBlockDataImage& pattern, uint8_t* copy)
{
    const auto* record = reinterpret_cast<const uint8_t*>(&pattern);
    const size_t bytes = bandLayerBytes(pattern);
    // Both offsets count from the start of the record itself, so the pattern must sit in one block
    // with its dots and palette behind it.
    std::memcpy(copy, record + pattern.dataOffset, bytes);
    const uint8_t* p = record + pattern.paletteOffset;
    // The first and third byte of each palette entry change places: 10, 20, 30, 0 becomes 30, 20,
    // 10, 0.
    return BandLayer{{copy, static_cast<int32_t>(pattern.width), static_cast<int32_t>(pattern.height),
                      static_cast<int32_t>((uint64_t{pattern.width} + 7) / 8), 1},
                     {{p[2], p[1], p[0], p[3]}, {p[6], p[5], p[4], p[7]}}};
}

}  // namespace filter::renderdev
