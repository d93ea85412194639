#pragma once
// Result codes of the pre-scan beyond the platform's and the photo
// library's own.

#include <cstdint>

namespace filter::prescan {

// The photo library cannot be used; also: no photo duty, or no group.
inline constexpr int32_t kPhotoUnavailable = -1;
// An image of the output pass that the pre-scan did not record.
inline constexpr int32_t kImageNotRecorded = -2;

}  // namespace filter::prescan
