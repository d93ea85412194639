#pragma once
// The process-wide cache of the OS version that getOSVersion keeps.

namespace kernova {

// Forgets the cached version so that the next getOSVersion reads it again.
void resetOSVersionCache();

}  // namespace kernova
