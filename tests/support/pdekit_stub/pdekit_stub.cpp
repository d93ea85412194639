// A stand-in for the dialog support framework's drawing forwarders: each
// answers from its arguments, so that a caller can tell that it was reached
// with what it passed.

#include <cstddef>
#include <cstdint>

extern "C" {

__attribute__((visibility("default"))) void*
Pdekit_CGImageCreateWithPNGDataProvider(void* provider, const double* decode, bool shouldInterpolate, int32_t intent)
{
    // The provider back when the other arguments arrived as the tests send them.
    return decode == nullptr && shouldInterpolate && intent == 3 ? provider : nullptr;
}

__attribute__((visibility("default"))) size_t Pdekit_CGBitmapContextGetBitsPerPixel(void* context)
{
    return reinterpret_cast<uintptr_t>(context) + 1;
}

__attribute__((visibility("default"))) size_t Pdekit_CGBitmapContextGetBitsPerComponent(void* context)
{
    return reinterpret_cast<uintptr_t>(context) + 2;
}

__attribute__((visibility("default"))) void* Pdekit_CGBitmapContextGetData(void* context)
{
    return static_cast<char*>(context) + 3;
}

__attribute__((visibility("default"))) size_t Pdekit_CGBitmapContextGetHeight(void* context)
{
    return reinterpret_cast<uintptr_t>(context) + 4;
}

// Built without the last forwarder when asked, for the missing-name road.
#ifndef PDEKIT_STUB_WITHOUT_WIDTH
__attribute__((visibility("default"))) size_t Pdekit_CGBitmapContextGetWidth(void* context)
{
    return reinterpret_cast<uintptr_t>(context) + 5;
}
#endif
}
