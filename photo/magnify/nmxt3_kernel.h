#pragma once
// The classification of the second tripling kernel, on its own for the
// magnifiers' tests.

namespace photo::magnify {

// The classification's rule for a window with no edge: any rule outside
// 0 ... 31 fills the blocks with the centre pixel.
inline constexpr int kNoEdgeRule = -1;

// The fill rule of a 25-byte guide window: 0 ... 31, or kNoEdgeRule.
int nmxt3FillRule(const unsigned char* guide);

}  // namespace photo::magnify
