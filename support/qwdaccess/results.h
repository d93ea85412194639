#pragma once
// Result codes of QWDAccess beyond those the photo library returns itself.

#include <cstdint>

namespace qwdaccess {

// A forwarded function that is not bound, or a library too old for a call.
inline constexpr int32_t kQWDNotAvailable = -1;
// The photo library could not be loaded or lacks its entry points.
inline constexpr int32_t kLibraryNotLoaded = -1;

// The loader's status: no path, or the bundle did not load; a name could not
// be bound.
inline constexpr int32_t kStatusNotLoaded = -3;
inline constexpr int32_t kStatusNotBound = -4;

}  // namespace qwdaccess
