// The REP band plane coder in its eight forms.

#include <algorithm>

#include "codec/rep_plane.h"
#include "codec/results.h"
#include "line_coder.h"

namespace codec::band {
namespace {

// What codeRep needs besides the line view. capacity has already been through usableCapacity,
// which keeps the final position within int32_t.
struct RepJob {
    uint32_t W;
    uint32_t H;
    uint8_t* out;
    size_t capacity;
    uint8_t* table;
    bool gray;  // pads only below the space-check position
};

bool bitsAcceptable(uint8_t bits)
{
    // This range keeps the shift 8 - bits between 0 and 7.
    return bits >= 1 && bits <= 8;
}

// Codes the lines lineAt(0) .. lineAt(H - 1), each against the one before.
template <class LineAt>
int32_t codeRep(const RepJob& job, LineAt lineAt)
{
    const size_t width = job.W;
    const size_t margin = repLineMargin(job.W);
    // The state is carried from line to line, so a line cannot be coded apart from those before
    // it.
    detail::CoderState st;
    size_t pos = 0;
    for (uint32_t i = 0; i < job.H; ++i) {
        // The full margin must be free before a line starts, even if the line would code to less.
        // With W = 16 the margin is 29 bytes, so a capacity of 100 refuses a line that starts
        // beyond 71.
        if (pos + margin > job.capacity) {
            return kCodecFailed;
        }
        const size_t start = pos;
        LsbBitWriter w(job.out, start, job.capacity);
        const auto line = lineAt(i);
        if (i == 0) {
            // The first line has no predecessor, so it uses left prediction against a zero line.
            detail::codeLine<true, detail::Prediction::Left>(w, st, line, detail::ZeroLine{}, width);
        } else {
            // The line above is viewed afresh in the source through lineAt(i - 1), so lineAt must
            // be able to give two lines that are valid together.
            detail::codeLine<true, detail::Prediction::MeanAbove>(w, st, line, lineAt(i - 1), width);
        }
        w.flush();
        if (w.failed()) {
            return kCodecFailed;
        }
        pos = w.position();
        // The entry holds the coded length without padding; the start of the next line has to be
        // found by applying the same padding rule.
        detail::putBigEndian16(job.table + 2 * static_cast<size_t>(i), pos - start);
        size_t padded = detail::roundUp8(pos);
        if (job.gray) {
            // Padding stops at the last position where another line may start. With capacity 100
            // and margin 29, pos 70 pads to 71 instead of 72, since 72 would make the next space
            // check fail. The max keeps a pos already beyond 71 from moving back. The subtraction
            // cannot wrap, because the check at the top of the loop showed that margin fits in
            // capacity.
            padded = std::max(pos, std::min(padded, job.capacity - margin));
        }
        if (padded > job.capacity) {
            return kCodecFailed;
        }
        // Padding is written as zeros so that old buffer content does not end up in the result.
        std::fill(job.out + pos, job.out + padded, uint8_t{0});
        pos = padded;
    }
    return static_cast<int32_t>(pos);
}

// Checks shared by every form; clears the zero line when the form does.
// Returns false for a refused call.
bool prepare(const uint8_t* source, uint32_t W, const uint8_t* out, const uint8_t* table, uint8_t* zeroLine,
             size_t zeroLineBytes, size_t need, bool clearZero)
{
    // The zero line is only checked for size here and perhaps cleared; codeRep uses its own
    // ZeroLine and does not read this buffer.
    if (W == 0 || zeroLine == nullptr || zeroLineBytes < need) {
        return false;
    }
    // Clearing comes before the pointer checks below, so a call refused for a null source still
    // leaves the zero line cleared.
    if (clearZero) {
        std::fill(zeroLine, zeroLine + need, uint8_t{0});
    }
    return source != nullptr && out != nullptr && table != nullptr;
}

// The result is a byte count in 32 bits.
size_t usableCapacity(size_t capacity)
{
    // 0x7FFFFFF8 is the largest multiple of 8 that an int32_t can hold, so even a padded end
    // position converts without loss.
    return std::min<size_t>(capacity, 0x7FFFFFF8u);
}

int32_t planeForm(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* zeroLine,
                  size_t zeroLineBytes, uint8_t* table, unsigned bits, bool reverse, bool clearZero)
{
    // prepare runs first, so a call with an unacceptable bit count may still have its zero line
    // cleared.
    if (!prepare(plane, W, out, table, zeroLine, zeroLineBytes, W, clearZero) ||
        !bitsAcceptable(static_cast<uint8_t>(bits))) {
        return kCodecFailed;
    }
    // An empty plane gives 0 bytes and leaves the table untouched. Returning here also keeps the
    // reverse branch from forming a pointer before the plane.
    if (H == 0) {
        return 0;
    }
    const RepJob job{W, H, out, usableCapacity(capacity), table, false};
    const size_t width = W;
    // Full 8-bit samples in forward order need neither shift nor stride, so they get the plain
    // contiguous view.
    if (!reverse && bits == 8) {
        return codeRep(job, [&](uint32_t i) { return detail::ContiguousLine{plane + i * width}; });
    }
    const unsigned shift = 8 - bits;
    if (!reverse) {
        return codeRep(job, [&](uint32_t i) { return detail::StridedLine{plane + i * width, 1, shift}; });
    }
    const uint8_t* last = plane + width * H - 1;
    return codeRep(job, [&](uint32_t i) { return detail::StridedLine{last - i * width, -1, shift}; });
}

int32_t grayForm(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* zeroLine,
                 size_t zeroLineBytes, uint8_t* table, int16_t laneFlag, unsigned bits, bool reverse, bool clearZero)
{
    const size_t width = W;
    // The zero line must cover 4 * W bytes here, a whole pixel row, although only one byte of each
    // pixel is coded.
    if (!prepare(pixels, W, out, table, zeroLine, zeroLineBytes, 4 * width, clearZero) ||
        !bitsAcceptable(static_cast<uint8_t>(bits))) {
        return kCodecFailed;
    }
    if (H == 0) {
        return 0;
    }
    const RepJob job{W, H, out, usableCapacity(capacity), table, true};
    // Any non-zero flag picks byte 3 of each pixel; zero picks byte 0.
    const size_t lane = laneFlag != 0 ? 3 : 0;
    const unsigned shift = 8 - bits;
    if (!reverse) {
        return codeRep(job, [&](uint32_t i) { return detail::StridedLine{pixels + 4 * (i * width) + lane, 4, shift}; });
    }
    const size_t lastPixel = width * H - 1;
    return codeRep(job, [&](uint32_t i) {
        return detail::StridedLine{pixels + 4 * (lastPixel - i * width) + lane, -4, shift};
    });
}

}  // namespace

size_t repLineMargin(uint32_t W)
{
    // Allows 14 bits for each of W + 1 samples, rounded down to bytes: W = 16 gives 14 * 17 / 8 =
    // 29.
    return 14 * (static_cast<size_t>(W) + 1) / 8;
}

int32_t REPComp_VIP2(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* zeroLine,
                     size_t zeroLineBytes, uint8_t* byteSizeTable)
{
    // This form leaves the caller's zero line as it is, but still refuses the call when that
    // buffer is null or shorter than W.
    return planeForm(plane, W, H, out, capacity, zeroLine, zeroLineBytes, byteSizeTable, 8, false, false);
}

int32_t REPComp_VIP2REVERSE(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                            uint8_t* zeroLine, size_t zeroLineBytes, uint8_t* byteSizeTable)
{
    return planeForm(plane, W, H, out, capacity, zeroLine, zeroLineBytes, byteSizeTable, 8, true, true);
}

int32_t REPComp_VIP2Nbit(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* zeroLine,
                         size_t zeroLineBytes, uint8_t* byteSizeTable, uint8_t bits)
{
    // A bit count of 8 ends up on the same contiguous path as REPComp_VIP2; the difference is that
    // the zero line is cleared.
    return planeForm(plane, W, H, out, capacity, zeroLine, zeroLineBytes, byteSizeTable, bits, false, true);
}

int32_t REPComp_VIP2NbitREVERSE(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                                uint8_t* zeroLine, size_t zeroLineBytes, uint8_t* byteSizeTable, uint8_t bits)
{
    return planeForm(plane, W, H, out, capacity, zeroLine, zeroLineBytes, byteSizeTable, bits, true, true);
}

int32_t REPComp_VIP2Gray(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                         uint8_t* zeroLine, size_t zeroLineBytes, uint8_t* byteSizeTable, int16_t laneFlag)
{
    return grayForm(pixels, W, H, out, capacity, zeroLine, zeroLineBytes, byteSizeTable, laneFlag, 8, false, false);
}

int32_t REPComp_VIP2REVERSEGray(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                                uint8_t* zeroLine, size_t zeroLineBytes, uint8_t* byteSizeTable, int16_t laneFlag)
{
    // Unlike REPComp_VIP2REVERSE, this reverse form does not clear the zero line.
    return grayForm(pixels, W, H, out, capacity, zeroLine, zeroLineBytes, byteSizeTable, laneFlag, 8, true, false);
}

int32_t REPComp_VIP2NbitGray(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                             uint8_t* zeroLine, size_t zeroLineBytes, uint8_t* byteSizeTable, int16_t laneFlag,
                             uint8_t bits)
{
    return grayForm(pixels, W, H, out, capacity, zeroLine, zeroLineBytes, byteSizeTable, laneFlag, bits, false, true);
}

int32_t REPComp_VIP2NbitREVERSEGray(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                                    uint8_t* zeroLine, size_t zeroLineBytes, uint8_t* byteSizeTable, int16_t laneFlag,
                                    uint8_t bits)
{
    return grayForm(pixels, W, H, out, capacity, zeroLine, zeroLineBytes, byteSizeTable, laneFlag, bits, true, true);
}

}  // namespace codec::band
