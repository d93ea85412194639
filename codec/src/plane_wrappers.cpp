// The six plane wrappers: checks, coder choice and the raw fallback.

#include <algorithm>

#include "codec/plane_wrappers.h"
#include "codec/rep_plane.h"
#include "codec/results.h"
#include "codec/vip2rhv2.h"
#include "raw_plane.h"

namespace codec::band {
namespace {

// Wrapper results are 32-bit byte counts.
constexpr size_t kLargestResult = 0x7FFFFFF8u;

// Checks what the coders and the raw fallback both rely on. It does not look at work or workBytes.
bool argumentsPass(const uint8_t* source, uint32_t W, uint32_t H, const uint8_t* out, size_t capacity,
                   const uint8_t* table, int bits, int16_t limitPerMille)
{
    if (source == nullptr || out == nullptr || table == nullptr) {
        return false;
    }
    if ((W & 1) != 0) {
        return false;
    }
    // Guarantees that the raw plane of W x H bytes fits in out, so the fallback needs no check of
    // its own. The 64-bit product cannot overflow.
    if (static_cast<uint64_t>(W) * H > std::min(capacity, kLargestResult)) {
        return false;
    }
    if (capacity % 8 != 0) {
        return false;
    }
    if (bits < 1 || bits > 8) {
        return false;
    }
    // The cast turns a negative limit into 32768 or more, so one comparison refuses both ends of
    // the range.
    return static_cast<uint16_t>(limitPerMille) <= 1000;
}

// Selects the coder family. RepGray reads 4-byte pixels, while the other two read one byte a
// sample.
enum class Coder { Vip2Rhv2, Rep, RepGray };

// Runs the chosen coder and returns its byte count. If the coder fails, a raw plane and a fresh
// table may be left in out and table, yet the return is still kCodecFailed. Refused arguments give
// the same value with both buffers untouched.
int32_t wrap(Coder coder, bool reverse, const uint8_t* source, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
             uint8_t* work, size_t workBytes, uint8_t* table, int bits, int16_t limitPerMille, int16_t noRaw,
             int16_t laneFlag)
{
    if (!argumentsPass(source, W, H, out, capacity, table, bits, limitPerMille)) {
        return kCodecFailed;
    }
    // Capping the room keeps a coder's count within the int32_t result.
    const size_t room = std::min(capacity, kLargestResult);
    const auto nbit = static_cast<uint8_t>(bits);
    int32_t result = kCodecFailed;
    switch (coder) {
    case Coder::Vip2Rhv2: {
        Vip2Rhv2CompInfo info;
        info.lineBytes = W;
        info.lineCount = H;
        info.form = bits == 8 ? 4 : 5;
        info.bitsPerSample = nbit;
        // The limit is a share of the line in thousandths, rounded down: 850 with W = 2480 gives
        // 2108 bytes. The product is taken in 64 bits because 1000 times a large W overflows 32.
        info.lineLimit = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<uint16_t>(limitPerMille)) * W / 1000);
        // Goes in as the room in out and comes back as the coded length.
        size_t size = room;
        int32_t status;
        if (bits == 8) {
            status = reverse ? Vip2Rhv2CompressPlane8bitRev(source, out, table, work, &info, &size)
                             : Vip2Rhv2CompressPlane8bit(source, out, table, work, &info, &size);
        } else {
            status = reverse ? Vip2Rhv2CompressPlaneNbitRev(source, out, table, work, &info, &size)
                             : Vip2Rhv2CompressPlaneNbit(source, out, table, work, &info, &size);
        }
        // These coders return a status and pass the length through size, so a good status has to
        // be turned into a count. The Rep coders below return the count directly.
        if (status == kCodecOk) {
            result = static_cast<int32_t>(size);
        }
        break;
    }
    // limitPerMille has been range-checked but plays no part in the Rep coders; they get room and
    // the work size instead.
    case Coder::Rep:
        if (bits == 8) {
            result = reverse ? REPComp_VIP2REVERSE(source, W, H, out, room, work, workBytes, table)
                             : REPComp_VIP2(source, W, H, out, room, work, workBytes, table);
        } else {
            result = reverse ? REPComp_VIP2NbitREVERSE(source, W, H, out, room, work, workBytes, table, nbit)
                             : REPComp_VIP2Nbit(source, W, H, out, room, work, workBytes, table, nbit);
        }
        break;
    // Same choice as for Rep, with laneFlag added to pick the byte taken from each 4-byte pixel.
    case Coder::RepGray:
        if (bits == 8) {
            result = reverse ? REPComp_VIP2REVERSEGray(source, W, H, out, room, work, workBytes, table, laneFlag)
                             : REPComp_VIP2Gray(source, W, H, out, room, work, workBytes, table, laneFlag);
        } else {
            result = reverse
                         ? REPComp_VIP2NbitREVERSEGray(source, W, H, out, room, work, workBytes, table, laneFlag, nbit)
                         : REPComp_VIP2NbitGray(source, W, H, out, room, work, workBytes, table, laneFlag, nbit);
        }
        break;
    }
    if (result != kCodecFailed) {
        return result;
    }
    // With noRaw set, out and table keep whatever the failed coder left in them. The gray coder
    // ignores the flag.
    if (noRaw != 0 && coder != Coder::RepGray) {
        return kCodecFailed;
    }
    // The raw plane rewrites every table entry, so none of the coder's
    // partial entries survives into the band record.
    const unsigned stride = coder == Coder::RepGray ? 4 : 1;
    // Gray samples come from byte 3 of each pixel when laneFlag is set, otherwise from byte 0.
    // Adding the lane to source lets one stride of 4 serve both.
    const size_t lane = coder == Coder::RepGray && laneFlag != 0 ? 3 : 0;
    // The fallback holds 8-bit samples even when bits is below 8, so its size is W x H bytes for
    // each depth.
    detail::writeRawPlane(source + lane, stride, W, H, static_cast<unsigned>(bits), reverse, out);
    RasterByteSizeTableCreate(W, H, table);
    return kCodecFailed;
}

}  // namespace

// The six entry points differ just in coder, direction and the last arguments; the checks and the
// fallback are the same for them.
int32_t CompressPlane(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* work,
                      size_t workBytes, uint8_t* byteSizeTable, int bits, int16_t limitPerMille, int16_t noRaw)
{
    return wrap(Coder::Vip2Rhv2, false, plane, W, H, out, capacity, work, workBytes, byteSizeTable, bits, limitPerMille,
                noRaw, 0);
}

// Takes the samples from the last one back to the first, in the coded form and in the raw fallback
// alike.
int32_t CompressPlaneRev(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* work,
                         size_t workBytes, uint8_t* byteSizeTable, int bits, int16_t limitPerMille, int16_t noRaw)
{
    return wrap(Coder::Vip2Rhv2, true, plane, W, H, out, capacity, work, workBytes, byteSizeTable, bits, limitPerMille,
                noRaw, 0);
}

int32_t CompressPlaneREP(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* work,
                         size_t workBytes, uint8_t* byteSizeTable, int bits, int16_t limitPerMille, int16_t noRaw)
{
    return wrap(Coder::Rep, false, plane, W, H, out, capacity, work, workBytes, byteSizeTable, bits, limitPerMille,
                noRaw, 0);
}

int32_t CompressPlaneREPRev(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* work,
                            size_t workBytes, uint8_t* byteSizeTable, int bits, int16_t limitPerMille, int16_t noRaw)
{
    return wrap(Coder::Rep, true, plane, W, H, out, capacity, work, workBytes, byteSizeTable, bits, limitPerMille,
                noRaw, 0);
}

// Has no noRaw argument: the 0 passed on leaves the raw fallback switched on.
int32_t CompressPlaneREPGray(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                             uint8_t* work, size_t workBytes, uint8_t* byteSizeTable, int bits, int16_t limitPerMille,
                             int16_t laneFlag)
{
    return wrap(Coder::RepGray, false, pixels, W, H, out, capacity, work, workBytes, byteSizeTable, bits, limitPerMille,
                0, laneFlag);
}

int32_t CompressPlaneREPRevGray(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                                uint8_t* work, size_t workBytes, uint8_t* byteSizeTable, int bits,
                                int16_t limitPerMille, int16_t laneFlag)
{
    return wrap(Coder::RepGray, true, pixels, W, H, out, capacity, work, workBytes, byteSizeTable, bits, limitPerMille,
                0, laneFlag);
}

}  // namespace codec::band
