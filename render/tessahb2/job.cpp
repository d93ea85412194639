// The job's records: the dither choice, the graphics states and the
// matrix type rule of this library.

#include "render/tessahb2/job.h"

#include <cstring>

#include "render/core/memory.h"
#include "render/geometry/clip_stack.h"

namespace render::tessahb2 {

namespace {

// Chooses a halftone dither and runs the life of graphics states. NewGState fills a first state
// from the job, CopyGState makes the next level with a link back to its source, and DisposeGState
// releases one level. A copy shares its source's arrays by pointer, so a level number is compared
// with an owner level before a shared array is freed. The path is the exception: a copy starts its
// own.
constexpr int32_t kPgiPrintType = 1;

int screenClass(int16_t screen)
{
    // The limits belong to the lower class: 53 gives 0, 54 and 71 give 1, 106 gives 2 and 107
    // gives 3.
    if (screen <= 53) {
        return 0;
    }
    if (screen <= 71) {
        return 1;
    }
    return screen <= 106 ? 2 : 3;
}

}  // namespace

const Dither* DecideDither(int16_t screen, int16_t resolution, int32_t printType)
{
    // Each table holds the four classes for other resolutions first, then four for 600: screen 80
    // gives 2, or 6 at 600.
    int index = screenClass(screen) + (resolution == 600 ? 4 : 0);
    const Dither* table = printType == kPgiPrintType ? THmAtPGI : THmAt;
    // An empty slot falls back by a single step, so the slot below it must be filled, and slot 0
    // must not be empty.
    if (table[index].thresholds == nullptr) {
        --index;
    }
    return &table[index];
}

int32_t hb2MatrixType(const DRMatrix* m)
{
    const int32_t type = Check_Mat_Type(m);
    // Equal a and d are reported as general, so a caller testing for GMat_Diag sees only unequal
    // pairs, such as 1 and -1.
    if (type == GMat_Diag && m->a == m->d) {
        return GMat_General;
    }
    return type;
}

gstate* NewGState(gglobal* job)
{
    auto* state = static_cast<gstate*>(VORAMem_Alloc(sizeof(gstate), 1));
    if (state == nullptr) {
        return nullptr;
    }
    state->pageWidth = job->pageWidth;
    state->pageHeight = job->pageHeight;
    state->matrix = defaultGMatrix();
    state->halfWidth = 0.5f;
    state->dashOn = 1;
    state->dashFixedOK = 1;
    state->lineJoin = 2;
    state->miterLimit = 10.0f;
    state->flatness = 1.0f;
    state->miterLength = 5.0f;
    state->screenOpaque = 1;
    state->backGray = 255;
    state->bgMode = 1;
    state->clearBitGray = 255;
    state->rop = 0xEA;
    state->rop2 = 0xEA;
    // These repeat the float fields above in 16.16 (0.5 is 0x8000, 10 is 0xA0000), so a default
    // has to change in both places.
    state->halfWidthFixed = 0x8000;
    state->miterLimitFixed = 0xA0000;
    state->flatnessFixed = 0x10000;
    state->miterLengthFixed = 0x50000;
    state->dither = job->dither;
    // This level marks the table as the job's: DisposeGState compares it with the state's level
    // and leaves the table alone.
    state->correction.ownerLevel = 0xFFFF;
    state->correction.table = job->gammaTable;
    return state;
}

gstate* CopyGState(const gstate* state, device* /*dev*/)
{
    auto* copy = static_cast<gstate*>(VORAMem_Alloc(sizeof(gstate), 0));
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(static_cast<void*>(copy), state, sizeof(gstate));
    copy->path = GPath{nullptr, nullptr, {}, state->path.pool};
    // Lines after the push go on from the current point. The cells stay
    // the state's below: the copy starts a sub-path of its own there.
    const subpath* open = state->path.last;
    if (open != nullptr && open->closed == 0) {
        subpath* carried = gNewSubPath(copy->path.pool);
        // Only the block is freed here, since the copied pointers still belong to the source
        // state.
        if (carried == nullptr) {
            VORAMem_Free(copy);
            return nullptr;
        }
        gMakeMoveto(state->currentPoint.x, state->currentPoint.y, carried);
        gAppendSubPath(&copy->path, carried);
    }
    copy->level = static_cast<uint16_t>(state->level + 1);
    copy->next = const_cast<gstate*>(state);
    return copy;
}

void gClearClip(gstate* state, device* dev)
{
    // The default clip and saved entries share their regions with the state.
    const gglobal* job = dev->job;
    if (gSharedRegion(job->page != nullptr ? job->page->clipStack : nullptr, job->defaultClip, state->clip)) {
        state->clip = GClip{};
    } else {
        GDClearRegion(&state->clip);
    }
}

void DisposeGState(gstate* state, device* /*dev*/)
{
    if (state == nullptr) {
        return;
    }
    gDisposePath(&state->path);
    if (state->level == state->dashOwner) {
        VORAMem_Free(state->dashArray);
        VORAMem_Free(state->dashArrayFixed);
    }
    if (state->level == state->correction.ownerLevel) {
        VORAMem_Free(state->correction.table);
    }
    VORAMem_Free(state);
}

}  // namespace render::tessahb2
