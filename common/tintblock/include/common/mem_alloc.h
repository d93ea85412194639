#pragma once
// Small memory helpers of the common library (C heap).

#include <stdint.h>

#include "kernova_common_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// size bytes, cleared when clear is not 0; NULL on failure or for size 0.
KERNOVA_EXPORT void* MemAlloc(uint32_t size, int32_t clear);

// Frees a block from MemAlloc: 1, or 0 for NULL.
KERNOVA_EXPORT int32_t MemFree(void* block);

#ifdef __cplusplus
}
#endif
