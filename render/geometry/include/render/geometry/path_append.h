/*
 * Runs the caller's cell maker on the open last sub-path or a fresh one, and moves the path's box
 * and current point only once it succeeds. A fresh sub-path stays unlinked until then, so dropping
 * it leaves the path's list alone.
 */
#pragma once
// The appending protocol of the path entries, with the undo of a failed call.

#include "render/geometry/path.h"

namespace render {

template <class AddCells>
Result appendToPath(const PathTarget& t, AddCells addCells, const DRPoint* startOfEmpty)
{
    GPath* path = t.path;
    subpath* sub = path->last;
    const bool opened = sub == nullptr || sub->closed != 0;
    pathcell* const mark = opened ? nullptr : sub->last;
    if (opened) {
        // sub is null only for an empty path, so startOfEmpty is read in that case alone.
        const DRPoint start = sub == nullptr ? *startOfEmpty : *t.currentPoint;
        sub = gNewSubPath(path->pool);
        if (sub == nullptr) {
            return kMemFull;
        }
        gMakeMoveto(start.x, start.y, sub);
    }
    const AppendEnd end = addCells(sub, path->pool);
    if (end.result != kOK) {
        if (opened) {
            gDisposeSubPath(sub, path->pool);
            return end.result;
        }
        // A null mark here means the open sub-path had no cells, so the call's cells begin at
        // first.
        pathcell* added = mark == nullptr ? sub->first : mark->next;
        gDisposePathCell(added, path->pool);
        sub->last = mark;
        if (mark == nullptr) {
            sub->first = nullptr;
        } else {
            // Cuts the link that would otherwise lead into released pool cells.
            mark->next = nullptr;
        }
        return end.result;
    }
    if (opened) {
        gAppendSubPath(path, sub);
    } else {
        // Already linked, so only the path's box has to grow.
        gUnionBox(&path->box, sub->box);
    }
    *t.currentPoint = end.end;
    return kOK;
}

}  // namespace render
