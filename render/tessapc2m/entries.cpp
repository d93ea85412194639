// TessaPC2m's entry points for the job and its pages, the graphics-state
// stack and the state setters of the paint. Every row of the shared table
// gets a definition; rows not built answer "not supported", and the
// version script exports the library's own.

#include <cmath>
#include <cstring>

#include "render/geometry/clip_stack.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/region.h"
#include "render/mono/colour_state.h"
#include "render/mono/emitters.h"
#include "render/mono/page_device.h"
#include "render/tessapc2m/entries.h"
#include "render/tessapc2m/job.h"
#include "render/tessapc2m/page_geometry.h"
#include "render/vora_library_entries.h"

namespace render::tessapc2m {

namespace {

constexpr int32_t kPgiPrintType = 1;
// The band raster record carries the band height in one byte and the page
// width block the last column in 16 bits; band numbers are 16 bits.
constexpr int32_t kMaxBandHeight = 255;
constexpr int32_t kMaxLastColumn = 65535;
constexpr int64_t kMaxBands = 65535;
constexpr size_t kGammaSize = 256;

// Every state, and the clip in force unless the page rectangle or the clip
// stack holds it. (As in the engine, only the clip in force and the stack's
// own regions are live; a state below may name one a later clip replaced.)
void disposeStates(pagerec* page)
{
    if (page->state != nullptr) {
        releaseStateClip(page, page->state, GClip{});
    }
    for (gstate* state = page->state; state != nullptr;) {
        gstate* below = state->next;
        DisposeGState(state);
        state = below;
    }
    page->state = nullptr;
}

// Ends the open page, written or thrown away; true when a band of it went
// out with nothing for want of memory.
bool endPage(gglobal* job, bool output)
{
    pagerec* page = job->page;
    disposeStates(page);
    disposeClipStack(page);
    EndPathCell(page->cellPool);
    dFreeDefaultRegion(&page->defaultClip);
    mono::disposeGeometry(page->dev);
    if (output) {
        mono::GDCloseGDevice(page->dev);
    } else {
        mono::GDDisposeGDevice(page->dev);
    }
    job->patternControl->DisposePattern();
    disposeDrowned(page);
    const bool lost = output && job->pcodeGlobal->PageLostBand();
    job->pcodeGlobal->VORAPcodeEndPage();
    deleteObject(page);
    job->page = nullptr;
    return lost;
}

void freeJob(gglobal* job)
{
    if (job->glyphCache != nullptr) {
        // A cell's rows left with it are its own (registrations keep copies).
        for (uint16_t slot = 0; slot < job->glyphCache->GetMaxnum(); ++slot) {
            if (mono::CImageCell* cell = job->glyphCache->GetImageCache(slot); cell != nullptr) {
                VORAMem_Free(cell->GetImage());
                cell->SetImage(nullptr);
            }
        }
    }
    VORAMem_Free(job->gammaTable);
    VORAMem_Free(job->dither.thresholds);
    deleteObject(job);
}

// A 16-bit value stored most significant byte first.
uint16_t bigEndian16(const uint16_t& stored)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&stored);
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

uint8_t* copyBlock(const uint8_t* from, size_t n)
{
    auto* to = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(n == 0 ? 1 : n), 0));
    if (to != nullptr && n != 0) {
        std::memcpy(to, from, n);
    }
    return to;
}

// The page rectangle as the clip of every state, once the page has a
// drawing rule; without memory the states keep no clip and paint nothing.
void pageRectangle(pagerec* page)
{
    const mono::device* dev = page->dev;
    // The rectangle's sides lie on the page's edges: every column and row is inside.
    trapezoid* region = GDSetDefaultClipTrapez(0, dev->pageWidth, 0, dev->pageHeight, dev->gdiRule);
    if (region == nullptr) {
        return;
    }
    dSetDefaultRegion(&page->defaultClip, region, GDBox{0, dev->pageWidth * 16, 0, dev->pageHeight * 16},
                      GBox{0.0f, static_cast<float>(dev->pageWidth), 0.0f, static_cast<float>(dev->pageHeight)});
    for (gstate* state = page->state; state != nullptr; state = state->next) {
        state->clip = page->defaultClip;
    }
}

void installMatrix(GMatrix& m, pagerec* page)
{
    m.type = Check_Mat_Type(&m);
    gInverse(&m, m.det, m.type, &m.inverse);
    CalcCoefficient(&m);
    SetTransFunc(&m);
    page->state->matrix = m;
    mono::device* dev = page->dev;
    dev->matrixType = m.type;
    if (dev->gdiRule == DGDIRuleNone) {
        dev->gdiRule = gdiRuleOf(m.type);
        if (dev->gdiRule != DGDIRuleNone) {
            pageRectangle(page);
        }
    }
}

}  // namespace

namespace built {

uint64_t VORAInit(vora::JobInfo* info, vora::PageInfo* pageInfo)
{
    if (info == nullptr || pageInfo == nullptr || pageInfo->w <= 0 || pageInfo->h <= 0 || pageInfo->dh <= 0) {
        return 0;
    }
    const auto* dither = static_cast<const DitherRecord*>(info->dither);
    const uint16_t ditherWidth = dither != nullptr ? bigEndian16(dither->width) : 0;
    const uint16_t ditherHeight = dither != nullptr ? bigEndian16(dither->height) : 0;
    const bool pgi = info->pgiType == kPgiPrintType;
    const int64_t bands = (int64_t{pageInfo->h} + pageInfo->dh) / pageInfo->dh;
    // The dither must be present; band heights, the last column and the band
    // count must fit the records that carry them, and PGI halves a band.
    if (dither == nullptr || ditherWidth == 0 || ditherHeight == 0 || dither->thresholds == nullptr ||
        pageInfo->dh > kMaxBandHeight || (pgi && pageInfo->dh % 2 != 0) || pageInfo->w > kMaxLastColumn ||
        bands > kMaxBands) {
        return 0;
    }
    gglobal* job = newObject<gglobal>();
    if (job == nullptr) {
        return 0;
    }
    job->pcodeGlobal = makeOwned<mono::CMonoPcodeGlobal>();
    const auto overrun = static_cast<int32_t>(std::min<uint32_t>(info->overrunLimit, INT32_MAX));
    if (job->pcodeGlobal == nullptr || job->pcodeGlobal->InitPcodeGlobal(info->ImgDataOut, info->memorySize, overrun,
                                                                         info->lParam, info->capabilities) != kOK) {
        freeJob(job);
        return 0;
    }
    job->glyphCache = makeOwned<mono::CFontCache>();
    if (pgi) {
        job->patternControl = makeOwned<mono::CPGIMonoControl>();
    } else {
        job->patternControl = makeOwned<mono::CNormalMonoControl>();
    }
    const size_t thresholds = size_t{ditherWidth} * ditherHeight;
    job->dither = mono::VORADither{ditherWidth, ditherHeight, copyBlock(dither->thresholds, thresholds)};
    if (info->cor != nullptr) {
        job->gammaTable = copyBlock(info->cor, kGammaSize);
    }
    if (job->glyphCache == nullptr || job->patternControl == nullptr || job->dither.thresholds == nullptr ||
        (info->cor != nullptr && job->gammaTable == nullptr)) {
        freeJob(job);
        return 0;
    }
    job->pageWidth = pageInfo->w + 1;
    job->pageHeight = pageInfo->h + 1;
    job->bandHeight = static_cast<int16_t>(pageInfo->dh);
    job->bandCount = static_cast<int32_t>(bands);
    job->resolution = info->dpi;
    job->printType = pgi ? kPgiPrintType : 0;
    job->printerMemory = info->memorySize;
    job->typeFlags = info->capabilities;
    job->bandBoundary = info->BandBoundary;
    job->jobKind = static_cast<uint32_t>(info->pMode);
    mono::gglobal& d = job->deviceJob;
    d.emitters = &mono::pc2mEmitters();
    d.pcodeGlobal = job->pcodeGlobal.get();
    d.pageWriter = job->pcodeGlobal.get();
    d.patterns = job->patternControl.get();
    d.pageWidth = job->pageWidth;
    d.pageHeight = job->pageHeight;
    d.bandHeight = job->bandHeight;
    d.bandCount = job->bandCount;
    d.pgiType = job->printType;
    d.jobFlags = job->typeFlags;
    d.dither = &job->dither;
    d.toneTable = job->gammaTable;
    return reinterpret_cast<uintptr_t>(job);
}

uint16_t VORAEnd(uint64_t handle)
{
    if (handle == 0) {
        return vora::kVoraBadArgument;
    }
    gglobal* job = jobOf(handle);
    // A page left open is thrown away, not leaked.
    if (job->page != nullptr) {
        endPage(job, false);
    }
    freeJob(job);
    return vora::kVoraOk;
}

uint32_t VORAAdditionalInfo(vora::VORAAddInfo* info, uint64_t handle)
{
    if (info == nullptr || handle == 0) {
        return vora::kVoraBadArgument;
    }
    gglobal* job = jobOf(handle);
    if (info->AddInfoVer == 1) {
        if (info->BandBoundary != 0xFFFFFFFFu) {
            job->bandBoundary = info->BandBoundary;
        }
        if (info->pType != 0xFFFFFFFFu) {
            job->typeFlags = info->pType;
            job->deviceJob.jobFlags = info->pType;
        }
    }
    return vora::kVoraOk;
}

uint16_t VORANewPage(vora::VORAPageMode /*mode*/, uint64_t handle)
{
    if (handle == 0 || jobOf(handle)->page != nullptr) {
        return vora::kVoraBadArgument;
    }
    gglobal* job = jobOf(handle);
    mono::CMonoPcodeGlobal& writer = *job->pcodeGlobal;
    if (writer.VORAPcodeStartPage(job->pageWidth - 1, bandRowBytes(*job), job->bandHeight, job->bandCount) != kOK) {
        writer.VORAPcodeEndPage();
        return vora::kVoraNoMemory;
    }
    pagerec* page = newObject<pagerec>();
    if (page != nullptr) {
        page->dev = mono::GDNewGDevice(&job->deviceJob);
        page->cellPool = InitPathCell();
        newCClip(&page->clipStack);
        const bool made = page->dev != nullptr && page->cellPool != nullptr && page->clipStack != nullptr;
        page->state = made ? NewGState(job, page->cellPool) : nullptr;
    }
    if (page == nullptr || page->state == nullptr) {
        if (page != nullptr && page->dev != nullptr) {
            mono::GDDisposeGDevice(page->dev);
        }
        if (page != nullptr) {
            EndPathCell(page->cellPool);
            deleteCClip(page->clipStack);
        }
        deleteObject(page);
        writer.VORAPcodeEndPage();
        return vora::kVoraNoMemory;
    }
    job->page = page;
    SetScreen(nullptr, 1, 1, handle);
    return vora::kVoraOk;
}

uint16_t VORAClosePage(uint64_t handle)
{
    if (pageOf(handle) == nullptr) {
        return vora::kVoraBadArgument;
    }
    // A band that went out with nothing lost part of the page.
    return endPage(jobOf(handle), true) ? vora::kVoraNoMemory : vora::kVoraOk;
}

uint16_t VORADisposePage(uint64_t handle)
{
    if (pageOf(handle) == nullptr) {
        return vora::kVoraBadArgument;
    }
    endPage(jobOf(handle), false);
    return vora::kVoraOk;
}

uint16_t VORAGetPageInfo(vora::VORAReturnPageInfo* info, uint64_t handle)
{
    if (info == nullptr || pageOf(handle) == nullptr) {
        return vora::kVoraBadArgument;
    }
    const gglobal& job = *jobOf(handle);
    // The open page's bands: a boundary changed since applies from the next page.
    info->bandByte = static_cast<uint16_t>(job.pcodeGlobal->GetWidthRow());
    info->bandNum = static_cast<uint16_t>(job.bandCount);
    info->bandDotWidth = static_cast<uint16_t>(job.pageWidth - 1);
    info->bandDotHeight = static_cast<uint16_t>(job.pageHeight - 1);
    info->topSkip = 0;
    info->leftSkip = 0;
    return vora::kVoraOk;
}

uint16_t VORAPushGState(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return vora::kVoraBadArgument;
    }
    gstate* copy = CopyGState(page->state);
    if (copy == nullptr) {
        return vora::kVoraNoMemory;
    }
    page->state = copy;
    return vora::kVoraOk;
}

uint16_t VORAPopGState(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return vora::kVoraBadArgument;
    }
    gstate* popped = page->state;
    if (popped->next == nullptr) {
        return vora::kVoraBaseGState;
    }
    // The restored state takes the clip saved on top of the clip stack, the
    // popped one's going unless held elsewhere; with no entry the popped
    // state's clip stays in force.
    gstate* restored = popped->next;
    const GClip* top = CClip_back(page->clipStack);
    restored->clip = top != nullptr ? *top : popped->clip;
    if (top != nullptr) {
        releaseStateClip(page, popped, restored->clip);
    }
    page->state = restored;
    DisposeGState(popped);
    mono::device* dev = page->dev;
    dev->matrixType = page->state->matrix.type;
    dev->toneTable = page->state->paint.toneTable;
    return vora::kVoraOk;
}

uint16_t VORASetMatrix(vora::VORAMatrix* m, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr || m == nullptr) {
        return vora::kVoraBadArgument;
    }
    const int64_t det = int64_t{m->a} * m->d - int64_t{m->c} * m->b;
    if (det == 0) {
        return vora::kVoraBadArgument;
    }
    GMatrix matrix = defaultGMatrix();
    matrix.a = static_cast<float>(m->a);
    matrix.b = static_cast<float>(m->b);
    matrix.c = static_cast<float>(m->c);
    matrix.d = static_cast<float>(m->d);
    matrix.tx = static_cast<float>(m->tx);
    matrix.ty = static_cast<float>(m->ty);
    matrix.det = static_cast<float>(det);
    matrix.detSign = det < 0 ? int16_t{-1} : int16_t{1};
    installMatrix(matrix, page);
    return vora::kVoraOk;
}

uint16_t VORASetTranslation(int32_t dx, int32_t dy, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return vora::kVoraBadArgument;
    }
    GMatrix m = page->state->matrix;
    m.tx += static_cast<float>(dx);
    m.ty += static_cast<float>(dy);
    installMatrix(m, page);
    return vora::kVoraOk;
}

uint16_t VORASetScale(float factor, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return vora::kVoraBadArgument;
    }
    GMatrix m = page->state->matrix;
    m.a *= factor;
    m.b *= factor;
    m.c *= factor;
    m.d *= factor;
    m.det *= factor * factor;
    // A factor that leaves no finite, invertible matrix changes nothing.
    if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) || m.det == 0.0f ||
        !std::isfinite(m.det)) {
        return vora::kVoraBadArgument;
    }
    m.scale = factor;
    installMatrix(m, page);
    return vora::kVoraOk;
}

uint16_t VORASetColor(vora::VORAColor* color, uint16_t position, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr || color == nullptr) {
        return vora::kVoraBadArgument;
    }
    return mono::SetColor(&page->state->paint, color, position);
}

uint16_t VORASetBackground(uint8_t background, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return vora::kVoraBadArgument;
    }
    page->state->paint.backgroundMode = background;
    return vora::kVoraOk;
}

uint16_t VORASetLogicalFunc(uint16_t code, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    return page == nullptr ? vora::kVoraBadArgument : mono::SetLogicalFunc(&page->state->paint, code);
}

uint16_t VORASetLogicalFunc2(uint16_t code, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    return page == nullptr ? vora::kVoraBadArgument : mono::SetLogicalFunc2(&page->state->paint, code);
}

uint16_t VORASetColorCorrection(vora::VORAPoint* points, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return vora::kVoraBadArgument;
    }
    return mono::SetColorCorrection(&page->state->paint, page->dev, points, jobOf(handle)->gammaTable);
}

}  // namespace built

namespace pick {
using namespace built;
using namespace images;
using namespace paths;
using namespace vora::library::fallback;
}  // namespace pick

}  // namespace render::tessapc2m

#define TESSAPC2M_CHECK(name, result, params, args) VORA_LIBRARY_CHECK(render::tessapc2m::pick, name, result, params)
VORA_ENTRIES(TESSAPC2M_CHECK)
#undef TESSAPC2M_CHECK

extern "C" {
#define TESSAPC2M_DEFINE(name, result, params, args)                                                                   \
    VORA_LIBRARY_DEFINE(render::tessapc2m::pick, name, result, params, args)
VORA_ENTRIES(TESSAPC2M_DEFINE)
#undef TESSAPC2M_DEFINE
}
