// Lookup of a tint-block image: read and check the container, decode the
// matching entry (which also proves it sound) and hand out one block with
// the image or the entry's compressed bytes.

#include "common/tint_block_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <variant>

#include "common/mem_alloc.h"
#include "common/tint_block_codecs.h"
#include "platform/core/unique_fd.h"
#include "tint_block_container.h"

namespace {

// Releases a Block with the counterpart of MemAlloc, so an early return below frees its buffers
// without further code. The finished result leaves this ownership through release() and is freed
// later by delTintBlockData.
struct MemFreeDeleter {
    void operator()(uint8_t* p) const { MemFree(p); }
};
using Block = std::unique_ptr<uint8_t, MemFreeDeleter>;

constexpr uint32_t kHeaderBytes = 32;
constexpr uint32_t kGrayRampBytes = 256 * 4;
constexpr uint16_t kGrayRampFormat = 4;

// Null stands for a zero size, a size beyond 32 bits or a failed allocation. The range test comes
// before the cast, which would otherwise cut a large size down and yield a block that is too
// small.
Block allocate(uint64_t size)
{
    if (size == 0 || size > std::numeric_limits<uint32_t>::max()) {
        return nullptr;
    }
    return Block(static_cast<uint8_t*>(MemAlloc(static_cast<uint32_t>(size), 1)));
}

// An overflowing product gives no value instead of a wrapped one, which could happen to match an
// entry's declared size.
std::optional<uint64_t> multiply(uint64_t a, uint64_t b)
{
    uint64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) {
        return std::nullopt;
    }
    return r;
}

// The first length bytes of the file; -1 when it does not open or is shorter.
int32_t readContainerFile(const char* path, uint32_t length, Block& buffer)
{
    const platform::core::UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // The checks use the open descriptor, so they describe the very file that is read. Only a
    // regular file has an st_size that can be held against the requested length.
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) < length) {
        return kTintBlockDataOpenErr;
    }
    // Zero bytes succeed with the buffer left null. Going on would make allocate(0) return null
    // and report a memory error.
    if (length == 0) {
        return kTintBlockDataNoErr;
    }
    buffer = allocate(length);
    if (!buffer) {
        return kTintBlockDataMemoryErr;
    }
    size_t done = 0;
    // read may deliver less than asked for, so the loop continues behind the bytes already stored.
    // An interrupted call is repeated; a return of 0 means the file ended before length bytes and
    // counts as an open error.
    while (done < length) {
        const ssize_t n = ::read(fd.get(), buffer.get() + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return kTintBlockDataOpenErr;
        }
        done += static_cast<size_t>(n);
    }
    return kTintBlockDataNoErr;
}

unsigned coding5BitsPerPixel(uint16_t format)
{
    switch (format) {
    case 4:
    case 5:
        return 8;
    case 6:
        return 4;
    case 7:
        return 2;
    default:
        return 1;
    }
}

// The division drops the remainder: depth 24 gives 3 channels and 32 gives 4, while 8, 16 and
// other depths count as one channel.
unsigned coding30Channels(uint16_t depth)
{
    const unsigned bytes = depth / 8u;
    return bytes == 3 || bytes == 4 ? bytes : 1;
}

// The image size that width, height and depth (or format) give.
std::optional<uint64_t> expectedImageSize(const kernova::TintBlockEntry& e)
{
    if (e.compression == 5) {
        // Rows are rounded up to whole bytes: width 10 in format 7 has 20 bits, and (20 + 7) / 8
        // gives 3 bytes. Widening the width first keeps the product in 64 bits.
        const uint64_t rowBytes = (uint64_t{e.width} * coding5BitsPerPixel(e.format) + 7) / 8;
        return multiply(rowBytes, e.height);
    }
    return multiply(uint64_t{e.width} * coding30Channels(e.depth), e.height);
}

// Decodes the entry's image into out (its decompressed size).
int32_t decodeEntry(const kernova::TintBlockEntry& e, std::span<const uint8_t> image, uint8_t* out)
{
    int32_t length = -1;
    if (e.compression == 5) {
        const uint64_t bitsPerRow = uint64_t{e.width} * coding5BitsPerPixel(e.format);
        // Leaves room for the rounding by 7, so that the row size fits allocate and the cast of
        // bitsPerRow loses nothing.
        if (bitsPerRow > std::numeric_limits<uint32_t>::max() - 7u) {
            return kTintBlockDataDecodeErr;
        }
        Block row = allocate((bitsPerRow + 7) / 8);
        if (!row) {
            return kTintBlockDataMemoryErr;
        }
        length = decompress5(image.data(), static_cast<uint32_t>(image.size()), static_cast<uint32_t>(bitsPerRow),
                             e.height, out, e.decompressedSize, row.get());
    } else {
        const unsigned channels = coding30Channels(e.depth);
        Block work = allocate(uint64_t{e.width} * channels);
        if (!work) {
            return kTintBlockDataMemoryErr;
        }
        length = decompress30(image.data(), static_cast<uint32_t>(image.size()), e.width, e.height, out, work.get(),
                              static_cast<int32_t>(channels));
    }
    // The sign is tested before the cast, since a negative result would turn into a large unsigned
    // number. A decode that ends short of the declared size is refused too.
    if (length <= 0 || static_cast<uint32_t>(length) != e.decompressedSize) {
        return kTintBlockDataDecodeErr;
    }
    return kTintBlockDataNoErr;
}

void writeU32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, sizeof v);
}

// The result block: header, palette, data.
int32_t makeImageBlock(const kernova::TintBlockEntry& e, const kernova::TintBlockEntryData& entryData,
                       std::span<const uint8_t> payload, TintBlockDataImage** image)
{
    const bool grayRamp = e.format == kGrayRampFormat;
    const uint64_t paletteBytes = grayRamp ? kGrayRampBytes : entryData.palette.size();
    // The sum is formed in 64 bits and allocate refuses what exceeds 32, so the offset and length
    // casts below are exact.
    Block block = allocate(kHeaderBytes + paletteBytes + payload.size());
    if (!block) {
        return kTintBlockDataMemoryErr;
    }
    uint8_t* p = block.get();
    // The data follows the palette directly: format 4 gives 32 + 1024 = 1056, an entry without
    // palette 32.
    const auto dataOffset = static_cast<uint32_t>(kHeaderBytes + paletteBytes);
    writeU32(p + offsetof(TintBlockDataImage, dataLength), static_cast<uint32_t>(payload.size()));
    writeU32(p + offsetof(TintBlockDataImage, width), e.width);
    writeU32(p + offsetof(TintBlockDataImage, height), e.height);
    writeU32(p + offsetof(TintBlockDataImage, depth), e.depth);
    // Offset 0 says that the block has no palette, as a real one starts behind the header.
    writeU32(p + offsetof(TintBlockDataImage, paletteOffset), paletteBytes > 0 ? kHeaderBytes : 0);
    writeU32(p + offsetof(TintBlockDataImage, dataOffset), dataOffset);
    if (grayRamp) {
        // Format 4 gets a generated ramp in place of the entry's own palette: gray 128 sits at 32
        // + 128 * 4 = 544 with 128 in its three colour bytes.
        for (uint32_t g = 0; g < 256; ++g) {
            uint8_t* entry = p + kHeaderBytes + g * 4;
            entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(g);
        }
    } else if (!entryData.palette.empty()) {
        std::memcpy(p + kHeaderBytes, entryData.palette.data(), entryData.palette.size());
    }
    if (!payload.empty()) {
        std::memcpy(p + dataOffset, payload.data(), payload.size());
    }
    *image = reinterpret_cast<TintBlockDataImage*>(block.release());
    return kTintBlockDataNoErr;
}

// Kind 0 asks for the decoded image, 5 or 30 for the compressed bytes of an entry in just that
// coding, and another value for the compressed bytes in either coding. The caller's pointer is set
// on success alone.
int32_t lookUp(const TintBlockDataRequest& request, TintBlockDataImage** image, int32_t kind)
{
    // Declared ahead of the span because container merely views these bytes; they have to live
    // until makeImageBlock has copied the payload.
    Block file;
    std::span<const uint8_t> container;
    if (request.pathOrData == nullptr) {
        return kTintBlockDataOpenErr;
    }
    if (request.inMemory == 0) {
        const int32_t rc = readContainerFile(static_cast<const char*>(request.pathOrData), request.length, file);
        if (rc != kTintBlockDataNoErr) {
            return rc;
        }
        container = {file.get(), file ? request.length : 0u};
    } else {
        container = {static_cast<const uint8_t*>(request.pathOrData), request.length};
    }

    const auto found =
        kernova::findTintBlockEntry(container, {request.format, request.colour, request.resolution, request.variant});
    if (const int32_t* rc = std::get_if<int32_t>(&found)) {
        return *rc;
    }
    const auto& entry = std::get<kernova::TintBlockEntry>(found);
    // Without a place for the result the call is a plain existence test and ends before decoding.
    if (image == nullptr) {
        return kTintBlockDataNoErr;
    }
    if (entry.compression != 5 && entry.compression != 30) {
        return kTintBlockDataDecodeErr;
    }
    const auto entryData = kernova::tintBlockEntryData(container, entry);
    const auto expected = expectedImageSize(entry);
    // decodeEntry writes into a buffer of the declared size, so that size must first agree with
    // the one computed from the dimensions. An empty image is refused here as well.
    if (!entryData || !expected || *expected == 0 || *expected != entry.decompressedSize) {
        return kTintBlockDataDecodeErr;
    }
    if (entry.decompressedSize > TINT_BLOCK_DATA_MAX_IMAGE_BYTES) {
        return kTintBlockDataMemoryErr;
    }
    Block decoded = allocate(entry.decompressedSize);
    if (!decoded) {
        return kTintBlockDataMemoryErr;
    }
    if (const int32_t rc = decodeEntry(entry, entryData->image, decoded.get()); rc != kTintBlockDataNoErr) {
        return rc;
    }
    // Tested after decoding, so a damaged entry reports a decode error even when its coding is not
    // the wanted one.
    if ((kind == 5 || kind == 30) && entry.compression != kind) {
        return kTintBlockDataNoEntryErr;
    }
    const std::span<const uint8_t> payload =
        kind == 0 ? std::span<const uint8_t>(decoded.get(), entry.decompressedSize) : entryData->image;
    return makeImageBlock(entry, *entryData, payload, image);
}

}  // namespace

extern "C" int32_t GetTintBlockData(const TintBlockDataRequest* request, TintBlockDataImage** image, int32_t kind)
{
    if (request == nullptr) {
        return kTintBlockDataOpenErr;
    }
    return lookUp(*request, image, kind);
}

extern "C" int32_t getTintBlockData(const TintBlockDataRequest* request, TintBlockDataImage** image)
{
    return GetTintBlockData(request, image, 0);
}

extern "C" int32_t getTintBlockDataForCompress(const TintBlockDataRequest* request, TintBlockDataImage** image,
                                               int32_t kind)
{
    return GetTintBlockData(request, image, kind);
}

// Returns 1 for null and 0 after freeing. Header, palette and data are one allocation, so a single
// MemFree releases them all.
extern "C" int32_t delTintBlockData(TintBlockDataImage* image)
{
    if (image == nullptr) {
        return 1;
    }
    MemFree(image);
    return 0;
}

extern "C" int32_t DelTintBlockData(TintBlockDataImage* image)
{
    return delTintBlockData(image);
}
