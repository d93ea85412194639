#pragma once
// Interface objects: each begins with the pointer to its table, is made
// with one reference and frees itself when slot 1 gives it back.

#include <cstdint>
#include <memory>

#include "platform/iolink/xio.h"

namespace platform::iolink {

template <class Interface>
int32_t releaseObject(void* self)
{
    std::unique_ptr<Interface> owned(static_cast<Interface*>(self));
    return kXIONoErr;
}

void* makeIOInterface();
void* makeInformationInterface();
void* makeConnectionCheckInterface();

}  // namespace platform::iolink
