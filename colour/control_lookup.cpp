// The look-up bytes of a colour-matching handle, for readers outside the module.

#include "colour/control_lookup.h"

#include "cm_control.h"

namespace colour {

uint8_t lookUpGridSize(const void* handle)
{
    return handle != nullptr ? static_cast<const CMControl*>(handle)->lut.gridSize : 0;
}

uint8_t lookUpAttribute(const void* handle)
{
    return handle != nullptr ? static_cast<const CMControl*>(handle)->lut.attribute : 0;
}

}  // namespace colour
