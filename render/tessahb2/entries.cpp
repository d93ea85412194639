// TessaHB2's entry points: the job and page lifecycle, the dither, the
// gamma table and the tone curve, the matrix and the state stack. Every row
// of the shared table gets a definition; rows not built here answer "not
// supported", and the version script exports the library's own.

#include <algorithm>
#include <cstring>
#include <new>

#include "entry_points.h"
#include "render/core/memory.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/matrix_state.h"
#include "render/mono/colour_state.h"
#include "render/tessahb2/bitmap_emitters.h"
#include "render/tessahb2/entries.h"
#include "render/tessahb2/job.h"
#include "render/tessahb2/page_clip.h"
#include "render/tessahb2/paint_setup.h"
#include "render/tessahb2/screens.h"
#include "render/vora_library_entries.h"

namespace render::tessahb2 {

// Runs a job from VORAInit to VORAEnd with at most one page open at a time, and keeps the page's
// state stack, matrix, dither and tone tables. The handle is the job's address, and the page hangs
// on the job with its clip stack, device and chain of states. The first VORASetMatrix that yields
// a device rule also gives the page its clip. Job blocks dropped while a page is open wait on a
// list of these nodes until endPage has disposed of the device. The macros at the end turn the
// shared table into the exported functions.
struct RetiredBlock {
    RetiredBlock* next;
    void* block;
};

namespace {

constexpr int32_t kPgiPrintType = 1;
constexpr int32_t kMaxBandHeight = 255;
constexpr int64_t kMaxRowBytes = INT16_MAX;
constexpr size_t kGammaSize = 256;

int32_t rowBytesOf(int32_t width)
{
    // Rounds up to whole 32-bit words: 33 dots give 64 / 32 = 2 words, so 8 bytes. The 64-bit sum
    // keeps the added 31 from overflowing.
    return static_cast<int32_t>((static_cast<int64_t>(width) + 31) / 32 * 4);
}

// A block the open page may still point at goes when the page ends; false
// (nothing changed) when memory runs out.
bool retire(gglobal* job, void* block)
{
    if (block == nullptr) {
        return true;
    }
    // The list needs a node of its own, so dropping a block can fail; the block then still belongs
    // to the caller.
    auto* node = static_cast<RetiredBlock*>(VORAMem_Alloc(sizeof(RetiredBlock), 0));
    if (node == nullptr) {
        return false;
    }
    node->next = job->retired;
    node->block = block;
    job->retired = node;
    return true;
}

void freeRetired(gglobal* job)
{
    while (job->retired != nullptr) {
        RetiredBlock* node = job->retired;
        job->retired = node->next;
        VORAMem_Free(node->block);
        VORAMem_Free(node);
    }
}

// Frees (or, under an open page, retires) a block the job drops.
bool release(gglobal* job, void* block)
{
    // With no page open the block is freed at once and this cannot fail. Callers must keep their
    // pointer when it answers false.
    if (job->page != nullptr) {
        return retire(job, block);
    }
    VORAMem_Free(block);
    return true;
}

void* ownedDitherBlock(const gglobal* job)
{
    // Only a dither marked kOwnedDither, as VORASetDither makes it, is the job's to free; for
    // another one, or none, the answer is null.
    return job->dither != nullptr && job->dither->size == kOwnedDither ? const_cast<Dither*>(job->dither) : nullptr;
}

void endPage(gglobal* job, bool output)
{
    pagerec* page = job->page;
    // The current clip's trapezoids; its edges go with the stack's pool.
    const render::GClip& clip = page->state->clip;
    // A region shared with the clip stack or the default clip is left to them. This has to come
    // before the states go, since clip refers into the top state.
    if (!render::gSharedRegion(page->clipStack, job->defaultClip, clip)) {
        render::dUnlinkTrapezList(clip.region);
    }
    for (gstate* state = page->state; state != nullptr;) {
        // The link is read first because the state is gone after DisposeGState.
        gstate* below = state->next;
        DisposeGState(state, page->dev);
        state = below;
    }
    deleteCClip(page->clipStack);
    // The states go before the device because their paths draw on its cell pool, and the device
    // goes before freeRetired because it may still point at retired tables.
    if (output) {
        GDCloseGDevice(page->dev);
    } else {
        GDDisposeGDevice(page->dev);
    }
    VORAPcodeEndPage(job->pcodeGlobal);
    VORAMem_Free(page);
    // From here pageOf answers null for this job, and release frees blocks directly again.
    job->page = nullptr;
    DisposeDefaultClip(job);
    freeRetired(job);
    DisposePattern(&job->patternCache);
    dClearImageCache(&job->imageCache);
}

}  // namespace

uint16_t hb2SetGammaCorrection(uint8_t* table, uint64_t handle)
{
    if (handle == 0) {
        return vora::kVoraBadArgument;
    }
    gglobal* job = jobOf(handle);
    if (table != nullptr) {
        // An existing table is overwritten in place, so states and the device that point at it
        // stay valid and see the new values.
        if (job->gammaTable == nullptr) {
            job->gammaTable = static_cast<uint8_t*>(VORAMem_Alloc(kGammaSize, 0));
            if (job->gammaTable == nullptr) {
                return vora::kVoraNoMemory;
            }
        }
        std::memcpy(job->gammaTable, table, kGammaSize);
    } else if (job->gammaTable != nullptr) {
        // Outer states may still point at the table, so under an open page it is retired. If that
        // fails, the job keeps its table.
        if (!release(job, job->gammaTable)) {
            return vora::kVoraNoMemory;
        }
        job->gammaTable = nullptr;
    }
    pagerec* page = job->page;
    if (page == nullptr) {
        return vora::kVoraOk;
    }
    gstate* state = page->state;
    GCorrection& correction = state->correction;
    // Level 0xFFFF means that no tone curve is set and the state reads the job's table directly.
    // Otherwise the curve has to be rebuilt over the new gamma from its stored points.
    if (correction.ownerLevel == 0xFFFF) {
        correction.table = job->gammaTable;
    } else {
        auto* made = static_cast<uint8_t*>(VORAMem_Alloc(kGammaSize, 1));
        if (made == nullptr) {
            return vora::kVoraNoMemory;
        }
        mono::BuildToneTable(correction.points, job->gammaTable, made);
        // Only a table made at this state's own level may be freed. With a curve made at level 1
        // and the current state at level 2, the old table stays for the outer state and the new
        // one is recorded under level 2.
        if (correction.ownerLevel == state->level) {
            VORAMem_Free(correction.table);
        }
        correction.ownerLevel = state->level;
        correction.table = made;
    }
    // The device keeps its own pointer to the table, so it must follow each change of the state's.
    page->dev->gammaTable = correction.table;
    return vora::kVoraOk;
}

namespace built {

uint64_t VORAInit(vora::JobInfo* info, vora::PageInfo* pageInfo)
{
    // The answer 0 stands for failure here, and the other entries refuse it as a handle.
    if (info == nullptr || pageInfo == nullptr || pageInfo->w <= 0 || pageInfo->h <= 0 || pageInfo->dh <= 0) {
        return 0;
    }
    // Band rows and row bytes are 8- and 16-bit values in the band writer.
    const bool pgi = info->pgiType == kPgiPrintType;
    // PGI pages count two columns for each unit of width. The 64-bit product cannot overflow
    // before the limits below are checked.
    const int64_t lastX = pgi ? static_cast<int64_t>(pageInfo->w) * 2 : pageInfo->w;
    // The last column is counted in, so w = 1000 means 1001 dots: 1032 / 32 = 32 words, or 128
    // bytes a row, and 256 when the scale is doubled.
    int64_t rowBytes = (lastX + 1 + 31) / 32 * 4;
    if (info->Fake_Band_Flag == kScaleDouble) {
        rowBytes *= 2;
    }
    // The largest height is refused because the page height below is h + 1, which would overflow.
    if (pageInfo->dh > kMaxBandHeight || rowBytes > kMaxRowBytes || pageInfo->h == INT32_MAX) {
        return 0;
    }
    // This writes to the caller's record: on a PGI job w comes back doubled, so using the same
    // record for another VORAInit would double it again.
    pageInfo->w = static_cast<int32_t>(lastX);
    auto* job = render::newObject<gglobal>();
    if (job == nullptr) {
        return 0;
    }
    job->pcodeGlobal = VORAPcodeInit(info->dpi, info->mxtType, info->pgiType, info->ImgDataOut, info->lParam,
                                     info->capabilities, info->ulModeSwitch, info->Fake_Band_Flag);
    if (job->pcodeGlobal == nullptr) {
        render::deleteObject(job);
        return 0;
    }
    if (info->cor != nullptr) {
        job->gammaTable = static_cast<uint8_t*>(render::VORAMem_Alloc(kGammaSize, 0));
        if (job->gammaTable == nullptr) {
            // Undone in reverse order, since the job holds the only pointer to the band writer's
            // data.
            VORAPcodeEnd(job->pcodeGlobal);
            render::deleteObject(job);
            return 0;
        }
        // The caller's table is copied, so it need not outlive this call.
        std::memcpy(job->gammaTable, info->cor, kGammaSize);
    }
    // w and h are the last coordinates rather than counts, hence the added one.
    job->pageWidth = pageInfo->w + 1;
    job->pageHeight = pageInfo->h + 1;
    job->bandHeight = static_cast<int16_t>(pageInfo->dh);
    // Rounds up so that a partial last band counts: h = 1000 with bands of 128 rows gives (1001 +
    // 127) / 128 = 8.
    job->bandCount = (job->pageHeight + pageInfo->dh - 1) / pageInfo->dh;
    job->resolution = info->dpi;
    job->screenFrequency = info->lpi;
    job->dither = DecideDither(info->lpi, info->dpi, info->pgiType);
    job->printType = pgi ? kPgiPrintType : 0;
    job->mxtType = info->mxtType;
    job->typeFlags = info->capabilities;
    job->memoryField = info->ulModeSwitch;
    job->scaleMode = info->Fake_Band_Flag;
    return reinterpret_cast<uintptr_t>(job);
}

uint16_t VORAEnd(uint64_t handle)
{
    if (handle == 0) {
        return vora::kVoraBadArgument;
    }
    gglobal* job = jobOf(handle);
    // A page still open is dropped without output. It has to end first, because endPage uses the
    // band writer and the image cache released below, and it also empties the retired list.
    if (job->page != nullptr) {
        endPage(job, false);
    }
    dTerminateImageCache(&job->imageCache);
    render::VORAMem_Free(job->gammaTable);
    VORAPcodeEnd(job->pcodeGlobal);
    // The dither is reached through the job, so it goes before the job does.
    render::VORAMem_Free(ownedDitherBlock(job));
    render::deleteObject(job);
    return vora::kVoraOk;
}

uint16_t VORANewPage(vora::VORAPageMode /*mode*/, uint64_t handle)
{
    // A second page is refused until the open one is closed or disposed of.
    if (handle == 0 || jobOf(handle)->page != nullptr) {
        return vora::kVoraBadArgument;
    }
    gglobal* job = jobOf(handle);
    if (VORAPcodeStartPage(job->pageWidth, rowBytesOf(job->pageWidth), job->bandHeight, job->bandCount,
                           job->pcodeGlobal) != vora::kVoraOk) {
        // The band writer's page is ended even when its start failed.
        VORAPcodeEndPage(job->pcodeGlobal);
        return vora::kVoraNoMemory;
    }
    auto* page = static_cast<pagerec*>(render::VORAMem_Alloc(sizeof(pagerec), 1));
    if (page != nullptr) {
        // Each step runs only if the one before it succeeded, so a non-null state proves that the
        // whole page was built.
        render::newCClip(&page->clipStack);
        page->dev = page->clipStack != nullptr ? GDNewGDevice(job) : nullptr;
        page->state = page->dev != nullptr ? NewGState(job) : nullptr;
        if (page->state != nullptr) {
            // Path cells come from the device's pool, which ties the state's path to the life of
            // this device.
            page->state->path.pool = page->dev->cellPool;
        }
    }
    if (page == nullptr || page->state == nullptr) {
        if (page != nullptr) {
            if (page->dev != nullptr) {
                GDDisposeGDevice(page->dev);
            }
            render::deleteCClip(page->clipStack);
            render::VORAMem_Free(page);
        }
        VORAPcodeEndPage(job->pcodeGlobal);
        return vora::kVoraNoMemory;
    }
    // The page is attached only once it is complete, so a failed call leaves the job with no page
    // open.
    job->page = page;
    SetScreen(nullptr, 1, page->state, page->dev);
    return vora::kVoraOk;
}

uint16_t VORASetScreen(vora::VORAImage* screen, uint8_t mode, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    return page == nullptr ? vora::kVoraBadArgument : SetScreen(screen, mode, page->state, page->dev);
}

uint16_t VORAClosePage(uint64_t handle)
{
    if (pageOf(handle) == nullptr) {
        return vora::kVoraBadArgument;
    }
    endPage(jobOf(handle), true);
    return vora::kVoraOk;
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
    const gglobal* job = jobOf(handle);
    // The doubled scale applies to both directions. Row bytes are padded first and doubled after:
    // 1001 dots give 128, then 256.
    const int32_t factor = job->scaleMode == kScaleDouble ? 2 : 1;
    info->bandByte = static_cast<uint16_t>(rowBytesOf(job->pageWidth) * factor);
    info->bandNum = static_cast<uint16_t>(job->bandCount * factor);
    info->bandDotWidth = static_cast<uint16_t>(job->pageWidth * factor);
    info->bandDotHeight = static_cast<uint16_t>(job->pageHeight * factor);
    info->topSkip = 0;
    return vora::kVoraOk;
}

uint16_t VORASetDither(int16_t width, int16_t height, uint8_t* matrix, uint64_t handle)
{
    if (handle == 0 || matrix == nullptr || width <= 0 || height <= 0) {
        return vora::kVoraBadArgument;
    }
    gglobal* job = jobOf(handle);
    // On PGI jobs a matrix 6 wide is taken and one 8 wide is refused.
    if (job->printType == kPgiPrintType && width % 3 != 0) {
        return vora::kVoraBadArgument;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The header and the thresholds share one block, so a single free releases both. It is
    // allocated before the old dither is released, so running out of memory leaves the old one in
    // use.
    void* block = render::VORAMem_Alloc(static_cast<uint32_t>(sizeof(Dither) + count), 0);
    if (block == nullptr) {
        return vora::kVoraNoMemory;
    }
    if (!release(job, ownedDitherBlock(job))) {
        render::VORAMem_Free(block);
        return vora::kVoraNoMemory;
    }
    auto* thresholds = static_cast<uint8_t*>(block) + sizeof(Dither);
    std::memcpy(thresholds, matrix, count);
    // The kOwnedDither mark is what lets ownedDitherBlock find this block again when it is
    // replaced or the job ends.
    job->dither = new (block) Dither{width, height, kOwnedDither, thresholds};
    return vora::kVoraOk;
}

uint16_t VORASetColorCorrection(vora::VORAPoint* points, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    // Null points are allowed and remove the curve, which puts the job's gamma table, possibly
    // null, back in force.
    if (page == nullptr || (points != nullptr && !mono::ToneCurvePoints(points))) {
        return vora::kVoraBadArgument;
    }
    gstate* state = page->state;
    GCorrection& correction = state->correction;
    uint8_t* table = jobOf(handle)->gammaTable;
    if (points != nullptr) {
        // The new table is ready before the old one is freed, so a failed allocation leaves the
        // current curve untouched.
        table = static_cast<uint8_t*>(render::VORAMem_Alloc(kGammaSize, 1));
        if (table == nullptr) {
            return vora::kVoraNoMemory;
        }
        mono::BuildToneTable(points, jobOf(handle)->gammaTable, table);
    }
    // A table an outer state made stays with it.
    if (correction.ownerLevel == state->level) {
        render::VORAMem_Free(correction.table);
    }
    if (points != nullptr) {
        correction.ownerLevel = state->level;
        // The points are kept so that hb2SetGammaCorrection can rebuild the curve when the gamma
        // changes under it.
        std::copy_n(points, 4, correction.points);
    } else {
        // This marks the table as the job's, so later calls here do not free it as a state's own.
        correction.ownerLevel = 0xFFFF;
    }
    correction.table = table;
    page->dev->gammaTable = table;
    return vora::kVoraOk;
}

uint16_t VORASetMatrix(vora::VORAMatrix* m, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr || m == nullptr) {
        return vora::kVoraBadArgument;
    }
    // The determinant wraps like the 32-bit product the callers expect.
    const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    // Unsigned arithmetic makes the wrap well defined. A true determinant of 65536 * 65536 wraps
    // to 0, so that matrix is refused like a singular one.
    const auto det = static_cast<int32_t>(u(m->a) * u(m->d) - u(m->c) * u(m->b));
    if (det == 0) {
        return vora::kVoraBadArgument;
    }
    render::GMatrix matrix = render::defaultGMatrix();
    matrix.a = static_cast<float>(m->a);
    matrix.b = static_cast<float>(m->b);
    matrix.c = static_cast<float>(m->c);
    matrix.d = static_cast<float>(m->d);
    matrix.tx = static_cast<float>(m->tx);
    matrix.ty = static_cast<float>(m->ty);
    matrix.det = static_cast<float>(det);
    matrix.detSign = det < 0 ? int16_t{-1} : int16_t{1};
    // The order matters: the type is worked out from the coefficients, and the inverse then needs
    // both the determinant and the type.
    matrix.type = hb2MatrixType(&matrix);
    render::gInverse(&matrix, matrix.det, matrix.type, &matrix.inverse);
    render::CalcCoefficient(&matrix);
    render::SetTransFunc(&matrix);
    gstate* state = page->state;
    device* dev = page->dev;
    // The matrix is finished in a local and stored whole, so a refused one never reaches the
    // state.
    state->matrix = matrix;
    dev->matrixType = static_cast<int16_t>(matrix.type);
    if (dev->gdiRule == render::DGDIRuleNone) {
        // The rule has to be set before RectClip, which calls VORASetMatrix again for the unit and
        // the saved matrix. With the rule in place those inner calls skip this branch instead of
        // recursing. The state's matrix is stored earlier for a like reason: RectClip saves it
        // from there and puts it back.
        dev->gdiRule = render::gdiRuleOf(matrix.type);
        if (dev->gdiRule != render::DGDIRuleNone && DefaultClip(dev) == render::kOK) {
            // A fresh page's clip is the page rectangle.
            RectClip(state, dev);
        }
    }
    return vora::kVoraOk;
}

uint16_t VORASetTranslation(int32_t dx, int32_t dy, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return vora::kVoraBadArgument;
    }
    render::GMatrix& m = page->state->matrix;
    // The offsets add to the present translation and do not replace it. A shift changes neither
    // determinant nor type, so only the inverse is worked out again.
    m.tx += static_cast<float>(dx);
    m.ty += static_cast<float>(dy);
    render::gInverse(&m, m.det, m.type, &m.inverse);
    return vora::kVoraOk;
}

uint16_t VORAPushGState(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return vora::kVoraBadArgument;
    }
    // The copy becomes the current state and the old one waits below it as next. The page's clip
    // stack is not touched, and a failed copy leaves the current state in place.
    gstate* copy = CopyGState(page->state, page->dev);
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
    gstate* below = popped->next;
    // The base state made with the page cannot be popped, so an open page always has a state.
    if (below == nullptr) {
        return vora::kVoraBaseGState;
    }
    // With nothing pushed on the clip stack a clip made above has already
    // freed the region below: the popped state's clip stays in force.
    const render::GClip* top = render::CClip_back(page->clipStack);
    // The clip in force after a pop comes from the clip stack or the popped state, not from what
    // the lower state held when it was pushed.
    below->clip = top != nullptr ? *top : popped->clip;
    // This reads the popped state's clip and compares it with the one that stays, so it must run
    // before DisposeGState.
    render::gReleaseClip(page->clipStack, page->dev->job->defaultClip, below->clip, popped->clip);
    DisposeGState(popped, page->dev);
    page->state = below;
    // The popped state may have freed the table the device read.
    page->dev->gammaTable = below->correction.table;
    return vora::kVoraOk;
}

uint16_t VORAPushClip(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return vora::kVoraBadArgument;
    }
    // Clips are stacked on the page, apart from the states: VORAPushGState and VORAPopGState
    // neither push nor pop one here.
    return render::gPushClip(page->clipStack, page->state->clip);
}

uint16_t VORAPopClip(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return vora::kVoraBadArgument;
    }
    render::gPopClip(page->clipStack, &page->state->clip, jobOf(handle)->defaultClip);
    return vora::kVoraOk;
}

uint16_t VORAVoidPushClip(uint64_t /*handle*/)
{
    // Accepted for every handle, even 0, with no effect on the clip stack.
    return vora::kVoraOk;
}

}  // namespace built

namespace pick {
using namespace built;
using namespace vora::library::fallback;
}  // namespace pick

}  // namespace render::tessahb2

// Names are looked up through pick, which sees the functions built here together with the shared
// fallbacks, so a row without a function of its own still resolves.
#define TESSAHB2_CHECK(name, result, params, args) VORA_LIBRARY_CHECK(render::tessahb2::pick, name, result, params)
VORA_ENTRIES(TESSAHB2_CHECK)
#undef TESSAHB2_CHECK

extern "C" {
// C linkage keeps the exported names free of C++ mangling, so callers can find them by their plain
// names.
#define TESSAHB2_DEFINE(name, result, params, args)                                                                    \
    VORA_LIBRARY_DEFINE(render::tessahb2::pick, name, result, params, args)
VORA_ENTRIES(TESSAHB2_DEFINE)
#undef TESSAHB2_DEFINE
}
