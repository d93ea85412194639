#pragma once
// Two bytes of a colour-matching handle's look-up block that the filter's
// model parameters hand out, read without exposing the handle's layout.

#include <cstdint>

namespace colour {

// The grid size (points per axis) and the attribute byte of the LUT the
// handle holds; 0 for a null handle.
uint8_t lookUpGridSize(const void* handle);
uint8_t lookUpAttribute(const void* handle);

}  // namespace colour
