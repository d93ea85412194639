/*
 * Exercises the tint block lookup from request to result: a request names a container in memory or
 * in a file plus four selectors, and the call hands back one block holding a 32-byte header, an
 * optional palette and the image. Kind 0 asks for decoded pixels, the other kinds used here for
 * the entry's compressed bytes. Containers are built from entries that codedEntry makes out of
 * known images, so results can be compared byte for byte. Damaged containers must give a
 * particular error code, randomly altered ones a code within the known range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <string>

#include "common/mem_alloc.h"
#include "common/tint_block_data.h"
#include "test_support/temp_root.h"
#include "test_support/tint_block_test_support.h"

namespace {

using tintblock_test::Bytes;
using tintblock_test::codedEntry;
using tintblock_test::ContainerBuilder;
using tintblock_test::EntrySpec;

// Lets a unique_ptr release the block through the library's own function instead of delete.
struct ImageDeleter {
    void operator()(TintBlockDataImage* p) const { delTintBlockData(p); }
};
using ImagePtr = std::unique_ptr<TintBlockDataImage, ImageDeleter>;

// The request only points at the container's bytes, so the container must outlive every lookup
// made with it. The defaults select the mono entry of Sample.
TintBlockDataRequest inMemory(const Bytes& container, int32_t format = 8, int32_t colour = 0, int32_t resolution = 600,
                              int32_t variant = 1)
{
    return {1, container.data(), static_cast<uint32_t>(container.size()), format, colour, resolution, variant};
}

// Takes ownership of the block at once, so a failing assertion in a test cannot leak it. After a
// failed lookup the pointer is null and nothing is freed.
std::pair<int32_t, ImagePtr> lookUp(const TintBlockDataRequest& request, int32_t kind)
{
    TintBlockDataImage* image = nullptr;
    const int32_t rc = getTintBlockDataForCompress(&request, &image, kind);
    return {rc, ImagePtr(image)};
}

const uint8_t* bytesOf(const TintBlockDataImage* image)
{
    // Header, palette and data share one block, and the header's offsets count from the block's
    // first byte.
    return reinterpret_cast<const uint8_t*>(image);
}

Bytes dataOf(const TintBlockDataImage* image)
{
    return Bytes(bytesOf(image) + image->dataOffset, bytesOf(image) + image->dataOffset + image->dataLength);
}

// A 1-bit image (format 8) of 21 x 5, a gray image (format 4) of 7 x 3 in
// coding 5, and a 3-channel image of 9 x 4 in coding 30 with a palette.
struct Sample {
    // 21 pixels of 1 bit need (21 + 7) / 8 = 3 bytes per row. The images must stay declared above
    // the entries, because members are initialised in declaration order and the entries are coded
    // from them.
    Bytes mono = tintblock_test::randomImage(3 * 5, 21, true);
    Bytes gray = tintblock_test::randomImage(7 * 3, 22, true);
    Bytes rgb = tintblock_test::randomImage(9 * 4 * 3, 23, true);
    Bytes palette = {1, 2, 3, 0, 4, 5, 6, 0};
    EntrySpec monoEntry = codedEntry(5, 8, 1, 21, 5, mono);
    EntrySpec grayEntry = codedEntry(5, 4, 8, 7, 3, gray);
    EntrySpec rgbEntry = codedEntry(30, 8, 24, 9, 4, rgb);

    Sample()
    {
        // The three entries need different selectors, or a lookup would stop at an earlier one:
        // mono answers to format 8, colour 0, resolution 600, gray to 4, 0, 300 and rgb to 8, 2,
        // 600.
        grayEntry.resolution = 300;
        grayEntry.palette = palette;  // replaced by the gray ramp
        rgbEntry.colour = 2;
        rgbEntry.palette = palette;
    }

    Bytes container() const { return ContainerBuilder().add(monoEntry).add(grayEntry).add(rgbEntry).build(); }
};

TEST(TintBlockData, DecodedImagesAreByteExact)
{
    const Sample s;
    const Bytes c = s.container();

    auto [rc, mono] = lookUp(inMemory(c), 0);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(mono->dataLength, s.mono.size());
    EXPECT_EQ(mono->width, 21u);
    EXPECT_EQ(mono->height, 5u);
    EXPECT_EQ(mono->depth, 1u);
    // An offset of 0 stands for no palette; the data then follows the 32-byte header directly.
    EXPECT_EQ(mono->paletteOffset, 0u);
    EXPECT_EQ(mono->dataOffset, 32u);
    EXPECT_EQ(mono->reserved[0], 0u);
    EXPECT_EQ(mono->reserved[1], 0u);
    EXPECT_EQ(dataOf(mono.get()), s.mono);

    auto [rc2, rgb] = lookUp(inMemory(c, 8, 2), 0);
    ASSERT_EQ(rc2, 0);
    EXPECT_EQ(rgb->paletteOffset, 32u);
    // 32 bytes of header and 8 of palette put the data at 40.
    EXPECT_EQ(rgb->dataOffset, 40u);
    EXPECT_EQ(Bytes(bytesOf(rgb.get()) + 32, bytesOf(rgb.get()) + 40), s.palette);
    EXPECT_EQ(dataOf(rgb.get()), s.rgb);
}

TEST(TintBlockData, FormatFourGetsTheGrayRamp)
{
    const Sample s;
    const Bytes c = s.container();
    auto [rc, gray] = lookUp(inMemory(c, 4, 0, 300), 0);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(gray->paletteOffset, 32u);
    // The ramp has 256 entries of 4 bytes: 32 + 1024 = 1056. The 8-byte palette stored with the
    // entry has no part in this.
    EXPECT_EQ(gray->dataOffset, 1056u);
    for (uint32_t g = 0; g < 256; ++g) {
        const uint8_t* e = bytesOf(gray.get()) + 32 + 4 * g;
        ASSERT_EQ(Bytes(e, e + 4), (Bytes{uint8_t(g), uint8_t(g), uint8_t(g), 0})) << g;
    }
    EXPECT_EQ(dataOf(gray.get()), s.gray);
}

TEST(TintBlockData, CompressedBytesAreHandedOutByKind)
{
    const Sample s;
    const Bytes c = s.container();
    // Kind 1 is served from a coding-5 entry just as kind 5 is, and below kind 99 from a coding-30
    // entry just as kind 30 is.
    for (const int32_t kind : {5, 1}) {
        auto [rc, mono] = lookUp(inMemory(c), kind);
        ASSERT_EQ(rc, 0) << kind;
        EXPECT_EQ(mono->dataLength, s.monoEntry.compressed.size());
        EXPECT_EQ(dataOf(mono.get()), s.monoEntry.compressed);
    }
    for (const int32_t kind : {30, 99}) {
        auto [rc, rgb] = lookUp(inMemory(c, 8, 2), kind);
        ASSERT_EQ(rc, 0) << kind;
        EXPECT_EQ(rgb->dataOffset, 40u);
        EXPECT_EQ(dataOf(rgb.get()), s.rgbEntry.compressed);
    }
    auto [rc, gray] = lookUp(inMemory(c, 4, 0, 300), 5);
    ASSERT_EQ(rc, 0);
    // The ramp is put in front of compressed data too, so the offset is the same as for decoded
    // pixels.
    EXPECT_EQ(gray->dataOffset, 1056u);
    EXPECT_EQ(dataOf(gray.get()), s.grayEntry.compressed);

    // The other compression than the kind asked for.
    EXPECT_EQ(lookUp(inMemory(c, 8, 2), 5).first, kTintBlockDataNoEntryErr);
    EXPECT_EQ(lookUp(inMemory(c), 30).first, kTintBlockDataNoEntryErr);
}

TEST(TintBlockData, ReadsTheContainerFromAFile)
{
    const test_support::TempRoot root;
    const Sample s;
    const Bytes c = s.container();
    root.writeFile("/VPPTB1.tbl", std::string(c.begin(), c.end()));
    const std::string path = root.path("/VPPTB1.tbl").string();

    TintBlockDataRequest request = inMemory(c);
    // With inMemory at 0 the same field is read as a path; the string behind it has to stay alive
    // during the call. Length and selectors are kept from the in-memory request.
    request.inMemory = 0;
    request.pathOrData = path.c_str();
    TintBlockDataImage* image = nullptr;
    ASSERT_EQ(getTintBlockData(&request, &image), 0);
    // Holds its own copy of the pointer, so the block is freed once whatever the failing calls
    // below do to image.
    const ImagePtr owned(image);
    EXPECT_EQ(dataOf(image), s.mono);

    request.length += 1;  // longer than the file
    EXPECT_EQ(getTintBlockData(&request, &image), kTintBlockDataOpenErr);
    const std::string missing = root.path("/missing.tbl").string();
    request.pathOrData = missing.c_str();
    EXPECT_EQ(getTintBlockData(&request, &image), kTintBlockDataOpenErr);
}

TEST(TintBlockData, TheFirstMatchingEntryIsTaken)
{
    // Both entries carry the same selectors and size, 24 pixels of 1 bit or 3 bytes, so only the
    // content tells which was taken.
    const Bytes first = {0x80, 0x01, 0xFF};
    const Bytes second = {0x01, 0x02, 0x03};
    const Bytes c =
        ContainerBuilder().add(codedEntry(5, 8, 1, 24, 1, first)).add(codedEntry(5, 8, 1, 24, 1, second)).build();
    auto [rc, image] = lookUp(inMemory(c), 0);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(dataOf(image.get()), first);
}

TEST(TintBlockData, WithoutOutArgumentOnlyTheMatchIsChecked)
{
    EntrySpec entry = codedEntry(5, 8, 1, 8, 2, Bytes{1, 2});
    entry.compressed = Bytes{0xFF};  // would not decode
    const Bytes c = ContainerBuilder().add(entry).build();
    const TintBlockDataRequest match = inMemory(c);
    // Without an out argument a match alone gives 0, even though the same request fails to decode
    // at the end of this test.
    EXPECT_EQ(GetTintBlockData(&match, nullptr, 0), 0);
    const TintBlockDataRequest other = inMemory(c, 8, 1);
    EXPECT_EQ(GetTintBlockData(&other, nullptr, 0), kTintBlockDataNoEntryErr);
    EXPECT_EQ(lookUp(match, 0).first, kTintBlockDataDecodeErr);
}

// One damaged container per case and the code it must give.
struct DamageCase {
    const char* name;
    int32_t expected;
    // A plain function pointer, to which lambdas without captures convert. The container is built
    // when the test runs, not when the table is set up.
    Bytes (*make)();
};

Bytes goodContainer()
{
    // 40 pixels of 1 bit make rows of 5 bytes, so the image is 5 * 6 = 30 bytes.
    return ContainerBuilder().add(codedEntry(5, 8, 1, 40, 6, tintblock_test::randomImage(5 * 6, 3, true))).build();
}

EntrySpec goodEntry()
{
    return codedEntry(5, 8, 1, 40, 6, tintblock_test::randomImage(5 * 6, 3, true));
}

const DamageCase kDamage[] = {
    {"checksum of a changed first byte", kTintBlockDataChecksumErr,
     [] {
         Bytes c = goodContainer();
         // Bytes 0 to 3 hold the stored checksum, so this alters the stored value while the summed
         // bytes stay as they were. The next case does the reverse.
         c[0] ^= 1;
         return c;
     }},
    {"changed data byte", kTintBlockDataChecksumErr,
     [] {
         Bytes c = goodContainer();
         c.back() ^= 0x40;
         return c;
     }},
    {"shorter than a checksum", kTintBlockDataChecksumErr,
     [] {
         return Bytes{0, 0, 0};
     }},
    {"no entries", kTintBlockDataNoEntryErr, [] { return ContainerBuilder().build(); }},
    {"header cut short", kTintBlockDataNoEntryErr,
     [] {
         Bytes c(100, 0);
         // The checksum has to match here, or the case would end there instead of at the length:
         // 100 bytes are fewer than the 256-byte header.
         tintblock_test::fixChecksum(c);
         return c;
     }},
    {"entry count past the end", kTintBlockDataNoEntryErr,
     [] { return ContainerBuilder().add(goodEntry()).count(2).build(); }},
    {"entry count near 2^32", kTintBlockDataNoEntryErr,
     [] { return ContainerBuilder().add(goodEntry()).count(0xFFFFFFFFu).build(); }},
    {"no entry with the selectors", kTintBlockDataNoEntryErr,
     [] {
         EntrySpec e = goodEntry();
         e.variant = 2;
         return ContainerBuilder().add(e).build();
     }},
    {"consistent image beyond the size limit", kTintBlockDataMemoryErr,
     [] {
         EntrySpec e = goodEntry();
         e.width = 0xFFFFFFF8u;  // 1 bit: rows of 0x1FFFFFFF bytes
         e.height = 8;
         // 0x1FFFFFFF bytes times 8 rows is 0xFFFFFFF8, so size and dimensions agree and only the
         // size limit can refuse the entry.
         e.decompressedSize = 0xFFFFFFF8u;
         return ContainerBuilder().add(e).build();
     }},
    {"unknown compression", kTintBlockDataDecodeErr,
     [] {
         EntrySpec e = goodEntry();
         e.compression = 7;
         return ContainerBuilder().add(e).build();
     }},
    {"decompressed size not from width and height", kTintBlockDataDecodeErr,
     [] {
         EntrySpec e = goodEntry();
         e.decompressedSize += 1;
         return ContainerBuilder().add(e).build();
     }},
    {"width times height overflows", kTintBlockDataDecodeErr,
     [] {
         EntrySpec e = goodEntry();
         // Such a row has 0x20000000 bytes, and that times the height needs 61 bits, so no 32-bit
         // size can agree with it.
         e.width = 0xFFFFFFFFu;
         e.height = 0xFFFFFFFFu;
         e.decompressedSize = 0xFFFFFFFFu;
         return ContainerBuilder().add(e).build();
     }},
    {"zero height", kTintBlockDataDecodeErr,
     [] {
         EntrySpec e = goodEntry();
         e.height = 0;
         // The size agrees with the dimensions, 0 bytes for 0 rows, so a comparison of the two
         // would let it through; an empty image is refused in its own right.
         e.decompressedSize = 0;
         return ContainerBuilder().add(e).build();
     }},
    {"data offset past the end", kTintBlockDataDecodeErr,
     [] {
         EntrySpec e = goodEntry();
         // Added in 32 bits to a 256-byte header and one 64-byte entry, this offset would wrap to
         // 304 and seem to lie inside the container.
         e.dataOffset = 0xFFFFFFF0u;
         return ContainerBuilder().add(e).build();
     }},
    {"compressed size past the end", kTintBlockDataDecodeErr,
     [] {
         EntrySpec e = goodEntry();
         e.compressedSize = 0xFFFFFFFFu;
         return ContainerBuilder().add(e).build();
     }},
    {"palette length past the end", kTintBlockDataDecodeErr,
     [] {
         EntrySpec e = goodEntry();
         e.paletteLength = 0x7FFFFFFFu;
         return ContainerBuilder().add(e).build();
     }},
    {"truncated coding-5 stream", kTintBlockDataDecodeErr,
     [] {
         EntrySpec e = goodEntry();
         e.compressed.resize(e.compressed.size() / 2);
         return ContainerBuilder().add(e).build();
     }},
    {"truncated coding-30 stream", kTintBlockDataDecodeErr,
     [] {
         // 20 * 6 pixels of 4 bytes. The entry replaces the usual one but keeps the default
         // selectors, so the shared request still finds it.
         EntrySpec e = codedEntry(30, 8, 32, 20, 6, tintblock_test::randomImage(20 * 6 * 4, 8, true));
         e.compressed.resize(e.compressed.size() - 1);
         return ContainerBuilder().add(e).build();
     }},
    {"coding-5 copy left of the row", kTintBlockDataDecodeErr,
     [] {
         EntrySpec e = goodEntry();
         e.compressed = tintblock_test::bitsToBytes("1100");
         return ContainerBuilder().add(e).build();
     }},
};

class TintBlockDataDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(TintBlockDataDamage, GivesItsCode)
{
    // The container is kept in a local because the request points into it.
    const Bytes c = GetParam().make();
    EXPECT_EQ(lookUp(inMemory(c), 0).first, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Containers, TintBlockDataDamage, testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // these names, and they must be unique: "no entries" becomes
                                 // no_entries. Two cases whose names differ just in punctuation
                                 // would collide. The cast is needed because isalnum is undefined
                                 // for negative values.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(TintBlockData, MissingRequestOrDataFailsToOpen)
{
    TintBlockDataImage* image = nullptr;
    EXPECT_EQ(getTintBlockData(nullptr, &image), kTintBlockDataOpenErr);
    const TintBlockDataRequest request{1, nullptr, 300, 8, 0, 600, 1};
    EXPECT_EQ(getTintBlockData(&request, &image), kTintBlockDataOpenErr);
    EXPECT_EQ(image, nullptr);
}

TEST(TintBlockData, MutatedContainersStayInBounds)
{
    std::mt19937 rng(17);
    const Sample s;
    const Bytes good = s.container();
    for (int i = 0; i < 4000; ++i) {
        Bytes c = good;
        for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
            // Overwrites one to three bytes; a random byte may equal the old one, so some rounds
            // change less.
            c[rng() % c.size()] = static_cast<uint8_t>(rng());
        }
        if (rng() % 3 == 0) {
            c.resize(rng() % c.size());
        }
        if (rng() % 8 != 0) {
            tintblock_test::fixChecksum(c);  // reach the deeper checks
        }
        for (const int32_t kind : {0, 5}) {
            // Colour 0 selects mono and 2 selects rgb, while 1 has no entry in the unaltered
            // sample. Kind 0 goes through decoding, kind 5 through the handing out of compressed
            // bytes.
            auto [rc, image] = lookUp(inMemory(c, 8, static_cast<int32_t>(rng() % 3)), kind);
            EXPECT_TRUE(rc <= 0 && rc >= -5);
            EXPECT_EQ(rc == 0, image != nullptr);
        }
    }
}

TEST(TintBlockData, FreeFunctionsReportNull)
{
    // The return values run opposite ways: the image functions give 1 for null and 0 after
    // freeing, MemFree gives 0 for null and 1 after freeing.
    EXPECT_EQ(delTintBlockData(nullptr), 1);
    EXPECT_EQ(DelTintBlockData(nullptr), 1);
    // A block from MemAlloc may be released by the image function, so the two must keep using the
    // same allocator.
    EXPECT_EQ(DelTintBlockData(static_cast<TintBlockDataImage*>(MemAlloc(32, 1))), 0);
    EXPECT_EQ(MemFree(nullptr), 0);
    auto* block = static_cast<uint8_t*>(MemAlloc(64, 1));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::count(block, block + 64, 0), 64);
    EXPECT_EQ(MemFree(block), 1);
    EXPECT_EQ(MemAlloc(0, 1), nullptr);
}

}  // namespace
