#pragma once
// Result codes of the codec library.

#include <cstdint>

namespace codec {

constexpr int32_t kCodecOk = 0;
// The coder could not code the data into the room given, or an argument was
// refused; the output holds nothing the caller may send as coded data.
constexpr int32_t kCodecFailed = -1;

}  // namespace codec
