// The job's graphics states.

#include "render/tessapc2m/job.h"

namespace render::tessapc2m {

// Sizes a band row and makes, copies and frees the graphics states, which stack through next. A
// copy shares its parent's tone and dash arrays, and the owner levels make each array go only with
// the state that allocated it.
int32_t bandRowBytes(const gglobal& job)
{
    const int64_t width = job.pageWidth;
    // Rounds up to whole 8-byte or 4-byte units: 65 dots take 16 bytes on boundary 8, otherwise
    // 12.
    return static_cast<int32_t>(job.bandBoundary == 8 ? (width + 63) / 64 * 8 : (width + 31) / 32 * 4);
}

gstate* NewGState(gglobal* job, pathstack* pool)
{
    gstate* state = newObject<gstate>();
    if (state == nullptr) {
        return nullptr;
    }
    state->matrix = defaultGMatrix();
    state->paint.dither = &job->dither;
    state->paint.toneTable = job->gammaTable;
    state->paint.screenMode = 2;
    state->path.pool = pool;
    return state;
}

gstate* CopyGState(const gstate* state)
{
    gstate* copy = newObject<gstate>(*state);
    if (copy == nullptr) {
        return nullptr;
    }
    copy->level = static_cast<uint16_t>(state->level + 1);
    copy->paint.level = copy->level;
    copy->next = const_cast<gstate*>(state);
    // The member copy took the parent's cells too; without this reset both states would dispose
    // the same path.
    copy->path = GPath{nullptr, nullptr, {}, state->path.pool};
    copy->sealedPath = 0;
    return copy;
}

void DisposeGState(gstate* state)
{
    if (state == nullptr) {
        return;
    }
    // A tone table belongs to the level that built it.
    if (state->paint.toneOwner == state->level) {
        VORAMem_Free(state->paint.toneTable);
    }
    if (state->dashOwner == state->level) {
        VORAMem_Free(state->dashArray);
        VORAMem_Free(state->dashArrayFixed);
    }
    if (state->path.pool != nullptr) {
        gDisposePath(&state->path);
    }
    deleteObject(state);
}

}  // namespace render::tessapc2m
