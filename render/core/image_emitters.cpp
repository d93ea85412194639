// The image and bitmap emitters: they record nothing yet and answer "not
// supported", so an image paint fails visibly instead of leaving a hole.

#include "render/core/image_emitters.h"

namespace render {

#define RENDER_DEFINE_IMAGE_EMITTER(name)                                                                              \
    Result SetPCode##name##Block(int32_t, int32_t, int32_t, int32_t, device*)                                          \
    {                                                                                                                  \
        return kUnsupported;                                                                                           \
    }                                                                                                                  \
    Result SetPCode##name##Raster(int32_t, int32_t, int32_t, device*)                                                  \
    {                                                                                                                  \
        return kUnsupported;                                                                                           \
    }
RENDER_IMAGE_EMITTERS(RENDER_DEFINE_IMAGE_EMITTER)
#undef RENDER_DEFINE_IMAGE_EMITTER

}  // namespace render
