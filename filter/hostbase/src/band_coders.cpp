// The host-based writers' band coders: the plane wrappers of the codec
// library with the job's N-bit setting, limits and a kept work line.

#include <algorithm>
#include <new>

#include "codec/plane_wrappers.h"
#include "codec/results.h"
#include "codec/vip2rhv2.h"
#include "filter/hostbase/host_base_command.h"

namespace {

using PlaneWrapper = int32_t (*)(const uint8_t*, uint32_t, uint32_t, uint8_t*, size_t, uint8_t*, size_t, uint8_t*, int,
                                 int16_t, int16_t);

// This upper end fits int16_t, so the narrowing cast in limitOf cannot lose bits after the clamp.
constexpr int16_t kLimitMax = 1000;

// A setting outside 1 to 8 falls back to 8 instead of failing: 4 stays 4, while 0, -1 and 12 all
// become 8.
int bitsOf(int16_t nbit)
{
    return nbit >= 1 && nbit <= 8 ? nbit : 8;
}

// The clamp runs in 32 bits before the value is narrowed. 70000 becomes 1000 here, whereas a cast
// done first would wrap it to 4464 before the clamp saw it.
int16_t limitOf(int32_t limit)
{
    return static_cast<int16_t>(std::clamp<int32_t>(limit, 0, kLimitMax));
}

// The wrappers take whole 8-byte groups of room.
size_t roomOf(size_t capacity)
{
    // Clearing the low three bits rounds down, so the coder is never told of more room than there
    // is: 1003 becomes 1000, and a capacity below 8 becomes 0.
    return capacity & ~size_t{7};
}

}  // namespace

// Hands out one buffer that grows and is kept across calls, so coding band after band does not
// allocate each time. A later, larger request may move it, so the pointer must not be held past
// the next call. The plane coders of one object share it and must not run at the same time.
uint8_t* HostBaseCommand::coderWork(size_t bytes)
{
    if (coderWork_.size() < bytes) {
        try {
            // Zero filling happens when the buffer grows, not on reuse, so a reused buffer still
            // holds what the last coder left there. The old contents need not survive growth,
            // which is why this is assign and not resize.
            coderWork_.assign(bytes, 0);
        } catch (const std::bad_alloc&) {
            // Swapping with an empty vector gives the old storage back, which clear() would not
            // do, and leaves the size at 0 so that the next request tries to allocate again.
            std::vector<uint8_t>().swap(coderWork_);
            return nullptr;
        }
    }
    return coderWork_.data();
}

namespace {

// The common path of the six plane coders: it checks the sizes, fits room, bits and limit to the
// wrapper's argument types, and returns the wrapper's own result. The work buffer must hold at
// least four times lineBytes, which callers ensure by sizing it with workBytes.
int32_t runPlane(PlaneWrapper coder, uint8_t* work, const uint8_t* plane, int32_t lineBytes, int32_t lines,
                 uint8_t* out, size_t capacity, uint8_t* byteSizeTable, int16_t nbit, int32_t limit, int16_t noRaw)
{
    // This comes before the unsigned casts, because a line count of -1 would turn into 4294967295.
    // A null work pointer is how a failed allocation in coderWork arrives here. Zero lines are let
    // through to the wrapper.
    if (work == nullptr || lineBytes <= 0 || lines < 0) {
        return codec::kCodecFailed;
    }
    const auto w = static_cast<uint32_t>(lineBytes);
    // The product is formed in size_t, as in workBytes, so the length stated here matches the
    // buffer requested. In 32 bits it would wrap once w reached 2 to the power of 30.
    return coder(plane, w, static_cast<uint32_t>(lines), out, roomOf(capacity), work, w * size_t{4}, byteSizeTable,
                 bitsOf(nbit), limitOf(limit), noRaw);
}

// Four work bytes for each byte of the line, so a line of 4960 bytes asks for 19840. A zero or
// negative width asks for nothing, and runPlane then refuses it.
size_t workBytes(int32_t lineBytes)
{
    return lineBytes > 0 ? static_cast<size_t>(lineBytes) * 4 : 0;
}

}  // namespace

// The unnamed pointer is a work area offered by the caller and is ignored; coderWork supplies the
// buffer instead. xPlane travels on as runPlane's noRaw argument.
int32_t HostBaseCommand::CompressPlane(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,
                                       size_t capacity, uint8_t*, uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                                       int16_t xPlane)
{
    return runPlane(codec::band::CompressPlane, coderWork(workBytes(lineBytes)), plane, lineBytes, lines, out, capacity,
                    byteSizeTable, nbit, limit, xPlane);
}

// Differs from CompressPlane only in the wrapper it passes, so a change to checks or limits
// belongs in runPlane, where all the plane forms get it.
int32_t HostBaseCommand::CompressPlaneRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,
                                          size_t capacity, uint8_t*, uint8_t* byteSizeTable, int16_t nbit,
                                          int32_t limit, int16_t xPlane)
{
    return runPlane(codec::band::CompressPlaneRev, coderWork(workBytes(lineBytes)), plane, lineBytes, lines, out,
                    capacity, byteSizeTable, nbit, limit, xPlane);
}

int32_t HostBaseCommand::CompressPlaneREP(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,
                                          size_t capacity, uint8_t*, uint8_t* byteSizeTable, int16_t nbit,
                                          int32_t limit, int16_t xPlane)
{
    return runPlane(codec::band::CompressPlaneREP, coderWork(workBytes(lineBytes)), plane, lineBytes, lines, out,
                    capacity, byteSizeTable, nbit, limit, xPlane);
}

int32_t HostBaseCommand::CompressPlaneREPRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,
                                             size_t capacity, uint8_t*, uint8_t* byteSizeTable, int16_t nbit,
                                             int32_t limit, int16_t xPlane)
{
    return runPlane(codec::band::CompressPlaneREPRev, coderWork(workBytes(lineBytes)), plane, lineBytes, lines, out,
                    capacity, byteSizeTable, nbit, limit, xPlane);
}

// The gray forms' last argument chooses the lane, not the raw fallback.
int32_t HostBaseCommand::CompressPlaneREPGray(const uint8_t* pixels, int32_t lineBytes, int32_t lines, uint8_t* out,
                                              size_t capacity, uint8_t*, uint8_t* byteSizeTable, int16_t nbit,
                                              int32_t limit, int16_t xPlane)
{
    // runPlane calls its last parameter noRaw but hands it on untouched, so the lane number in
    // xPlane reaches the gray wrapper as given.
    return runPlane(codec::band::CompressPlaneREPGray, coderWork(workBytes(lineBytes)), pixels, lineBytes, lines, out,
                    capacity, byteSizeTable, nbit, limit, xPlane);
}

int32_t HostBaseCommand::CompressPlaneREPRevGray(const uint8_t* pixels, int32_t lineBytes, int32_t lines, uint8_t* out,
                                                 size_t capacity, uint8_t*, uint8_t* byteSizeTable, int16_t nbit,
                                                 int32_t limit, int16_t xPlane)
{
    return runPlane(codec::band::CompressPlaneREPRevGray, coderWork(workBytes(lineBytes)), pixels, lineBytes, lines,
                    out, capacity, byteSizeTable, nbit, limit, xPlane);
}

// Does not go through runPlane: it needs no work buffer, passes the capacity without rounding it
// to 8, and refuses a bit count outside 0 to 8 where bitsOf would replace it by 8. A count of 0 is
// accepted here.
int32_t HostBaseCommand::CompressXMbit(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,
                                       size_t capacity, uint8_t* byteSizeTable, int16_t bits)
{
    if (lineBytes <= 0 || lines < 0 || bits < 0 || bits > 8) {
        return codec::kCodecFailed;
    }
    return codec::band::CompressXMbit(plane, static_cast<uint32_t>(lineBytes), static_cast<uint32_t>(lines), out,
                                      capacity, byteSizeTable, static_cast<uint8_t>(bits));
}

// Keeps the same argument checks as CompressXMbit; a change to the accepted range has to be made
// in both.
int32_t HostBaseCommand::CompressXMbitRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,
                                          size_t capacity, uint8_t* byteSizeTable, int16_t bits)
{
    if (lineBytes <= 0 || lines < 0 || bits < 0 || bits > 8) {
        return codec::kCodecFailed;
    }
    return codec::band::CompressXMbitRev(plane, static_cast<uint32_t>(lineBytes), static_cast<uint32_t>(lines), out,
                                         capacity, byteSizeTable, static_cast<uint8_t>(bits));
}

// Only negative sizes are refused here, since they would become huge once unsigned; zero goes on
// to the codec. On that early return size is left unwritten, so the caller must look at the result
// first.
int32_t HostBaseCommand::RGBXVip2Rhv2Compress(const uint8_t* band, uint8_t* out, size_t capacity, int32_t width,
                                              int32_t lines, size_t* size)
{
    if (width < 0 || lines < 0) {
        return codec::kCodecFailed;
    }
    return codec::band::RGBXVip2Rhv2Compress(band, out, capacity, static_cast<uint32_t>(width),
                                             static_cast<uint32_t>(lines), size);
}

// Component and reverse are handed on as given, and the sizes follow the same rule as in
// RGBXVip2Rhv2Compress, including the unwritten size on early failure.
int32_t HostBaseCommand::PlaneVip2Rhv2CompressGray(const uint8_t* band, uint8_t* out, size_t capacity,
                                                   int16_t component, int16_t reverse, int32_t width, int32_t lines,
                                                   size_t* size)
{
    if (width < 0 || lines < 0) {
        return codec::kCodecFailed;
    }
    return codec::band::PlaneVip2Rhv2CompressGray(band, out, capacity, component, reverse, static_cast<uint32_t>(width),
                                                  static_cast<uint32_t>(lines), size);
}
