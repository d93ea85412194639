// Opening the colour data, handle life, the setters and getters.

#include <gtest/gtest.h>

#include <cstring>

#include "open_handle.h"

namespace colour_test {
namespace {

// Checks how a colour block is opened, turned into a control handle, adjusted and released. A test
// describes its block with BlockSpec or blockWith and mostly hands it to OpenHandle, whose
// constructor runs CMOpen___ and then CMInitialize___ and whose destructor runs CMEnd___. The
// result has to be checked before the handle is used, because a refused block leaves the handle
// null. Settings are made next, and CMSettingEnable___ comes before the gray table or the
// attribute is read. The tests share no state.
TEST(Settings, OpenAdvancesToTheDecisionTableAndCloseOnlyClearsThePointer)
{
    BlockSpec shape;
    shape.records = {flatRecord(0)};
    // Four different bytes, so a version read in the wrong byte order or from a shifted place
    // cannot match.
    shape.dataVersion = 0x12345678;
    Block block = makeBlock(shape);
    // Copied before the open, so that the comparison after the close shows that neither call wrote
    // into the caller's bytes.
    const Bytes original = block.bytes;
    char* table = reinterpret_cast<char*>(block.bytes.data());
    uint32_t offset = 0;
    ASSERT_EQ(CMOpen___(&table, 0, 0, &offset), kCMNoErr);
    EXPECT_EQ(offset, block.layout.cmdt);
    EXPECT_EQ(table, reinterpret_cast<char*>(block.bytes.data()) + block.layout.cmdt);
    uint32_t version = 0;
    ASSERT_EQ(CMGetDataVersion___(&version, table, offset), kCMNoErr);
    EXPECT_EQ(version, 0x12345678u);
    uint8_t media = 0;
    ASSERT_EQ(CMGetMediaKinds___(table, &media), kCMNoErr);
    EXPECT_EQ(media, shape.media);
    ASSERT_EQ(CMClose___(&table), kCMNoErr);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(block.bytes, original);
    // The close left table null, so this also covers opening from a null pointer.
    EXPECT_EQ(CMOpen___(&table, 0, 0, &offset), kCMParamErr);
    EXPECT_EQ(CMClose___(nullptr), kCMParamErr);
}

TEST(Settings, InitializeAppliesTheDecisionTableDefaults)
{
    BlockSpec shape;
    // Counts of 3, 4 and 5 with defaults of 2, 3 and 4: each default is the last index its count
    // allows, and all differ, so fields read in the wrong order would show.
    shape.media = 3;
    shape.halftones = 4;
    shape.intents = 5;
    shape.defaultMedia = 2;
    shape.defaultHalftone = 3;
    shape.defaultIntent = 4;
    shape.records = {flatRecord(0)};
    Bytes darker(1024, 9);
    shape.curves = {Bytes(1024, 1), darker};
    // The bool becomes the curve index: 1 for media 2 with halftone 3, and 0 for every other pair.
    // The default table therefore equals `darker` only when both defaults were applied.
    shape.curvesFor = [](uint8_t media, uint8_t halftone) { return std::size_t{media == 2 && halftone == 3}; };
    OpenHandle h(makeBlock(shape).bytes);
    ASSERT_EQ(h.result(), kCMNoErr);
    EXPECT_EQ(h->media, 2);
    EXPECT_EQ(h->halftone, 3);
    EXPECT_EQ(h->intent, 4);
    EXPECT_EQ(h->inputGamma, 180);
    EXPECT_EQ(h->lutOutRate, 100);
    // No flag is set because a fresh handle has nothing adjusted; 180 is also the gamma at which
    // the setter clears its flag.
    EXPECT_EQ(h->adjustFlags, 0);
    EXPECT_EQ(h->transformMethod, 0);
    uint8_t defaults[1024];
    ASSERT_EQ(CMGetCMYKDefaultTable___(h.get(), defaults), kCMNoErr);
    EXPECT_EQ(Bytes(defaults, defaults + 1024), darker);
}

TEST(Settings, InitializeRefusesDefaultsOutsideTheirCounts)
{
    struct Case {
        const char* what;
        uint8_t media, halftone, intent;
    };
    // Each row puts one default at 2, equal to its count and so one past the last index, and keeps
    // the other two at 0, so a refusal can come only from the field named.
    const Case cases[] = {{"media", 2, 0, 0}, {"halftone", 0, 2, 0}, {"intent", 0, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockSpec shape;
        shape.records = {flatRecord(0)};
        shape.defaultMedia = c.media;
        shape.defaultHalftone = c.halftone;
        shape.defaultIntent = c.intent;
        OpenHandle h(makeBlock(shape).bytes);
        EXPECT_EQ(h.result(), kCMParamErr);
        // The handle must stay null on failure, since the destructor of OpenHandle calls CMEnd___
        // on anything else.
        EXPECT_EQ(h.get(), nullptr);
    }
    CMControl* handle = nullptr;
    EXPECT_EQ(CMInitialize___(&handle, nullptr, 0), kCMParamErr);
    EXPECT_EQ(CMInitialize___(nullptr, "x", 0), kCMParamErr);
}

TEST(Settings, EdgeCases)
{
    using Setter = int32_t (*)(CMControl*, int32_t);
    struct Case {
        const char* what;
        Setter set;
        int32_t value;
        int32_t expected;
        uint8_t flagsAfter;  // from flags 0xFF before the call
    };
    // Values taken as a byte are cut before the range check: 257 becomes 1, which is below the
    // media count of 2, and 336 becomes 80, the lowest out rate allowed. Contrast is not cut, so
    // INT32_MIN + 10 is refused. Intent 0x81 is index 1 with bit 7 set, while 255 is accepted
    // although it is no index.
    const Case cases[] = {
        {"brightness 51", CMSetBrightness___, 51, kCMParamErr, 0xFF},
        {"brightness -51", CMSetBrightness___, -51, kCMParamErr, 0xFF},
        {"brightness 0 clears bit 0", CMSetBrightness___, 0, kCMNoErr, 0xFE},
        {"brightness -50", CMSetBrightness___, -50, kCMNoErr, 0xFF},
        {"contrast 0 clears bit 1", CMSetContrast___, 0, kCMNoErr, 0xFD},
        {"saturation 0 clears bit 2", CMSetSaturation___, 0, kCMNoErr, 0xFB},
        {"red 0 clears bit 3", CMSetRedStrength___, 0, kCMNoErr, 0xF7},
        {"green 0 clears bit 4", CMSetGreenStrength___, 0, kCMNoErr, 0xEF},
        {"blue 0 clears bit 5", CMSetBlueStrength___, 0, kCMNoErr, 0xDF},
        {"blue 50", CMSetBlueStrength___, 50, kCMNoErr, 0xFF},
        {"large value wrapping past the range", CMSetContrast___, INT32_MIN + 10, kCMParamErr, 0xFF},
        {"gamma 0", CMSetInputGamma___, 0, kCMParamErr, 0xFF},
        {"gamma 901", CMSetInputGamma___, 901, kCMParamErr, 0xFF},
        {"gamma 180 clears bit 6", CMSetInputGamma___, 180, kCMNoErr, 0xBF},
        {"gamma 900", CMSetInputGamma___, 900, kCMNoErr, 0xFF},
        {"cyan 51", CMSetCyanStrength___, 51, kCMParamErr, 0xFF},
        {"black 0 sets no flag", CMSetBlackStrength___, 0, kCMNoErr, 0xFF},
        {"intent 255 with two intents", CMSetColorMatchIntent___, 255, kCMNoErr, 0xFF},
        {"intent 0x81 with two intents", CMSetColorMatchIntent___, 0x81, kCMNoErr, 0xFF},
        {"intent 2 with two intents", CMSetColorMatchIntent___, 2, kCMParamErr, 0xFF},
        {"media equal to the count", CMSetMediaType___, 2, kCMParamErr, 0xFF},
        {"media taken as a byte", CMSetMediaType___, 257, kCMNoErr, 0xFF},
        {"halftone equal to the count", CMSetHalftoneType___, 2, kCMParamErr, 0xFF},
        {"transform method 1", CMSetTransformMethod___, 1, kCMParamErr, 0xFF},
        {"LUT out rate 79", CMSetLutOutRate___, 79, kCMParamErr, 0xFF},
        {"LUT out rate 121", CMSetLutOutRate___, 121, kCMParamErr, 0xFF},
        {"LUT out rate 80 + 256 as a byte", CMSetLutOutRate___, 336, kCMNoErr, 0xFF},
    };
    // A new handle for each row, so no setting or flag carries over from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenHandle h(blockWith({flatRecord(0)}));
        ASSERT_EQ(h.result(), kCMNoErr);
        // Opening leaves the flags at 0, where a cleared bit could not be seen; with all bits set,
        // 0xFE afterwards means that bit 0 alone was cleared.
        h->adjustFlags = 0xFF;
        EXPECT_EQ(c.set(nullptr, c.value), kCMParamErr);
        if (c.expected != kCMNoErr) {
            // A refused value leaves the whole handle as it was.
            std::vector<uint8_t> before(sizeof(CMControl));
            // The raw bytes are compared, so a change to any field is caught, not just one to the
            // field the setter is for.
            std::memcpy(before.data(), h.get(), before.size());
            EXPECT_EQ(c.set(h.get(), c.value), c.expected);
            EXPECT_EQ(std::memcmp(before.data(), h.get(), before.size()), 0);
        } else {
            EXPECT_EQ(c.set(h.get(), c.value), c.expected);
        }
        EXPECT_EQ(h->adjustFlags, c.flagsAfter);
    }
}

TEST(Settings, IntentWithBit7SelectsTheGrayPath)
{
    // Full black ink at node (0, 0, 0) only, which is the black corner of the cube. blockWith uses
    // the intent as the record index when it gets two records, so this one belongs to intent 1.
    std::vector<uint8_t> diagonal(17, 0);
    diagonal[0] = 255;
    OpenHandle h(blockWith({flatRecord(0), diagonalRecord(diagonal)}));
    ASSERT_EQ(CMSetColorMatchIntent___(h.get(), 0x81), kCMNoErr);
    ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
    uint8_t gray[256];
    ASSERT_EQ(CMGetGrayTable___(h.get(), gray), kCMNoErr);
    EXPECT_EQ(gray[255], 255);  // black level: full black ink
    EXPECT_EQ(gray[0], 0);      // white
    EXPECT_EQ(h->cmykControl[0], h->cmykControl[3]);
}

TEST(Settings, EndFreesTheHandleAndLeavesTheCallersPointer)
{
    OpenHandle owner(blockWith({flatRecord(0)}));
    // The decision table of this block lies 32 bytes in, so pointer and offset are given directly,
    // as CMOpen___ would have returned them. The second handle reads the bytes of `owner`, which
    // must outlive it.
    char* cmdt = reinterpret_cast<char*>(owner.block().data()) + 32;
    CMControl* handle = nullptr;
    ASSERT_EQ(CMInitialize___(&handle, cmdt, 32), kCMNoErr);
    // Kept only to compare addresses. After CMEnd___ neither pointer may be followed or freed
    // again, and a caller that wants a null must store it itself, unlike with CMClose___.
    CMControl* const kept = handle;
    ASSERT_EQ(CMEnd___(&handle), kCMNoErr);
    EXPECT_EQ(handle, kept);
    CMControl* none = nullptr;
    EXPECT_EQ(CMEnd___(&none), kCMParamErr);
    EXPECT_EQ(CMEnd___(nullptr), kCMParamErr);
}

TEST(Settings, GettersAndTableCopies)
{
    OpenHandle h(blockWith({lutRecord(
        17, [](int, int, int, int) { return uint8_t{1}; }, 0x2A)}));
    ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
    uint8_t attribute = 0;
    ASSERT_EQ(CMGetAttributeX___(h.get(), &attribute), kCMNoErr);
    EXPECT_EQ(attribute, 0x2A);
    EXPECT_EQ(CMGetAttributeX___(nullptr, &attribute), kCMParamErr);
    EXPECT_EQ(CMGetGrayTable___(h.get(), nullptr), kCMParamErr);

    Bytes table(1024);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The product is cut to a byte: entry 36 is 252 and entry 37 is 259 - 256 = 3. As 7 is
        // odd, any 256 entries in a row hold every byte value once.
        table[i] = static_cast<uint8_t>(i * 7);
    }
    Bytes back(1024);
    ASSERT_EQ(CMSetCMYKControlTable___(h.get(), table.data()), kCMNoErr);
    ASSERT_EQ(CMGetCMYKControlTable___(h.get(), back.data()), kCMNoErr);
    EXPECT_EQ(back, table);
    ASSERT_EQ(CMSetCMYKDefaultTable___(h.get(), table.data()), kCMNoErr);
    ASSERT_EQ(CMGetCMYKDefaultTable___(h.get(), back.data()), kCMNoErr);
    EXPECT_EQ(back, table);
    ASSERT_EQ(CMSetRGBControlTable___(h.get(), table.data()), kCMNoErr);
    // Three curves of 256 entries make 768 bytes, so only the front part of the 1024-byte table is
    // compared.
    EXPECT_EQ(std::memcmp(h->inputTables.data(), table.data(), 768), 0);
    EXPECT_EQ(CMSetRGBControlTable___(h.get(), nullptr), kCMParamErr);

    uint32_t product = 0;
    ASSERT_EQ(CMGetProductID___(179, &product), kCMNoErr);
    EXPECT_EQ(product, 179u);

    // The clear call gets a bare pointer and no length, so entries 0 and 4095 together check that
    // it covers the range by itself.
    h->cache[4095].valid = 1;
    h->cache[0].valid = 1;
    ASSERT_EQ(CMClearCache___(h->cache.data()), kCMNoErr);
    EXPECT_EQ(h->cache[4095].valid, 0);
    EXPECT_EQ(h->cache[0].valid, 0);
    EXPECT_EQ(CMClearCache___(nullptr), kCMParamErr);
}

}  // namespace
}  // namespace colour_test
