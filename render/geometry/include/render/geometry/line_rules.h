#pragma once
// The line attributes of a graphics state, one rule for every library's
// state record. A state names its 16.16 dash fields and its level through
// dashFixedArrayOf, dashFixedRemainOf and levelOf, found beside the record.

#include <cstdint>
#include <limits>

#include "render/core/memory.h"
#include "render/core/results.h"

namespace render::lines {

// Largest value with a 16.16 form.
constexpr float kFixedLimit = 16383.0f;

inline int32_t fixedOrNone(float v)
{
    return v > kFixedLimit ? -1 : static_cast<int32_t>(v * 65536.0f);
}

template <class State>
void setMiterLength(State& s)
{
    s.miterLength = s.halfWidth * s.miterLimit;
    s.miterLengthFixed = fixedOrNone(s.miterLength);
}

// kBadArg for a negative width.
template <class State>
Result setLineWidth(State& s, int32_t width)
{
    if (width < 0) {
        return kBadArg;
    }
    const float h = static_cast<float>(width) / 2.0f;
    if (h == s.halfWidth) {
        return kOK;
    }
    s.halfWidth = h;
    s.halfWidthFixed = fixedOrNone(h);
    setMiterLength(s);
    return kOK;
}

// kBadArg below 1.
template <class State>
Result setMiterLimit(State& s, int32_t limit)
{
    if (limit < 1) {
        return kBadArg;
    }
    const float f = static_cast<float>(limit);
    if (f == s.miterLimit) {
        return kOK;
    }
    s.miterLimit = f;
    s.miterLimitFixed = f > kFixedLimit ? -1 : limit << 16;
    setMiterLength(s);
    return kOK;
}

template <class State>
Result setLineCap(State& s, uint16_t cap)
{
    if (cap > 2) {
        return kBadArg;
    }
    s.lineCap = cap;
    return kOK;
}

template <class State>
Result setLineJoin(State& s, uint16_t join)
{
    if (join > 3) {
        return kBadArg;
    }
    s.lineJoin = join;
    return kOK;
}

namespace detail {

template <class State>
bool samePattern(const State& s, const int32_t* lengths, uint32_t count)
{
    if (s.dashCount != count) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (static_cast<int64_t>(s.dashArray[i]) != lengths[i]) {
            return false;
        }
    }
    return true;
}

// Places the phase offset into the pattern; sum is positive.
template <class State>
void setPhase(State& s, const int32_t* lengths, uint32_t count, uint32_t offset, int64_t sum)
{
    s.dashIndex = 0;
    s.dashOn = 1;
    s.dashRemain = 0.0f;
    if (offset != 0) {
        int64_t r = offset % sum;
        for (uint32_t i = 0; i < count; ++i) {
            if (r < lengths[i]) {
                s.dashIndex = static_cast<decltype(s.dashIndex)>(i + 1 == count ? 0 : i + 1);
                s.dashOn = i % 2 == 0 ? 1 : 0;
                s.dashRemain = static_cast<float>(lengths[i] - r);
                break;
            }
            r -= lengths[i];
        }
    }
    if (s.dashFixedOK == 1) {
        dashFixedRemainOf(s) = static_cast<int32_t>(s.dashRemain * 65536.0f);
    }
}

}  // namespace detail

// kBadArg for count > 0 with a null array, a negative length, no positive
// length, or a count whose arrays do not fit 32-bit sizes; kMemFull. A
// refused call changes nothing. The state's level owns the arrays it
// allocates; a pushed state replaces them without freeing its owner's.
template <class State>
Result setLineDash(State& s, const int32_t* lengths, uint32_t count, uint32_t offset)
{
    if (count > 0 && lengths == nullptr) {
        return kBadArg;
    }
    // Both arrays are sized count·4 in 32 bits.
    if (count > std::numeric_limits<uint32_t>::max() / sizeof(float)) {
        return kBadArg;
    }
    // The phase walk needs lengths that are not negative.
    for (uint32_t i = 0; i < count; ++i) {
        if (lengths[i] < 0) {
            return kBadArg;
        }
    }
    float* const oldArray = s.dashArray;
    int32_t* const oldFixed = dashFixedArrayOf(s);
    const auto oldOwner = s.dashOwner;
    bool changed = false;

    if (count == 0) {
        if (s.dashCount != 0) {
            s.dashArray = nullptr;
            s.dashCount = 0;
            s.dashIndex = 0;
            s.dashOn = 1;
            s.dashRemain = 0.0f;
            s.dashFixedOK = 1;
            dashFixedArrayOf(s) = nullptr;
            dashFixedRemainOf(s) = 0;
            changed = true;
        }
    } else {
        int64_t sum = 0;
        for (uint32_t i = 0; i < count; ++i) {
            sum += lengths[i];
        }
        if (!detail::samePattern(s, lengths, count)) {
            if (sum == 0) {
                return kBadArg;
            }
            OwnedBlock<float> floats(static_cast<float*>(VORAMem_Alloc(count * sizeof(float), 0)));
            if (floats == nullptr) {
                return kMemFull;
            }
            bool fixable = true;
            for (uint32_t i = 0; i < count; ++i) {
                floats.get()[i] = static_cast<float>(lengths[i]);
                fixable = fixable && lengths[i] <= static_cast<int32_t>(kFixedLimit);
            }
            OwnedBlock<int32_t> fixed;
            if (fixable) {
                fixed.reset(static_cast<int32_t*>(VORAMem_Alloc(count * sizeof(int32_t), 0)));
                if (fixed == nullptr) {
                    return kMemFull;
                }
                for (uint32_t i = 0; i < count; ++i) {
                    fixed.get()[i] = lengths[i] << 16;
                }
            }
            s.dashArray = floats.release();
            s.dashCount = count;
            s.dashFixedOK = fixable ? 1 : 0;
            dashFixedArrayOf(s) = fixed.release();
            changed = true;
        }
        detail::setPhase(s, lengths, count, offset, sum);
    }

    if (changed) {
        if (oldOwner == levelOf(s)) {
            VORAMem_Free(oldArray);
            VORAMem_Free(oldFixed);
        }
        s.dashOwner = static_cast<decltype(s.dashOwner)>(levelOf(s));
    }
    return kOK;
}

}  // namespace render::lines
