#pragma once
// Status and result codes of the rendering-library binding and facade.

#include <cstdint>

namespace filter::renderdev {

// CIMMDLibrary status.
inline constexpr int32_t kVoraStatusBound = 0;
inline constexpr int32_t kVoraStatusVersionFailed = -1;
inline constexpr int32_t kVoraStatusLoadFailed = -2;
inline constexpr int32_t kVoraStatusBindFailed = -3;
// loadVORALibrary without a framework name.
inline constexpr int32_t kVoraNoLibraryName = -1;

// What a wrapper answers for a slot that is not bound.
inline constexpr uint16_t kVoraUnboundResult = 0xFFFF;

// Who owns the data of an image, a mask stored at once or a band layer
// after the call that hands them over: the library on every answer but an
// argument refusal (0xFF02, which the library gives only before it takes
// them) and an unbound entry. True when the caller must free them.
constexpr bool voraLeftWithCaller(uint16_t result)
{
    return result == 0xFF02 || result == kVoraUnboundResult;
}

}  // namespace filter::renderdev
