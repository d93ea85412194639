#pragma once
// Inside the library: the process-wide cache of the OS version.

namespace kernova {

// Forgets the cached version so that the next getOSVersion reads it again.
void resetOSVersionCache();

}  // namespace kernova
