// The page's registered image data.

#include "render/core/image_sources.h"

#include "render/core/memory.h"

namespace render {

struct SourceNode {
    SourceNode* next;
    void* data;
};

Result RegistSrcAddr(void* data, device* dev)
{
    auto* node = newObject<SourceNode>(SourceNode{dev->sources, data});
    if (node == nullptr) {
        return kMemFull;
    }
    dev->sources = node;
    return kOK;
}

void dFreeSources(device* dev)
{
    while (dev->sources != nullptr) {
        SourceNode* next = dev->sources->next;
        VORAMem_Free(dev->sources->data);
        deleteObject(dev->sources);
        dev->sources = next;
    }
}

}  // namespace render
