#pragma once
// The ternary raster operations: the gray and RGBX tables in code order, and
// the reading of an operation's name as reverse Polish notation.

#include <cstdint>

#include "render/core/services.h"

namespace render::painters {

// Entry c is the operation of code c; both are constant.
extern const GrayRop graylogicalFuncTable[256];
extern const ColourRop logicalFuncTable[256];

// What ropCodeOfName answers for a name that is no well-formed expression.
constexpr int kNotAName = -1;

// The code a name spells on P = 0xF0, S = 0xCC, D = 0xAA; kNotAName when the
// name is not a well-formed expression.
constexpr int ropCodeOfName(const char* name)
{
    const auto same = [](const char* a, const char* b) {
        while (*a != 0 && *a == *b) {
            ++a, ++b;
        }
        return *a == *b;
    };
    if (same(name, "BLACKNESS")) {
        return 0x00;
    }
    if (same(name, "WHITENESS")) {
        return 0xFF;
    }
    int stack[16] = {};
    int depth = 0;
    for (const char* c = name; *c != 0; ++c) {
        switch (*c) {
        case 'D':
        case 'P':
        case 'S':
            if (depth == 16) {
                return kNotAName;
            }
            stack[depth++] = *c == 'D' ? 0xAA : *c == 'P' ? 0xF0 : 0xCC;
            break;
        case 'a':
        case 'o':
        case 'x': {
            if (depth < 2) {
                return kNotAName;
            }
            const int b = stack[--depth];
            const int a = stack[depth - 1];
            stack[depth - 1] = *c == 'a' ? (a & b) : *c == 'o' ? (a | b) : (a ^ b);
            break;
        }
        case 'n':
            if (depth < 1) {
                return kNotAName;
            }
            stack[depth - 1] = ~stack[depth - 1] & 0xFF;
            break;
        default:
            return kNotAName;
        }
    }
    return depth == 1 ? stack[0] : -1;
}

}  // namespace render::painters
