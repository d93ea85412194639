#pragma once
// The processing units: colour, sharpness, soft focus, texture and the two
// magnifications. Each holds a window of upstream lines and produces one
// line per pull, starting at the processed area's first column.

#include <cstdint>

#include "photo/qwd/pipeline.h"

namespace photo::qwd {

// Constructors in UnitMaker form, reading their settings through the
// context's manager: 0, 7 when memory runs out, 13 without a manager, 22
// when the texture the texture unit needs is not loaded.
uint32_t NewCColor(const ChainContext& context, int32_t lineCount, bool wantLuma, UnitLink* slot,
                   UnitLink** upstreamSlot);
uint32_t NewCNoise(const ChainContext& context, int32_t lineCount, bool wantLuma, UnitLink* slot,
                   UnitLink** upstreamSlot);
uint32_t NewCSharp(const ChainContext& context, int32_t lineCount, bool wantLuma, UnitLink* slot,
                   UnitLink** upstreamSlot);
uint32_t NewCSoft(const ChainContext& context, int32_t lineCount, bool wantLuma, UnitLink* slot,
                  UnitLink** upstreamSlot);
uint32_t NewCTexture(const ChainContext& context, int32_t lineCount, bool wantLuma, UnitLink* slot,
                     UnitLink** upstreamSlot);

// The ×2 cubic and ×3 edge-directed magnification units over the manager's
// factor (11 for a factor the unit does not magnify by), lines in the
// magnified image's pixel layout.
uint32_t NewCMMCub(const ChainContext& context, int32_t lineCount, bool wantLuma, UnitLink* slot,
                   UnitLink** upstreamSlot);
uint32_t NewCCMxt(const ChainContext& context, int32_t lineCount, bool wantLuma, UnitLink* slot,
                  UnitLink** upstreamSlot);

// Most lines the colour unit keeps valid at once.
inline constexpr int32_t kMaxColourLines = 9;

// The makers of the units above; the others stay empty.
void bindProcessingUnits(UnitMakers& makers);

}  // namespace photo::qwd
