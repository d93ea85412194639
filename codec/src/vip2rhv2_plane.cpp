// The Vip2Rhv2 plane form: one plane line by line, lines padded to 8 bytes,
// with a separate byte-size table.

#include <algorithm>
#include <vector>

#include "codec/results.h"
#include "codec/vip2rhv2.h"
#include "line_coder.h"

namespace codec::band {
namespace {

using codec::LsbBitWriter;
using detail::CoderState;

// Codes line after line; lineAt(i) gives the sample view of coded line i.
template <class LineAt>
int32_t codePlane(const Vip2Rhv2CompInfo& info, uint8_t* out, uint8_t* table, size_t* size, LineAt lineAt)
{
    const size_t width = info.lineBytes;
    // *size carries the capacity in and the byte count out. It is replaced only on success, so
    // after a failure it still holds the capacity.
    const size_t capacity = *size;
    const size_t lineLimit = std::min(info.lineLimit, kLineLimitCeiling);
    size_t pos = 0;
    for (uint32_t i = 0; i < info.lineCount; ++i) {
        const size_t start = pos;
        // A code that reaches the line limit fails anyway: stop there.
        const size_t end = std::min(capacity, start + lineLimit);
        // Catches a full buffer and also a line limit of 0, where end equals start.
        if (start >= end) {
            return kCodecFailed;
        }
        LsbBitWriter w(out, start, end);
        // A new state per line together with left prediction makes every line independent of the
        // others.
        CoderState st;
        detail::codeLine<false, detail::Prediction::Left>(w, st, lineAt(i), detail::ZeroLine{}, width);
        w.flush();
        if (w.failed()) {
            return kCodecFailed;
        }
        pos = w.position();
        // The table gets the length before padding, while the next line starts at the padded
        // position.
        detail::putBigEndian16(table + 2 * static_cast<size_t>(i), pos - start);
        const size_t padded = detail::roundUp8(pos);
        if (padded > capacity) {
            return kCodecFailed;
        }
        std::fill(out + pos, out + padded, uint8_t{0});
        pos = padded;
        // The padded length must stay strictly below the limit. With a limit of 64, a 56-byte code
        // passes, but a 57-byte code pads to 64 and fails although the code itself is shorter.
        if (start + lineLimit <= pos) {
            return kCodecFailed;
        }
    }
    *size = pos;
    return kCodecOk;
}

// Needs to run before any other use of info or size, as it is the null check for both.
bool acceptable(const uint8_t* plane, const uint8_t* out, const uint8_t* table, const Vip2Rhv2CompInfo* info,
                const size_t* size)
{
    if (plane == nullptr || out == nullptr || table == nullptr || info == nullptr || size == nullptr) {
        return false;
    }
    if (info->lineBytes == 0 || info->lineCount == 0) {
        return false;
    }
    // Form 2 accepts only an even number of bytes per line; other forms take any non-zero width.
    return !(info->form == 2 && (info->lineBytes & 1) != 0);
}

bool nbitAcceptable(const Vip2Rhv2CompInfo* info)
{
    return info->bitsPerSample >= 1 && info->bitsPerSample <= 8;
}

}  // namespace

// The fourth parameter is unnamed and unused, so the caller's work buffer has no effect here.
int32_t Vip2Rhv2CompressPlane8bit(const uint8_t* plane, uint8_t* out, uint8_t* byteSizeTable, uint8_t*,
                                  const Vip2Rhv2CompInfo* info, size_t* size)
{
    if (!acceptable(plane, out, byteSizeTable, info, size)) {
        return kCodecFailed;
    }
    const size_t width = info->lineBytes;
    // Every run's length comes from the line's change marks, taken first in
    // one pass: no scan per run, no hard-to-predict scan exits.
    std::vector<uint64_t> marks(detail::changeMarkWords(width));
    // All lines share the one marks buffer, and each call overwrites it. The returned view is
    // therefore valid only until the next call, which suits codePlane because it finishes a line
    // before asking for another. Code that held two lines at once would see the wrong marks for
    // the first.
    return codePlane(*info, out, byteSizeTable, size, [&](uint32_t i) {
        const uint8_t* line = plane + i * width;
        detail::markChanges(line, width, marks.data());
        return detail::MarkedLine{line, marks.data()};
    });
}

int32_t Vip2Rhv2CompressPlaneNbit(const uint8_t* plane, uint8_t* out, uint8_t* byteSizeTable, uint8_t* work,
                                  const Vip2Rhv2CompInfo* info, size_t* size)
{
    // The order matters: nbitAcceptable reads through info, which acceptable has just shown to be
    // non-null.
    if (!acceptable(plane, out, byteSizeTable, info, size) || !nbitAcceptable(info)) {
        return kCodecFailed;
    }
    // Full-width samples need no shift, so they take the marked-line path; work is merely passed
    // along.
    if (info->bitsPerSample == 8) {
        return Vip2Rhv2CompressPlane8bit(plane, out, byteSizeTable, work, info, size);
    }
    const size_t width = info->lineBytes;
    // The shift is the number of bits beyond the requested depth: 6 bits per sample gives 2.
    const unsigned shift = 8u - info->bitsPerSample;
    return codePlane(*info, out, byteSizeTable, size, [&](uint32_t i) {
        return detail::StridedLine{plane + i * width, 1, shift};
    });
}

int32_t Vip2Rhv2CompressPlane8bitRev(const uint8_t* plane, uint8_t* out, uint8_t* byteSizeTable, uint8_t*,
                                     const Vip2Rhv2CompInfo* info, size_t* size)
{
    if (!acceptable(plane, out, byteSizeTable, info, size)) {
        return kCodecFailed;
    }
    const size_t width = info->lineBytes;
    const uint8_t* last = plane + width * info->lineCount - 1;
    return codePlane(*info, out, byteSizeTable, size, [&](uint32_t i) {
        return detail::StridedLine{last - i * width, -1, 0};
    });
}

int32_t Vip2Rhv2CompressPlaneNbitRev(const uint8_t* plane, uint8_t* out, uint8_t* byteSizeTable, uint8_t*,
                                     const Vip2Rhv2CompInfo* info, size_t* size)
{
    if (!acceptable(plane, out, byteSizeTable, info, size) || !nbitAcceptable(info)) {
        return kCodecFailed;
    }
    const size_t width = info->lineBytes;
    // A depth of 8 is not handed over to the 8-bit form here; it gives a shift of 0 and so the
    // same line view as that form uses.
    const unsigned shift = 8u - info->bitsPerSample;
    const uint8_t* last = plane + width * info->lineCount - 1;
    return codePlane(*info, out, byteSizeTable, size, [&](uint32_t i) {
        return detail::StridedLine{last - i * width, -1, shift};
    });
}

}  // namespace codec::band
