#pragma once
// Result codes of the original platform that the system returns as they are.

#include <cstdint>

namespace platform::core {

constexpr int32_t kNoErr = 0;
constexpr int32_t kStatusErr = -18;
constexpr int32_t kReadErr = -19;
constexpr int32_t kWritErr = -20;
constexpr int32_t kOpenErr = -23;
constexpr int32_t kDirFulErr = -33;
constexpr int32_t kIoErr = -36;
constexpr int32_t kEofErr = -39;
constexpr int32_t kFnfErr = -43;
constexpr int32_t kParamErr = -50;
constexpr int32_t kMemFullErr = -108;
constexpr int32_t kCfragNoSymbolErr = -2802;  // function missing from a loaded bundle
constexpr int32_t kCFBundleLoadErr = -4960;   // bundle or its executable does not load

}  // namespace platform::core
