/*
 * Fills settings records for tests and builds a processing unit that forwards each call of its
 * function table to the same entry of the unit upstream. makePassThrough puts the new unit in the
 * caller's slot and hands back the address of its still empty upstream link. That link must be
 * filled before an area, a line or a size is asked for, since those entries call straight through
 * it.
 */
#pragma once
// What the photo library's tests share: settings records and a processing
// unit that hands its upstream's lines on unchanged.

#include <memory>

#include "photo/qwd/pipeline.h"

namespace qwd_test {

using photo::qwd::ChainContext;
using photo::qwd::tagFuncTable;
using photo::qwd::UnitLink;

inline _QwdInfo settings(int32_t tone, int32_t effect, int32_t level = 5, int32_t camera = 0, int32_t colours = 0,
                         int32_t mode = 3)
{
    _QwdInfo q{};
    q.size = sizeof q;
    q.mode = mode;
    q.tone = tone;
    q.effect = effect;
    q.effectLevel = level;
    q.digitalCamera = camera;
    q.memoryColors = colours;
    q.reserved9 = 1;
    return q;
}

// A unit of one line that changes nothing.
struct PassThrough {
    UnitLink upstream;

    static UnitLink& up(void* u) { return static_cast<PassThrough*>(u)->upstream; }
    static tagFuncTable functions()
    {
        return tagFuncTable{
            [](void* u, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
                return up(u).functions.NotifyProcArea(up(u).unit, x0, y0, x1, y1);
            },
            [](void* u, uint8_t** line, int32_t** luma) {
                return up(u).functions.GetStartLine(up(u).unit, line, luma);
            },
            [](void* u, uint8_t** line, int32_t** luma) { return up(u).functions.GetNextLine(up(u).unit, line, luma); },
            [](void* u) {
                // Takes ownership back from the raw pointer, so the unit is freed on return, after
                // the upstream's Del has run. With no upstream the result is 0.
                std::unique_ptr<PassThrough> gone(static_cast<PassThrough*>(u));
                return gone->upstream.unit ? gone->upstream.functions.Del(gone->upstream.unit) : 0;
            },
            [](void* u, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
                return up(u).functions.GetSrcSizeInfo(up(u).unit, x0, y0, x1, y1);
            },
            [](void* u, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
                return up(u).functions.GetDstSizeInfo(up(u).unit, x0, y0, x1, y1);
            },
        };
    }
};

// A UnitMaker's constructor for a pass-through unit.
inline uint32_t makePassThrough(const ChainContext&, int32_t, bool, UnitLink* slot, UnitLink** upstream)
{
    // The unit lives on the heap, so the address of its link stays good once release() has passed
    // ownership to the slot.
    auto unit = std::make_unique<PassThrough>();
    *upstream = &unit->upstream;
    *slot = UnitLink{unit.release(), PassThrough::functions()};
    return 0;
}

}  // namespace qwd_test
