// DeviceGState: the device's save stack and its attribute updates.
#include "filter/clip/device_gstate.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "filter/core/gmem.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/klxpage_command.h"

namespace filter::clip {

namespace {

// Bytes of a list's nodes and point arrays.
uint64_t storageBytes(const _PolyStorage* list)
{
    // Counts the capacity of each node rather than its used points, because that is what the
    // allocation occupies. A null list gives 0.
    uint64_t bytes = 0;
    for (; list; list = list->next)
        bytes += sizeof(_PolyStorage) + static_cast<uint64_t>(list->capacity) * sizeof(_CoordinatePoint);
    return bytes;
}

}  // namespace

// Sets up the bottom record of the save stack and, unless the printer intersects clips itself, two
// separate page rectangles: the current clip and the one noted as sent. NewGState reads
// printerIntersect and allocates through clip_, so it can run only once both are initialised.
DeviceGState::DeviceGState(KLXPageCommand* command, Clip* clip, bool intersectOnPrinter, double pageWidth,
                           double height)
    : printerIntersect(intersectOnPrinter), pageHeight(height), command_(command), clip_(clip)
{
    gstateTop = NewGState();
    if (printerIntersect) {
        clipCount = 0;
        return;
    }
    clipPolygons = newPolyNode(4);
    sentClipPolygons = newPolyNode(4);
    if (clipPolygons) {
        Clip::setRectToPoly(clipPolygons->points, 0, 0, pageWidth, pageHeight);
        clipPolygons->count = 4;
    }
    if (sentClipPolygons) {
        Clip::setRectToPoly(sentClipPolygons->points, 0, 0, pageWidth, pageHeight);
        sentClipPolygons->count = 4;
    }
}

DeviceGState::~DeviceGState()
{
    while (gstateTop) {
        // The link is read before DisposeGState frees the record that holds it.
        _dgstate* next = gstateTop->next;
        DisposeGState(gstateTop);
        gstateTop = next;
    }
    Clip::freePolyStorage(clipPolygons);
    Clip::freePolyStorage(sentClipPolygons);
}

// Gives a record with default attributes, plus room for four clip points when clips are
// intersected here. If the second allocation fails the first is released, so the caller gets
// either a complete record or null.
_dgstate* DeviceGState::NewGState()
{
    auto* record = static_cast<_dgstate*>(clip_->allocate(sizeof(_dgstate)));
    if (!record)
        return nullptr;
    *record = {nullptr, 0, 1, 0, 2, 10.0, 1.0, 3, printerIntersect ? 0 : 1, nullptr};
    if (!printerIntersect) {
        record->clipPolygons = newPolyNode(4);
        if (!record->clipPolygons) {
            gfree(record);
            return nullptr;
        }
    }
    return record;
}

// Accepts null. The mode decides whether there are polygons to free, so printerIntersect must keep
// the value it had when the record was made.
void DeviceGState::DisposeGState(_dgstate* record)
{
    if (!record)
        return;
    if (!printerIntersect)
        Clip::freePolyStorage(record->clipPolygons);
    gfree(record);
}

_dgstate* DeviceGState::copyGState(_dgstate* source)
{
    auto* record = static_cast<_dgstate*>(clip_->allocate(sizeof(_dgstate)));
    if (!record)
        return nullptr;
    *record = *source;
    // The struct assignment also copied the list pointer. Clearing it keeps the two records from
    // owning the same polygons, which would otherwise be freed twice.
    record->clipPolygons = nullptr;
    if (printerIntersect) {
        record->clipCount = 1;
        return record;
    }
    // The head takes the size of the source's at once (the copy would
    // resize it to that).
    const int32_t capacity = std::max(source->clipPolygons->capacity, 1);
    auto* head = static_cast<_PolyStorage*>(clip_->allocate(sizeof(_PolyStorage)));
    auto* pts = static_cast<_CoordinatePoint*>(
        clip_->allocate(static_cast<long>(capacity) * static_cast<long>(sizeof(_CoordinatePoint))));
    // Both allocations are tested together, so a single failure path releases the head, the points
    // and the record.
    if (!head || !pts) {
        gfree(head);
        gfree(pts);
        gfree(record);
        return nullptr;
    }
    *head = {nullptr, 0, capacity, pts};
    record->clipPolygons = head;
    // The only caller passes gstateTop, whose polygons were just written.
    if (clip_->copyCurrentClipPath(gstateTop->clipCount, gstateTop->clipPolygons, 0, head) != kClipDone) {
        Clip::freePolyStorage(head);
        gfree(record);
        return nullptr;
    }
    return record;
}

// Direction 0 saves the device's attributes into the top record; any other value restores them
// from it. Saving copies the polygons and may run out of memory, while restoring swaps them and
// always succeeds.
int32_t DeviceGState::copyCurrentGState(int32_t direction)
{
    _dgstate* top = gstateTop;
    if (direction != 0) {
        gstateDepth = top->depth;
        if (!printerIntersect) {
            // The record on top holds nothing meaningful once restored from,
            // so its polygons are taken over rather than copied: a restore
            // cannot fail half-way.
            std::swap(clipPolygons, top->clipPolygons);
            // The count has to travel with its list. The record is left with the device's former
            // polygons, which the next save copies over.
            std::swap(clipCount, top->clipCount);
        }
        lineWidth = top->lineWidth;
        lineCap = top->lineCap;
        lineJoin = top->lineJoin;
        miterLimit = top->miterLimit;
        flatness = top->flatness;
        clipRule = top->clipRule;
        return kClipDone;
    }
    top->depth = gstateDepth;
    if (!printerIntersect) {
        // The one step that can fail comes before the count and the line attributes are stored, so
        // a failed save leaves those as they were in the record.
        if (clip_->copyCurrentClipPath(clipCount, clipPolygons, top->clipCount, top->clipPolygons) != kClipDone)
            return kClipMemoryFull;
        top->clipCount = clipCount;
    }
    top->lineWidth = lineWidth;
    top->lineCap = lineCap;
    top->lineJoin = lineJoin;
    top->miterLimit = miterLimit;
    top->flatness = flatness;
    top->clipRule = clipRule;
    return kClipDone;
}

// Reserves memory for the polygon copies a save is about to make. It returns true without a
// reservation when there are no polygons to copy or no job parameters to account against.
bool DeviceGState::holdSavedClip(filter::job::JobMemory::Hold* hold)
{
    if (printerIntersect || !params_)
        return true;
    // The record on top takes a copy and the new record on top another.
    const uint64_t copies = 2 * storageBytes(clipPolygons);
    const uint64_t kept = storageBytes(gstateTop->clipPolygons);
    // The top record's present storage is replaced, so it is deducted: a clip of 300 bytes over a
    // record holding 100 needs 600 - 100 = 500. If more is kept than needed the result is 0
    // instead of an unsigned wrap.
    const uint64_t bytes = copies > kept ? copies - kept : 0;
    filter::job::JobMemory& memory = params_->memory();
    // Checking bytes against the budget first keeps the subtraction from wrapping. With a budget
    // of 1000 and 500 bytes wanted, up to 500 may already be held.
    const bool fits = bytes <= memory.budget() && memory.held() <= memory.budget() - bytes;
    // Until one request has been refused, even an oversized one is put to the job memory.
    // Afterwards oversized requests are turned down here by leaving *hold empty, while those that
    // fit are still asked for.
    if (fits || !savedClipRefused_)
        *hold = memory.hold(bytes, "a saved clip's polygons");
    if (!*hold)
        savedClipRefused_ = true;
    return static_cast<bool>(*hold);
}

// Stores the current state in the present top record and puts a copy of that record above it. The
// saved state is therefore the one just below the top, which is where popGState reads it.
int32_t DeviceGState::pushGState()
{
    _dgstate* r = gstateTop;
    filter::job::JobMemory::Hold hold;
    // A clip too large to save is saved as one of no area: what follows
    // its restore is clipped away rather than drawn under the inner clip.
    _CoordinatePoint square[4];
    Clip::setRectToPoly(square, 0, 0, 1, 1);
    _PolyStorage noArea{nullptr, 4, 4, square};
    _PolyStorage* const polygons = clipPolygons;
    const int32_t count = clipCount;
    if (!holdSavedClip(&hold)) {
        // The device points at a list on this function's stack for the duration of the copies, so
        // the real pointer and count must be put back before any return.
        clipPolygons = &noArea;
        clipCount = 1;
    }
    _dgstate* n = nullptr;
    // The order matters: copyGState duplicates the polygons that copyCurrentGState has just
    // written into the top record. If either fails the stack keeps its old top.
    const bool saved = copyCurrentGState(0) == kClipDone && (n = copyGState(r)) != nullptr;
    clipPolygons = polygons;
    clipCount = count;
    if (!saved)
        return kGStateMemoryFull;
    n->next = r;
    gstateTop = n;
    ++gstateDepth;
    // One entry is added for each successful push, and popGState removes one for each record it
    // takes off.
    savedClipHolds_.push_back(std::move(hold));
    return kClipDone;
}

// The bottom record is never popped. The top has to move down before copyCurrentGState runs,
// because that function restores from whatever gstateTop points at; the record taken off is freed
// last.
int32_t DeviceGState::popGState()
{
    if (!gstateTop->next)
        return kGStateNothingSaved;
    _dgstate* t = gstateTop;
    gstateTop = t->next;
    copyCurrentGState(1);
    DisposeGState(t);
    savedClipHolds_.pop_back();
    return kClipDone;
}

void DeviceGState::saveState(GfxState*)
{
    // A save without a record is counted, so that its restore pops nothing
    // and the later ones stay paired with their saves.
    if (pushGState() != kClipDone)
        ++failedSaves;
    // Sent whether or not the record could be saved, so the save and restore commands in the
    // output stay in step.
    if (printerIntersect)
        write("cppE", {1});
}

void DeviceGState::restoreState(GfxState*)
{
    if (failedSaves > 0)
        --failedSaves;
    else
        popGState();
    // A failed clip stays in force until the level drops below the one noted for it: noted at 3,
    // it still holds at 3 and is cleared at 2.
    if (clipFailed && saveLevel() < clipFailedLevel)
        clipFailed = false;
    if (printerIntersect)
        write("cppE", {2});
}

void DeviceGState::updateFlatness(GfxState* state)
{
    // Clamping before the cast keeps large values from wrapping: 40000 becomes 32767, where a bare
    // cast would give -25536. Zero and negative values then become 1, and a value equal to the
    // last one sent writes nothing.
    auto f = static_cast<int16_t>(std::clamp(state->getFlatness(), -32768, 32767));
    if (f < 1)
        f = 1;
    if (f == sentFlatness)
        return;
    sentFlatness = f;
    flatness = f;
    write("flpG", {f});
}

// Collects one bit per ink used, and bits already set remain. With c = 0.2 and k = 1 the call adds
// 1 and 8, which makes 9.
void DeviceGState::addProcessColor(double c, double m, double y, double k)
{
    if (c > 0)
        processColors |= 1;
    if (m > 0)
        processColors |= 2;
    if (y > 0)
        processColors |= 4;
    if (k > 0)
        processColors |= 8;
}

// Divides the scale out of the matrix and looks at the signs left over. For a = 2, d = -3 and no b
// or c, t is 3, u is 1 and v is -1, so the result is 1; a = -2, d = 3 gives 2. Equal signs, as in
// an upright or half-turned page, give 0.
int32_t DeviceGState::checkMirrorCTM(GfxState* state)
{
    const double* m = state->getCTM();
    double a = m[0], b = m[1], c = m[2], d = m[3];
    double s;
    double t;
    // The larger of a and b becomes the divisor. When b is larger, u stays strictly between -1 and
    // 1, so that branch ends in 0. A singular matrix produces infinities or NaN, which match
    // neither test and also give 0.
    if (std::fabs(b) <= std::fabs(a)) {
        s = std::fabs(a);
        t = b * c / a - d;
    } else {
        s = std::fabs(b);
        t = a * d / b - c;
    }
    double u = a / s;
    double v = d / std::fabs(t);
    if (u == 1 && v == -1)
        return 1;
    if (u == -1 && v == 1)
        return 2;
    return 0;
}

double DeviceGState::getMinimumValue(double a, double b, double c, double d)
{
    return std::min({a, b, c, d});
}

double DeviceGState::getMaximumValue(double a, double b, double c, double d)
{
    return std::max({a, b, c, d});
}

void DeviceGState::write(const char* mnemonic, std::initializer_list<int32_t> values)
{
    // There is room for twelve values, so a caller must not pass more. Entries past count stay
    // unset and are not meant to be read.
    _KLXPAGEParams params[12];
    int count = 0;
    for (int32_t v : values) {
        params[count].kind = 0;
        params[count++].value.i = v;
    }
    command_->writeKLXPAGE(mnemonic, params, count);
}

}  // namespace filter::clip
