// Raster operations from the minterm formula: bit i of the code is the
// result for pattern, source and destination bits with i = 4P + 2S + D.

#include <array>
#include <utility>

#include "render_standin/render_standin.h"
#include "standin_internal.h"

namespace render_standin {

namespace {

// The six codes that leave the destination's attribute byte in place.
bool keepsDestinationAttribute(uint8_t code)
{
    // Each of these codes yields the destination, its inverse, or its exclusive or with source or
    // pattern, inverted or not.
    return code == 0x55 || code == 0x5A || code == 0x66 || code == 0x99 || code == 0xA5 || code == 0xAA;
}

uint32_t minterm(uint8_t code, uint32_t s, uint32_t p, uint32_t d, int bits)
{
    uint32_t out = 0;
    for (int b = 0; b < bits; ++b) {
        // The three input bits select one bit of the code. With 0x66, source 1 and destination 0
        // under pattern 0 give i = 2, a set bit; destination 1 gives i = 3, a clear one.
        const int i = 4 * ((p >> b) & 1) + 2 * ((s >> b) & 1) + ((d >> b) & 1);
        out |= static_cast<uint32_t>((code >> i) & 1) << b;
    }
    return out;
}

// The code is a template argument because a table entry receives only the operands and so must
// know its own code.
template <uint8_t Code>
uint32_t colourRop(uint32_t s, uint32_t p, uint32_t d, uint32_t attribute)
{
    return ropReference(Code, s, p, d, attribute);
}

template <uint8_t Code>
uint8_t grayRop(uint8_t s, uint8_t p, uint8_t d)
{
    return grayRopReference(Code, s, p, d);
}

template <size_t... I>
constexpr std::array<render::ColourRop, 256> colourTable(std::index_sequence<I...>)
{
    return {&colourRop<static_cast<uint8_t>(I)>...};
}

template <size_t... I>
constexpr std::array<render::GrayRop, 256> grayTable(std::index_sequence<I...>)
{
    return {&grayRop<static_cast<uint8_t>(I)>...};
}

// The index sequence runs in code order, so entry 0x66 is the function for code 0x66.
constexpr auto kColourTable = colourTable(std::make_index_sequence<256>());
constexpr auto kGrayTable = grayTable(std::make_index_sequence<256>());

}  // namespace

uint32_t ropReference(uint8_t code, uint32_t source, uint32_t pattern, uint32_t destination, uint32_t attribute)
{
    const uint32_t rgb = minterm(code, source, pattern, destination, 24);
    // The formula covers just the low 24 bits; the top byte is copied whole from one of the two
    // inputs, never combined.
    const uint32_t top = keepsDestinationAttribute(code) ? (destination & 0xFF000000u) : (attribute & 0xFF000000u);
    return top | rgb;
}

uint8_t grayRopReference(uint8_t code, uint8_t source, uint8_t pattern, uint8_t destination)
{
    return static_cast<uint8_t>(minterm(code, source, pattern, destination, 8));
}

const render::ColourRop* colourRops()
{
    return kColourTable.data();
}

const render::GrayRop* grayRops()
{
    return kGrayTable.data();
}

}  // namespace render_standin
