// Run-continuity marks of an RGBX band.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filter/pagelang/continuity.h"
#include "filter/pagelang/page_command.h"
#include "render/vora_records.h"

namespace {

constexpr size_t kAttributeByte = 3;

uint8_t* attributeOf(uint32_t* pixel)
{
    return reinterpret_cast<uint8_t*>(pixel) + kAttributeByte;
}

uint32_t whiteWord(uint8_t attribute)
{
    const uint8_t bytes[4] = {0xFF, 0xFF, 0xFF, attribute};
    uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    return word;
}

}  // namespace

void CContinuity::SetAllWhiteInLine(uint32_t* line)
{
    *attributeOf(line) |= kContinuityWhiteLine;
}

void CContinuity::CountContiLen(int32_t width, int32_t lines, uint32_t* pixels, uint8_t attribute, int32_t top,
                                int32_t bottom, int32_t left, int32_t right)
{
    if (pixels == nullptr || width <= 0 || lines <= 0) {
        return;
    }
    // The area comes from the library: keep every mark inside the band.
    top = std::max(top, 0);
    bottom = std::min(bottom, lines - 1);
    left = std::max(left, 0);
    right = std::min(right, width - 1);
    const auto stride = static_cast<size_t>(width);
    const uint32_t white = whiteWord(attribute);
    for (int32_t y = 0; y < lines; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        if (y < top || y > bottom || left > right) {
            SetAllWhiteInLine(row);
            continue;
        }
        bool lineWhite = true;
        uint32_t* start = row;
        uint32_t value = row[0];
        int32_t length = left;
        const auto endRun = [&](uint32_t* next) {
            run_ = reinterpret_cast<uint8_t*>(start);
            WriteCount(length);
            start = next;
            value = *next;
        };
        for (int32_t x = left; x <= right; ++x) {
            if (row[x] != white) {
                lineWhite = false;
            }
            if (!lineWhite && row[x] != value) {
                endRun(row + x);
                length = 1;
            } else {
                ++length;
            }
        }
        const int32_t after = width - right - 1;
        if (after > 0) {
            if (value == white) {
                length += after;
            } else {
                endRun(row + right + 1);
                length = after;
            }
        }
        if (lineWhite) {
            SetAllWhiteInLine(row);
        } else {
            run_ = reinterpret_cast<uint8_t*>(start);
            WriteCount(length);
        }
    }
    run_ = nullptr;
}

void CContinuity2Bit::WriteCount(int n)
{
    // A length is one byte: a longer run is marked as runs of at most 255
    // equal pixels, or the receiver would step too short and take the count
    // for a pixel. The rest of the count's word is cleared, so a receiver
    // reading the whole word finds the same length.
    constexpr int kLongest = 255;
    const auto markLong = [](uint8_t* start, int length) {
        start[kAttributeByte] |= kContinuityLongRun;
        const uint8_t word[4] = {static_cast<uint8_t>(length), 0, 0, 0};
        std::memcpy(start + 4, word, 4);
    };
    uint8_t* start = runStart();
    for (; n > kLongest; n -= kLongest, start += size_t{4} * kLongest) {
        markLong(start, kLongest);
    }
    if (n < 4) {
        start[kAttributeByte] |= static_cast<uint8_t>(n * 4);
        return;
    }
    markLong(start, n);
}

void PageCommand::VPCMContinuity(int32_t width, int32_t lines, uint32_t* pixels, const vora::Rect* bandRect,
                                 const vora::Rect* drawnRect, uint8_t attribute)
{
    if (bandRect == nullptr || drawnRect == nullptr) {
        return;
    }
    // The drawn area is in page dots; the band starts at the band rectangle.
    const vora::Rect& band = *bandRect;
    const vora::Rect& drawn = *drawnRect;
    CContinuity2Bit marks;
    marks.CountContiLen(width, lines, pixels, attribute, drawn.top - band.top, drawn.bottom - band.top,
                        drawn.left - band.left, drawn.right - band.left);
}
