// Trapezoid output: one trapezoid painted row by row or stored in the clip
// region being made; visibility, page clamp, dots, horizontal runs and the
// buffers a band frees.

#include <algorithm>

#include "render/core/fill_emitters.h"
#include "render/core/memory.h"
#include "render/core/pcode_global.h"
#include "render/geometry/dot_paint.h"
#include "render/geometry/edges.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/trapezoid_clip.h"
#include "render/geometry/trapezoids.h"

namespace render {

using raster::firstRowOf;
using raster::lastRowOf;

namespace {

bool vertical(const edge* e)
{
    // With neither a whole step nor a remainder the digital line never changes column, so dlColumn
    // can be used for any row.
    return e->dlStep == 0 && e->dlRemainder == 0;
}

// The one-row span of a trapezoid, for the device's line emitter.
Result outputRow(const trapezoid* t, int32_t row, device* dev)
{
    int32_t x0 = 0;
    int32_t x1 = 0;
    // A row without a printable span counts as done and returns kOK.
    return dOneRowSpan(t, row, dev->gdiRule, dev->pageWidth, &x0, &x1) ? dev->lineEmitter(x0, x1, row, dev) : kOK;
}

Result outputRows(trapezoid* t, int32_t first, int32_t last, int32_t fill, device* dev)
{
    // Storing comes before any row is clamped, so a clip region keeps the parts of a trapezoid
    // that lie off the page.
    if (fill == GDFillClip) {
        return AppendTrapezoid(t, dev);
    }
    if (fill > GDFillClip) {
        return kOK;
    }
    // Rows off the page are not emitted: under rules 2 and 3 the page-sized
    // clip reaches one row past the last, which the emitters refuse.
    const bool several = first < last;
    // Whether there were several rows is settled before this clamp: rows -1 to 0 still go to
    // GDIFill with row 0 alone, while a trapezoid of one row from the start gets the span limited
    // by its corners.
    first = std::max(first, 0);
    last = std::min(last, dev->pageHeight - 1);
    if (first > last) {
        return kOK;
    }
    return several ? GDIFill(t, first, last, dev) : outputRow(t, first, dev);
}

}  // namespace

Result dOutputTrapezoid(trapezoid* t, int32_t fill, device* dev)
{
    return outputRows(t, firstRowOf(t->yTop, dev->gdiRule), lastRowOf(t->yBottom, dev->gdiRule), fill, dev);
}

// y0 and y1 limit only what is painted; with GDFillClip the trapezoid is stored with its own top
// and bottom.
Result dOutputTrapezoid2(trapezoid* t, int32_t y0, int32_t y1, int32_t fill, device* dev)
{
    return outputRows(t, firstRowOf(y0, dev->gdiRule), lastRowOf(y1, dev->gdiRule), fill, dev);
}

trapezoid dTrapezOf(const DLTrapez* l)
{
    // The shift drops the 12 low bits of the finer top and bottom: 0x18FFF becomes 0x18. The edges
    // are shared with l, not copied.
    return trapezoid{nullptr,
                     static_cast<int32_t>(l->yTop >> 12),
                     static_cast<int32_t>(l->yBottom >> 12),
                     l->xLeftTop,
                     l->xLeftBottom,
                     l->xRightTop,
                     l->xRightBottom,
                     l->left,
                     l->right};
}

Result dOutputTrapezoid64(const DLTrapez* l, int32_t fill, device* dev)
{
    trapezoid t = dTrapezOf(l);
    if (fill == GDFillClip) {
        // Passing a local is fine here, since the list stores its own copy.
        return AppendTrapezoid(&t, dev);
    }
    if (fill > GDFillClip) {
        return kOK;
    }
    // Rows are worked out from l's full-precision values, not from t, whose dropped bits could
    // move an edge across a row boundary.
    const int64_t first = std::max<int64_t>(raster::firstRowOf64(l->yTop, dev->gdiRule), 0);
    const int64_t last = std::min<int64_t>(raster::lastRowOf64(l->yBottom, dev->gdiRule), dev->pageHeight - 1);
    if (first > last || t.left == nullptr || t.right == nullptr) {
        return kOK;
    }
    return GDIFill(&t, static_cast<int32_t>(first), static_cast<int32_t>(last), dev);
}

bool dOneRowSpan(const trapezoid* t, int32_t row, int32_t rule, int32_t pageWidth, int32_t* x0, int32_t* x1)
{
    const edge* l = t->left;
    const edge* r = t->right;
    if (l == nullptr || r == nullptr) {
        return false;
    }
    // A slanted edge has to be evaluated for this row; a vertical one has its column ready.
    int64_t left = vertical(l) ? l->dlColumn : dEdgeColumn(l, rule, row);
    if (!vertical(l)) {
        // The digital line may fall outside the corners, so the column is held to the side's
        // leftmost corner, the top one for a positive slope and the bottom one for a negative. An
        // xLeftTop of 163 is column 10 (163 >> 4), so a computed 9 becomes 10.
        if (l->slope > 0 && left < (t->xLeftTop >> 4)) {
            left = t->xLeftTop >> 4;
        } else if (l->slope < 0 && left < (t->xLeftBottom >> 4)) {
            left = t->xLeftBottom >> 4;
        }
    }
    int64_t right = vertical(r) ? int64_t{r->dlColumn} - 1 : dEdgeColumn(r, rule, row) - 1;
    if (!vertical(r)) {
        // The mirror image: the right side is held to its rightmost corner. An xRightBottom of 200
        // allows column 12 at most.
        if (r->slope > 0 && (t->xRightBottom >> 4) < right) {
            right = t->xRightBottom >> 4;
        } else if (r->slope < 0 && (t->xRightTop >> 4) < right) {
            right = t->xRightTop >> 4;
        }
    }
    // Tested while still 64-bit. Limiting the ends to -1 and pageWidth afterwards makes the
    // narrowing lossless and leaves the final page clamp to CheckPrintableArea.
    if (left > right || right < 0 || left >= pageWidth) {
        return false;
    }
    *x0 = static_cast<int32_t>(std::max<int64_t>(left, -1));
    *x1 = static_cast<int32_t>(std::min<int64_t>(right, pageWidth));
    return CheckPrintableArea(x0, x1, pageWidth, 0) != 0;
}

Result GDIFill(trapezoid* t, int32_t first, int32_t last, device* dev)
{
    if (t->left == nullptr || t->right == nullptr) {
        return kOK;
    }
    // Bit 1 stands for a vertical left side and bit 2 for a vertical right side, so 3 is a
    // rectangle and 0 has both sides slanted.
    const int kind = (vertical(t->left) ? 1 : 0) + (vertical(t->right) ? 2 : 0);
    switch (kind) {
    case 1:
        return GDILeftConstFill(t, first, last, dev);
    case 2:
        return GDIRightConstFill(t, first, last, dev);
    case 3:
        return GDIRectangleFill(t, first, last, dev);
    default:
        break;
    }
    // Band gathering emits sets itself, bypassing lineEmitter, so it is used only when the
    // device's emitter is one of these two. The height test needs 129 rows: 0 to 128 qualifies, 0
    // to 127 does not.
    const bool sets = dev->lineEmitter == &SetPCodeLset || dev->lineEmitter == &SetPCodeRectset;
    if (sets && int64_t{last} - first >= 128) {
        return GDITrapezoidFillforCMPLset(t, first, last, dev);
    }
    return GDITrapezoidFill(t, first, last, dev);
}

Result AppendTrapezoid(const trapezoid* t, device* dev)
{
    return dAppendTrapezList(t, &dev->trapezoids);
}

Result dAppendTrapezList(const trapezoid* t, DTrapezList* to)
{
    DTrapezList& list = *to;
    auto* copy = static_cast<trapezoid*>(VORAMem_Alloc(sizeof(trapezoid), 0));
    if (copy == nullptr) {
        // Running out of memory drops the whole list, not just this piece, so the caller must not
        // go on as if the earlier pieces were still there.
        dUnlinkTrapezList(list.first);
        list.first = nullptr;
        list.last = nullptr;
        return kMemFull;
    }
    *copy = *t;
    // The sides may lean either way, so the outermost x can be at the top or at the bottom.
    const int32_t xmin = std::min(t->xLeftTop, t->xLeftBottom);
    const int32_t xmax = std::max(t->xRightTop, t->xRightBottom);
    // The first piece sets the box outright; bounds left over from an emptied list never mix in.
    if (list.first == nullptr) {
        list.xmin = xmin;
        list.xmax = xmax;
        list.ymin = t->yTop;
        list.ymax = t->yBottom;
    } else {
        list.xmin = std::min(list.xmin, xmin);
        list.xmax = std::max(list.xmax, xmax);
        list.ymin = std::min(list.ymin, t->yTop);
        list.ymax = std::max(list.ymax, t->yBottom);
    }
    // Collected in the order they come; taking the list sorts it.
    copy->next = nullptr;
    if (list.last != nullptr) {
        list.last->next = copy;
    } else {
        list.first = copy;
    }
    list.last = copy;
    return kOK;
}

int CheckPrintableArea(int32_t* x0, int32_t* x1, int32_t pageWidth, uint8_t exclusive)
{
    if (x0 == nullptr || x1 == nullptr) {
        return 0;
    }
    // The last column really covered. With exclusive set, 5 to 5 gives 4 and is refused as empty;
    // without it, the same pair is one column. On refusal both ends stay as they were.
    const int64_t e = exclusive != 0 ? int64_t{*x1} - 1 : *x1;
    if (*x0 > e || *x0 > int64_t{pageWidth} - 1 || *x1 < 0) {
        return 0;
    }
    *x0 = std::max(*x0, 0);
    // For a page 100 wide, -3 to 120 becomes 0 to 99, or 0 to 100 when the end is exclusive.
    if (exclusive != 0) {
        *x1 = std::clamp(*x1, 1, std::max(pageWidth, 1));
    } else {
        *x1 = std::clamp(*x1, 0, std::max(pageWidth - 1, 0));
    }
    return 1;
}

int32_t dIsVisible(const GDBox& a, const GDBox& b, uint8_t rectFlag)
{
    // The comparisons are strict, so boxes that share just an edge count as overlapping.
    if (a.xmax < b.xmin || b.xmax < a.xmin || a.ymax < b.ymin || b.ymax < a.ymin) {
        return GDVisibleNone;
    }
    // Lying inside b's box is enough only when rectFlag is 1; otherwise the caller still has to
    // clip.
    if (a.xmin < b.xmin || a.xmax > b.xmax || a.ymin < b.ymin || a.ymax > b.ymax || rectFlag != 1) {
        return GDVisibleClip;
    }
    return GDVisibleInside;
}

Result GDDotPaint(const GDBox& dot, const GClip* clip, int32_t visibility, device* dev)
{
    return paintDot(dot, clip, visibility, dev);
}

Result AppendEndPt(int32_t x, int16_t count, endpt** list, device* dev)
{
    // Walking the links rather than the nodes lets an entry go in at the head, middle or end with
    // the same code. The list stays in rising x with one entry for each x.
    endpt** at = list;
    while (*at != nullptr && (*at)->x < x) {
        at = &(*at)->next;
    }
    if (*at != nullptr && (*at)->x == x) {
        (*at)->count = static_cast<int16_t>((*at)->count + count);
        return kOK;
    }
    endpt* p = GDAllocEndPt(dev);
    if (p == nullptr) {
        return kMemFull;
    }
    p->x = x;
    p->count = count;
    p->next = *at;
    *at = p;
    return kOK;
}

// Edges of equal yTop must be adjacent in the list, as each run of them is handled as one group. A
// sweep over their end points outputs the stretches where a positive, even number of edges
// overlap. Edges 0 to 100 and 40 to 160 give running sums 1, 2, 1, 0 at 0, 40, 100 and 160, so 40
// to 100 comes out.
Result dMakeHorizRegion(edge* horizontal, int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    Result result = kOK;
    edge* e = horizontal;
    while (e != nullptr && result == kOK) {
        edge* groupEnd = e;
        int members = 0;
        while (groupEnd != nullptr && groupEnd->yTop == e->yTop) {
            groupEnd = groupEnd->next;
            ++members;
        }
        // A lone edge never brings the sum to 2, so it has nothing to output.
        if (members > 1) {
            endpt* points = nullptr;
            for (edge* h = e; h != groupEnd && result == kOK; h = h->next) {
                result = AppendEndPt(std::min(h->xTop, h->xBottom), 1, &points, dev);
                if (result == kOK) {
                    result = AppendEndPt(std::max(h->xTop, h->xBottom), -1, &points, dev);
                }
            }
            int32_t sum = 0;
            bool started = false;
            int32_t startX = 0;
            for (endpt* p = points; p != nullptr && result == kOK; p = p->next) {
                const int32_t before = sum;
                sum += p->count;
                const bool wasCovered = before > 0 && before % 2 == 0;
                const bool covered = sum > 0 && sum % 2 == 0;
                if (!wasCovered && covered) {
                    started = true;
                    startX = p->x;
                } else if (wasCovered && !covered && started) {
                    // A piece of no height and without edges: it can be stored in a clip region,
                    // while the painting paths return early on a null side.
                    trapezoid t{nullptr, e->yTop, e->yTop, startX, startX, p->x, p->x, nullptr, nullptr};
                    result = visibility != GDVisibleInside ? dClipTrapezoid(&t, clip, fill, dev)
                                                           : dOutputTrapezoid(&t, fill, dev);
                    started = false;
                }
            }
            // Reached after a failure too, because the loops above stop instead of returning, so
            // the group's end points are released either way.
            dUnlinkBigEndPt(dev);
        }
        e = groupEnd;
    }
    return result;
}

// Takes over the buffer: it is freed here when there is no band to put it in or the list refuses
// it, so the caller must not free it after any result.
Result dConstructBand(void* buffer, device* dev)
{
    const bool windows =
        !(dev->pageMode == 0 || dev->pageMode == 3 || dev->pageMode == 5 || dev->pageMode == 7 || dev->pageMode == 9);
    const int16_t first = windows ? dev->windowFirst : dev->pcodeBandMin;
    const int16_t last = windows ? dev->windowLast : dev->pcodeBandMax;
    if (first == kNoBandMin || first > last) {
        VORAMem_Free(buffer);
        return kOK;
    }
    const int16_t band = dev->reverseSide != 0 ? first : last;
    CColorBandTbl* table = dev->pcodeGlobal->GetBandTbl(static_cast<uint16_t>(band));
    // A missing table becomes an error so that it shares the freeing below.
    const Result result = table != nullptr ? table->ConstructList(buffer, nullptr) : kBadArg;
    if (result != kOK) {
        VORAMem_Free(buffer);
    }
    return result;
}

void dDisposeBuffers(BufBlock* first)
{
    while (first != nullptr) {
        // The link and the entries are read through the block, so the block itself is freed last.
        BufBlock* next = first->next;
        for (int32_t i = 0; i < first->count; ++i) {
            VORAMem_Free(first->entries()[i].buffer);
        }
        VORAMem_Free(first);
        first = next;
    }
}

void dInitTrapezList(DTrapezList* list)
{
    *list = DTrapezList{};
}

namespace {

bool keyBefore(const trapezoid* a, const trapezoid* b)
{
    // Strict: two trapezoids with the same top and bottom are not before each other, which the
    // merge relies on for ties.
    return a->yTop < b->yTop || (a->yTop == b->yTop && a->yBottom < b->yBottom);
}

// A stable merge sort of a linked list by top, then bottom.
trapezoid* sortedByKey(trapezoid* head)
{
    if (head == nullptr || head->next == nullptr) {
        return head;
    }
    trapezoid* slow = head;
    // fast starts one node ahead so that two nodes split into one and one. Starting both at head
    // would leave the second half empty and the recursion would never end.
    for (trapezoid* fast = head->next; fast != nullptr && fast->next != nullptr; fast = fast->next->next) {
        slow = slow->next;
    }
    trapezoid* second = slow->next;
    slow->next = nullptr;
    trapezoid* a = sortedByKey(head);
    trapezoid* b = sortedByKey(second);
    trapezoid* merged = nullptr;
    trapezoid** tail = &merged;
    while (a != nullptr && b != nullptr) {
        // b is taken only when strictly before a, so ties keep the order of the incoming list.
        trapezoid** from = keyBefore(b, a) ? &b : &a;
        *tail = *from;
        // tail must move before the source list advances; the other way round it would point into
        // the node after the one just taken.
        tail = &(*from)->next;
        *from = (*from)->next;
    }
    *tail = a != nullptr ? a : b;
    return merged;
}

}  // namespace

trapezoid* dTakeTrapezList(DTrapezList* list, GDBox* box)
{
    *box = GDBox{list->xmin, list->xmax, list->ymin, list->ymax};
    // In order of top, then of bottom, the later of two alike first: each
    // as if put before the first one whose top and bottom are not below its
    // own as it came.
    trapezoid* reversed = nullptr;
    // Reversing first makes the stable sort put later arrivals ahead: three pieces with equal top
    // and bottom, added as 1, 2, 3, come out as 3, 2, 1.
    for (trapezoid* t = list->first; t != nullptr;) {
        trapezoid* next = t->next;
        t->next = reversed;
        reversed = t;
        t = next;
    }
    // The box has been read and the nodes unhooked by now, so the list can be filled again while
    // the caller owns the returned chain and frees it with dUnlinkTrapezList.
    dInitTrapezList(list);
    return sortedByKey(reversed);
}

// Frees the trapezoids only, not the edges they point to; a null list is fine.
void dUnlinkTrapezList(trapezoid* first)
{
    while (first != nullptr) {
        trapezoid* next = first->next;
        VORAMem_Free(first);
        first = next;
    }
}

}  // namespace render
