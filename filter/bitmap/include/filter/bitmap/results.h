#pragma once
// Results of print mode 4's bitmap paths.

namespace filter::bitmap {

inline constexpr int kBitmapOk = 0;
// The sheet bitmap or a buffer of a colour page-language printer cannot be
// allocated (also a sheet larger than the drawing library can address).
inline constexpr int kBitmapNoMemory = -41;
// The bitmap context cannot be created.
inline constexpr int kBitmapNoContext = -50;
// A buffer of a monochrome or host-based printer cannot be allocated.
inline constexpr int kBitmapNoBuffer = -1;
// The job-language writer refused the job (a password it cannot send).
inline constexpr int kBitmapRefused = -2;

}  // namespace filter::bitmap
