#pragma once
// The classification of the second tripling kernel, on its own for the
// magnifiers' tests.

namespace photo::magnify {

// The fill rule of a 25-byte guide window: 0 ... 31, or -1 for no edge.
int nmxt3FillRule(const unsigned char* guide);

}  // namespace photo::magnify
