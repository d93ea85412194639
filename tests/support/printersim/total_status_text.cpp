// The family-A total-status text, written item by item in the printer's
// order.

#include "test_support/total_status_text.h"

#include <cstdio>

namespace test_support {
namespace {

// Builds one status string without separators: numbers become zero-padded upper-case hex, and text
// fields are cut or space-filled to a set width. totalStatusText appends item after item to the
// same string through hex and raw, so the order of its statements is the layout, and moving one
// moves the offsets of what follows it.
void hex(std::string& out, uint32_t value, int digits)
{
    // Room for eight digits, the widest item, and the terminator. The digit count is a minimum:
    // 0x5 in 2 digits gives "05", but 0x123 would give "123" and shift the rest.
    char text[9];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    out += text;
}

void raw(std::string& out, const std::string& text, size_t width)
{
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    out += field;
}

}  // namespace

std::string totalStatusText(const TotalStatusA& s)
{
    std::string out;
    hex(out, s.model, 2);
    hex(out, s.revision, 2);
    hex(out, s.word1, 4);
    hex(out, s.word2, 4);
    hex(out, s.pages, 8);
    hex(out, s.colourPages, 8);
    hex(out, s.consumables, 4);
    for (const uint8_t supply : s.supplies) {
        hex(out, supply, 2);
    }
    hex(out, s.byte11, 2);
    for (const uint8_t size : s.paperSizes) {
        hex(out, size, 2);
    }
    hex(out, s.word4, 4);
    for (const uint8_t b : {s.byte16, s.byte17, s.byte18, s.byte19, s.byte20}) {
        hex(out, b, 2);
    }
    for (const uint8_t setting : s.settings) {
        hex(out, setting, 2);
    }
    for (const uint8_t type : s.paperTypes) {
        hex(out, type, 2);
    }
    raw(out, s.message, 90);
    for (const uint8_t b : {s.byte31, s.supply9, s.supply10}) {
        hex(out, b, 2);
    }
    hex(out, s.memory, 4);
    hex(out, s.flags, 2);
    raw(out, s.raw2, 16);
    raw(out, s.raw3, 16);
    hex(out, s.serviceCount, 4);
    hex(out, s.engineVersion, 4);
    hex(out, s.networkVersion, 4);
    raw(out, s.controller, 12);
    raw(out, s.serial, 10);
    return out;
}

}  // namespace test_support
