// The process's clock slot, for programs whose loaded libraries and plug-ins
// must share the clock the program installs (tests on a simulated clock).
// Link this object into the program and export the symbol.

#include <atomic>

#include "platform/core/clock.h"

extern "C" {
__attribute__((visibility("default"))) constinit std::atomic<platform::core::Clock*> vornaProcessClock{nullptr};
}
