/*
 * Declares the nine generator functions with C linkage and marks them for export, so that a caller
 * can bind them by plain name; their signatures match the pointer types in tint_block_api.h.
 */
#pragma once
// The framework's exported functions (see tintblock/tint_block_api.h).

#include "tindrel_core_export.h"
#include "tintblock/tint_block_api.h"

extern "C" {
TINDREL_EXPORT int alloc_TintBlock(const char* ticketPath);
TINDREL_EXPORT int init_TintBlock(const _t_TBConfig* config, const _t_TBcallbackFunctions* callbacks);
TINDREL_EXPORT uint32_t getImageInfo_TintBlock(_t_TBinfo* info);
TINDREL_EXPORT int start_TintBlock(void);
TINDREL_EXPORT int run_TintBlock(void* buffer);
TINDREL_EXPORT uint32_t getImageSize_TintBlock(void);
TINDREL_EXPORT uint32_t getMemorySize_TintBlock(void);
TINDREL_EXPORT int free_TintBlock(void);
TINDREL_EXPORT int release_TintBlock(void);
}
