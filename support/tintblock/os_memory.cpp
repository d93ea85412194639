// The generator's allocator over the C heap.

#include "os_memory.h"

namespace tindrel {

Buffer C_os_memory::os_calloc(size_t size)
{
    total_ += size;
    return Buffer(static_cast<uint8_t*>(std::calloc(size == 0 ? 1 : size, 1)));
}

void C_os_memory::os_free(Buffer& block)
{
    block.reset();
    total_ = 0;
}

}  // namespace tindrel
