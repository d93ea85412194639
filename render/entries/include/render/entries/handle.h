#pragma once
// The job and open page behind a handle, for the entry points of every
// rendering library.

#include <cstdint>

#include "render/core/device.h"

namespace render::entries {

// The job of a handle; null for handle 0.
inline gglobal* jobOf(uint64_t handle)
{
    return reinterpret_cast<gglobal*>(static_cast<uintptr_t>(handle));
}

// The open page of a handle; null for handle 0 or no open page.
inline pageres* pageOf(uint64_t handle)
{
    return handle == 0 ? nullptr : jobOf(handle)->page;
}

// The open page's states and path go before the core closes or drops the
// page; nothing without one.
void closePageGeometry(gglobal* job);
// Closes the open page: its geometry, then the core's close, which sends its
// bands as the job's form says. kBadArg for handle 0 or no open page.
uint16_t closePage(uint64_t handle);

}  // namespace render::entries
