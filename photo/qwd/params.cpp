// The correction constants that the user's levels choose.
#include "photo/qwd/params.h"

#include <array>

#include "photo/qwd/sampling.h"

namespace photo::qwd {

namespace {

using Levels = std::array<int32_t, 6>;

// These tables are indexed by the user's level, 0 to 5, so a new level needs an entry in each of
// them and a wider inTable.
constexpr Levels kContrastGain = {0, 0, 2, 4, 8, 16};
constexpr Levels kTargetERGB = {128, 86, 102, 128, 153, 192};
constexpr Levels kTargetSRGB = {202, 105, 120, 145, 168, 202};
constexpr Levels kSatTarget = {0, 96, 112, 128, 144, 160};
constexpr Levels kBacklightTarget = {128, 86, 102, 128, 140, 152};
constexpr Levels kBacklightGain = {0, 44, 63, 77, 89, 100};
constexpr Levels kBalanceGain = {0, 4, 2, 4, 6, 4};
constexpr Levels kSharpGain = {0, 75, 100, 150, 200, 300};

// Levels outside 0 to 5 leave the loaded word.
bool inTable(int32_t level)
{
    return level >= 0 && level <= 5;
}

// Does no range check of its own; callers test the level with inTable first.
int32_t pick(const Levels& table, int32_t level)
{
    return table[static_cast<size_t>(level)];
}

}  // namespace

// The colour space's constants are loaded first and the levels then overwrite single fields, so
// the order matters. Level 0 is a table entry too, not a request to skip.
int32_t photo_create_preSet(B_PARAM* b, U_PARAM* u, P_PARAM* p)
{
    if (b->colorSpace == 0) {
        photo_create_preSetCalcForERGB(p);
    } else if (b->colorSpace == 1) {
        photo_create_preSetCalcForSRGB(p);
    } else {
        return kParamBadBitmap;
    }
    if (inTable(u->contrast)) {
        p->contrastGain = pick(kContrastGain, u->contrast);
        p->outLow = 0;
        p->outHigh = 255;
    }
    if (inTable(u->brightness)) {
        // The same level aims differently per colour space: level 1 gives 86 for colorSpace 0 and
        // 105 for 1.
        p->targetLevel = pick(b->colorSpace == 0 ? kTargetERGB : kTargetSRGB, u->brightness);
    }
    if (inTable(u->saturation)) {
        p->satTarget = pick(kSatTarget, u->saturation);
    }
    if (inTable(u->gamma)) {
        p->backlightTarget = pick(kBacklightTarget, u->gamma);
        p->backlightGain = pick(kBacklightGain, u->gamma);
    }
    if (inTable(u->colorBalance)) {
        p->balanceGain = pick(kBalanceGain, u->colorBalance);
    }
    if (inTable(u->sharpness)) {
        p->sharpGainBase = pick(kSharpGain, u->sharpness);
    }
    return 0;
}

// Each null argument has its own error code, and all are tested before photo_create_preSet
// dereferences them.
int32_t photo_create_getPpara(B_PARAM* b, U_PARAM* u, P_PARAM* p)
{
    if (b == nullptr) {
        return kParamBadBitmap;
    }
    if (u == nullptr) {
        return kBadUserRecord;
    }
    if (p == nullptr) {
        return kParamBadProcess;
    }
    if (const int32_t r = photo_create_preSet(b, u, p); r != 0) {
        return r;
    }
    // A tone mode sets the lowest bit and keeps the other bits already in the word; without one
    // the whole word is cleared.
    if (u->toneMode != 0) {
        p->monoFlag |= 1;
    } else {
        p->monoFlag = 0;
    }
    return 0;
}

}  // namespace photo::qwd
