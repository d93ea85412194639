// Line and paint attributes of the graphics state.

#include "render/geometry/attributes.h"

#include <cstdint>
#include <limits>

#include "render/core/memory.h"
#include "render/geometry/gstate.h"

namespace render {

namespace {

int32_t fixedOrNone(float v)
{
    return v > kFixedLimit ? -1 : static_cast<int32_t>(v * 65536.0f);
}

void setMiterLength(gstate* state)
{
    state->miterLength = state->halfWidth * state->miterLimit;
    state->miterLengthFixed = fixedOrNone(state->miterLength);
}

struct DashFields {
    uint32_t dashCount;
    float* dashArray;
    int32_t dashIndex;
    uint8_t dashOn;
    float dashRemain;
    int16_t dashOwner;
    uint8_t dashFixedOK;
    int32_t* dashFixedArray;
    int32_t dashFixedRemain;
};

DashFields saveDash(const gstate& s)
{
    return DashFields{s.dashCount, s.dashArray,   s.dashIndex,      s.dashOn,         s.dashRemain,
                      s.dashOwner, s.dashFixedOK, s.dashFixedArray, s.dashFixedRemain};
}

bool samePattern(const gstate& s, const int32_t* lengths, uint32_t count)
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
void setPhase(gstate* state, const int32_t* lengths, uint32_t count, uint32_t offset, int64_t sum)
{
    state->dashIndex = 0;
    state->dashOn = 1;
    state->dashRemain = 0.0f;
    if (offset != 0) {
        int64_t r = offset % sum;
        for (uint32_t i = 0; i < count; ++i) {
            if (r < lengths[i]) {
                state->dashIndex = i + 1 == count ? 0 : static_cast<int32_t>(i + 1);
                state->dashOn = i % 2 == 0 ? 1 : 0;
                state->dashRemain = static_cast<float>(lengths[i] - r);
                break;
            }
            r -= lengths[i];
        }
    }
    if (state->dashFixedOK == 1) {
        state->dashFixedRemain = static_cast<int32_t>(state->dashRemain * 65536.0f);
    }
}

}  // namespace

Result VORASetLineWidth(int32_t width, pageres* page)
{
    if (width < 0) {
        return kBadArg;
    }
    gstate* state = page->state;
    const float h = static_cast<float>(width) / 2.0f;
    if (h == state->halfWidth) {
        return kOK;
    }
    state->halfWidth = h;
    state->halfWidthFixed = fixedOrNone(h);
    setMiterLength(state);
    return kOK;
}

Result VORASetThresholdAsLine(int32_t width, pageres* page)
{
    if ((page->dev->flags & kThresholdAsLineFlag) == 0) {
        return kUnsupported;
    }
    if (width < 0) {
        return kBadArg;
    }
    page->state->lineThreshold = static_cast<float>(width) / 2.0f;
    return kOK;
}

Result VORASetMiterLimit(int32_t limit, pageres* page)
{
    if (limit < 1) {
        return kBadArg;
    }
    gstate* state = page->state;
    const float f = static_cast<float>(limit);
    if (f == state->miterLimit) {
        return kOK;
    }
    state->miterLimit = f;
    state->miterLimitFixed = f > kFixedLimit ? -1 : limit << 16;
    setMiterLength(state);
    return kOK;
}

Result VORASetLineDash(const int32_t* lengths, uint32_t count, uint32_t offset, pageres* page)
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
    gstate* state = page->state;
    const DashFields before = saveDash(*state);
    bool changed = false;

    if (count == 0) {
        if (state->dashCount != 0) {
            state->dashArray = nullptr;
            state->dashCount = 0;
            state->dashIndex = 0;
            state->dashOn = 1;
            state->dashRemain = 0.0f;
            state->dashFixedOK = 1;
            state->dashFixedArray = nullptr;
            state->dashFixedRemain = 0;
            changed = true;
        }
    } else {
        int64_t sum = 0;
        for (uint32_t i = 0; i < count; ++i) {
            sum += lengths[i];
        }
        if (!samePattern(*state, lengths, count)) {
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
            state->dashArray = floats.release();
            state->dashCount = count;
            state->dashFixedOK = fixable ? 1 : 0;
            state->dashFixedArray = fixed.release();
            changed = true;
        }
        setPhase(state, lengths, count, offset, sum);
    }

    if (changed) {
        if (before.dashOwner == state->depthLevel) {
            VORAMem_Free(before.dashArray);
            VORAMem_Free(before.dashFixedArray);
        }
        state->dashOwner = state->depthLevel;
    }
    return kOK;
}

Result VORASetLineCap(uint16_t cap, pageres* page)
{
    if (cap > 2) {
        return kBadArg;
    }
    page->state->lineCap = cap;
    return kOK;
}

Result VORASetLineJoin(uint16_t join, pageres* page)
{
    if (join > 3) {
        return kBadArg;
    }
    page->state->lineJoin = join;
    return kOK;
}

Result VORASetColor(const vora::VORAColor* color, uint16_t which, pageres* page)
{
    if (color == nullptr) {
        return kBadArg;
    }
    (which == 0 ? page->state->foreColor : page->state->backColor) = *color;
    return kOK;
}

Result VORASetLogicalFunc(uint16_t code, pageres* page)
{
    if (code > 255) {
        return kBadArg;
    }
    page->state->rop = code;
    return kOK;
}

Result VORASetLogicalFunc2(uint16_t code, pageres* page)
{
    if (code > 255) {
        return kBadArg;
    }
    page->state->rop2 = code;
    return kOK;
}

Result VORASetBackground(uint8_t mode, pageres* page)
{
    page->state->bkMode = mode;
    return kOK;
}

}  // namespace render
