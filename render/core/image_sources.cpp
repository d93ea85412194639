// The page's registered image data, kept by the job's glyph cache.

#include "render/core/image_sources.h"

namespace render {

Result RegistSrcAddr(void* data, device* dev)
{
    CFontCache* cache = dev->job != nullptr ? dev->job->fontCache.get() : nullptr;
    return cache != nullptr ? cache->RegistSrcAddr(data) : kMemFull;
}

}  // namespace render
