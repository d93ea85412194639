// The colour block of a colour job and the colour space pages are
// rendered in.

#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/tint_block_data.h"
#include "setup_fixture.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/temp_root.h"

namespace pagelang_test {
namespace {

using Lines = std::vector<std::string>;

// Sets up a colour model and a matching job with colourModel, has preparePrintSub write the page
// set-up and compares the command lines that come out. A test that needs another model calls
// colourModel again and changes job settings afterwards, because colourModel assigns the colour
// settings anew.
class ColorSetup : public SetupTest {
protected:
    void SetUp() override { colourModel(nullptr); }
    // A colour model edited further by edit, a colour job on it.
    void colourModel(const std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)>& edit)
    {
        // edit is captured by value, so the callback does not depend on the caller's argument. The
        // colour flag is set before edit runs, which lets edit override it.
        remodel([edit](_TabrixEnvironment& e, _TabrixEnvironmentNext& n) {
            e.mColorPrinter = 1;
            if (edit) {
                edit(e, n);
            }
        });
        // Assigned again on each call so that a loop over cases starts from the same settings: a
        // method of 6 or a halftone of 7 from one case is gone in the next.
        user().printCommon.colorMode = 1;
        user().colorCorrection.colorCorrectionType = 1;
        user().colorCorrection.method = 1;
        user().printSetting.halftone = 1;
        user().colorCorrection.gammaRevision = 2;
        user().colorCorrection.brightness = 0;
        user().colorCorrection.contrast = 0;
        user().colorCorrection.chroma = 0;
        user().colorCorrection.cyan = 0;
        user().colorCorrection.magenta = 0;
        user().colorCorrection.yellow = 0;
    }
    // The commands from "pddO" on.
    Lines colourBlock()
    {
        writer_.preparePrintSub(1, 0, nullptr, 0, CGRect{});
        Lines written = lines();
        // If the line is missing, start equals written.end() and the result is an empty list, so
        // the test fails on the comparison and nothing is read past the end.
        const auto start = std::find(written.begin(), written.end(), "pddO 0");
        return Lines(start, written.end());
    }
    static bool has(const Lines& lines, const std::string& line)
    {
        // Whole lines are compared, not prefixes: "csE 2" is not found where "csE 2;0" was
        // written, which the alpha blending case relies on.
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(ColorSetup, ColourJobWritesMatchingScreensAdjustmentsGammaAndFormat)
{
    // Comparing the complete list fixes the order of the commands and that nothing follows "bcF
    // 1". The first number of the two block commands is the block's byte count: 7 for the seven
    // adjustment values, 2 for {1, 4}.
    EXPECT_EQ(colourBlock(), (Lines{"pddO 0", "cmmE 0;0", "ccmE 1;2;3", "ccmE 2;2;5", "ccmE 3;2;4", "raE 1;1",
                                    "raE 2;1", "raE 3;2", "cam{E 7;0;2;3" + block({10, 0, 0, 0, 0, 0, 0}),
                                    "cigE 0;2;1.8", "cmmE 1", "csE 2", "bct{I 2;30" + block({1, 4}), "bcF 1"}));
    EXPECT_EQ(job().getColorFormat(), 30);
}

TEST_F(ColorSetup, TheSetUpHeadOfAColourJobSelectsColourMemory)
{
    writer_.preparePrintSub(1, 0, nullptr, 0, CGRect{});
    const Lines written = lines();
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written[1], "pmE 10;0");
    EXPECT_EQ(written[2], "mmE 0");
    EXPECT_FALSE(has(written, "owE 1"));
}

TEST_F(ColorSetup, ModelsAndSettingsChangeTheBlock)
{
    struct Case {
        const char* name;
        std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)> model;
        std::function<void(ColorSetup&)> settings;
        Lines present;
        Lines absent;
    };
    const Case cases[] = {
        {"fourth-generation model adds class 4",
         [](_TabrixEnvironment&, _TabrixEnvironmentNext& n) { n.mS04Printer = 1; },
         nullptr,
         {"ccmE 4;2;3", "raE 4;1"},
         {}},
        {"method 6 leaves class 1 without value",
         nullptr,
         [](ColorSetup& t) { t.user().colorCorrection.method = 6; },
         {"ccmE 1;2", "ccmE 2;2;1", "ccmE 3;2;1"},
         {"ccmE 4;2"}},
        {"bitmap mode without page-language raster",
         nullptr,
         [](ColorSetup& t) {
             t.job().printParams().setCurrentPrintMode(4);
             t.user().printSetting.halftone = 4;
         },
         {"cmmE 0;1", "ccmE 0;2;4", "raE 0;2", "lbmI 1", "lbdI 0"},
         {"ccmE 1;2;3", "raE 1;1"}},
        {"correction type 0",
         nullptr,
         [](ColorSetup& t) { t.user().colorCorrection.colorCorrectionType = 0; },
         {"ccmE 1;2;4"},
         {"cigE 0;2;1.8"}},
        {"gamma revision 1",
         nullptr,
         [](ColorSetup& t) { t.user().colorCorrection.gammaRevision = 1; },
         {"cigE 0;2;2.2"},
         {}},
        {"alpha blending model",
         [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mAlphaBlendSupport = 1; },
         nullptr,
         {"csE 2;0"},
         {"csE 2"}},
        {"classic colour model",
         [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mClassicColorPrinter = 1; },
         nullptr,
         {"pdnO 0;1", "ccmE 0;2;4", "ccmE 9;2;3", "ccmE 2;2;5", "bct{I 2;20" + block({1, 2})},
         {"ccmE 1;2;3", "ptE -1"}},
        {"screen 7",
         nullptr,
         [](ColorSetup& t) { t.user().printSetting.halftone = 7; },
         {"raE 1;3", "raE 2;4", "raE 3;4"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        colourModel(c.model);
        // Has to follow colourModel, which would otherwise overwrite the changed method, halftone
        // or correction type.
        if (c.settings) {
            c.settings(*this);
        }
        writer_.preparePrintSub(1, 0, nullptr, 0, CGRect{});
        const Lines written = lines();
        for (const std::string& line : c.present) {
            EXPECT_TRUE(has(written, line)) << line;
        }
        for (const std::string& line : c.absent) {
            EXPECT_FALSE(has(written, line)) << line;
        }
    }
}

TEST_F(ColorSetup, PagesRenderInTheModelsProfileElseInDeviceRGB)
{
    test_support::TempRoot root;
    const std::filesystem::path profile = root.dir() / "device.icc";
    {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsUInt32Number size = 0;
        // With a null buffer lcms2 just reports the size needed; the second call fills a buffer of
        // that size.
        cmsSaveProfileToMem(srgb, nullptr, &size);
        std::vector<char> bytes(size);
        cmsSaveProfileToMem(srgb, bytes.data(), &size);
        cmsCloseProfile(srgb);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the profile is opened below.
        std::ofstream(profile, std::ios::binary).write(bytes.data(), size);
    }
    const std::filesystem::path notProfile = root.dir() / "text.icc";
    std::ofstream(notProfile) << "not a profile";

    const auto space = PageCommand::colorSpaceForProfile(profile.string());
    ASSERT_TRUE(space.has_value());
    EXPECT_EQ(space->components(), 3);
    EXPECT_FALSE(PageCommand::colorSpaceForProfile(notProfile.string()).has_value());
    EXPECT_FALSE(PageCommand::colorSpaceForProfile((root.dir() / "missing.icc").string()).has_value());
    // 1 + 299 = 300 characters, more than a one-byte length can express; the answer must be empty,
    // as for the missing file.
    EXPECT_FALSE(PageCommand::colorSpaceForProfile("/" + std::string(299, 'p')).has_value());

    const std::string path = profile.string();
    colourModel([path](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
        // The path is stored as a counted string: the length in byte 0, the characters from byte
        // 1. A path of 20 characters puts 20 in byte 0 and fills bytes 1 to 20. The count limits
        // the path to 255 characters.
        e.mColorDeviceProfileURL[0] = static_cast<uint8_t>(path.size());
        std::copy(path.begin(), path.end(), e.mColorDeviceProfileURL + 1);
    });
    // colourModel has just set the type to 1, so this must come after it. The model's profile
    // stays the same: type 0 yields a colour space from it, type 1 yields none.
    user().colorCorrection.colorCorrectionType = 0;
    EXPECT_TRUE(PageCommand::GetColorSpaceRef(job()).has_value());
    user().colorCorrection.colorCorrectionType = 1;
    EXPECT_FALSE(PageCommand::GetColorSpaceRef(job()).has_value());
}

// A one-bit pattern record of width x height: the header, then rows of
// (width + 7) / 8 bytes, or, in form 5, the given code as stored.
std::vector<uint8_t> oneBitRecord(uint32_t width, uint32_t height, const std::vector<uint8_t>& data)
{
    TintBlockDataImage header{};
    // Counts the data without the header, 4 for two rows of 2 bytes. Nothing here checks it
    // against width and height, so the caller must pass matching data.
    header.dataLength = static_cast<uint32_t>(data.size());
    header.width = width;
    header.height = height;
    header.depth = 1;
    header.dataOffset = sizeof header;
    std::vector<uint8_t> record(sizeof header);
    std::memcpy(record.data(), &header, sizeof header);
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

// Adds the trust mark to the colour job. The tests call setWaterMarkCommand alone or go through
// preparePrintSub, then examine the pattern, colour and watermark commands that were written.
class WatermarkCommand : public ColorSetup {
protected:
    // Because it goes through colourModel, it also restores the colour mode; a case that turns
    // colour or the mark off must do so after this call. Pattern colour and alignment are not
    // assigned here.
    void trustModel(int32_t support)
    {
        colourModel([support](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mTrustMarkSupportMode = support; });
        user().layout.security.isTrustMark = 1;
    }
    // Returns the first line that starts with the mnemonic and a space, or null. The pointer
    // refers into lines, so with a temporary list it may be compared with null but not kept.
    static const std::string* line(const Lines& lines, const std::string& mnemonic)
    {
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.rfind(mnemonic + " ", 0) == 0; });
        return at == lines.end() ? nullptr : &*at;
    }
    // The fractions show how sizes are converted: 4960.7 becomes 4960 in the awmG line, cut off
    // and not rounded to 4961.
    const CGRect page_{{0, 0}, {4960.7, 7016.2}};
    // Two rows of a 10-dot pattern: width 10 takes 2 bytes a row.
    const std::vector<uint8_t> rows_{0xC0, 0x40, 0x3F, 0x80};
};

TEST_F(WatermarkCommand, RegistersTheColourPatternForEveryPage)
{
    trustModel(0x100);
    user().layout.security.trustMarkColor = 1;
    const std::vector<uint8_t> record = oneBitRecord(10, 2, rows_);
    // The parameter is not const although record is, so the cast holds as long as the writer
    // merely reads the record.
    writer_.setWaterMarkCommand(const_cast<uint8_t*>(record.data()), 0, page_);
    const test_support::KLXPageDecoded d = test_support::decodeKLXPage(writer_.bytes());
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.lines.size(), 4u);
    EXPECT_EQ(d.lines[0].rfind("sp{E ", 0), 0u);
    EXPECT_NE(d.lines[0].find(";0;0;10;2;5 ["), std::string::npos) << d.lines[0];
    EXPECT_EQ(d.lines[1], "fpE 1;2;3;255;0;255");
    EXPECT_EQ(d.lines[2], "cpE 3;2;2;0;2");
    EXPECT_EQ(d.lines[3], "awmG 1;3;0;0;4960;7016;0");
    ASSERT_EQ(d.blocks.size(), 1u);
    ASSERT_TRUE(d.blocks[0].decoded);
    EXPECT_EQ(d.blocks[0].data, rows_);
}

TEST_F(WatermarkCommand, AlignmentColourAndTintBlockShapeTheCommands)
{
    struct Case {
        const char* name;
        int32_t support;
        int8_t alignment;
        int16_t colour;
        const char* fill;
        const char* watermark;
    };
    // Alignments 0, 1 and 2 come out as 3, 0 and 1 in awmG. Colour 5 gives the same black as
    // colour 0. Support 0x110 is 0x100 plus bit 4, which appends two zeros to the seven
    // parameters.
    const Case cases[] = {
        {"alignment 0 under the page", 0x100, 0, 0, "fpE 1;2;3;0;0;0", "awmG 1;3;0;0;4960;7016;0"},
        {"alignment 1", 0x100, 1, 2, "fpE 1;2;3;0;255;255", "awmG 1;0;0;0;4960;7016;0"},
        {"alignment 2", 0x100, 2, 5, "fpE 1;2;3;0;0;0", "awmG 1;1;0;0;4960;7016;0"},
        {"tint-block model: nine parameters", 0x110, 0, 1, "fpE 1;2;3;255;0;255", "awmG 1;3;0;0;4960;7016;0;0;0"},
    };
    const std::vector<uint8_t> record = oneBitRecord(10, 2, rows_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trustModel(c.support);
        user().layout.security.trustMarkAlignment = c.alignment;
        user().layout.security.trustMarkColor = c.colour;
        writer_.setWaterMarkCommand(const_cast<uint8_t*>(record.data()), 0, page_);
        const Lines written = lines();
        ASSERT_NE(line(written, "fpE"), nullptr);
        EXPECT_EQ(*line(written, "fpE"), c.fill);
        ASSERT_NE(line(written, "awmG"), nullptr);
        EXPECT_EQ(*line(written, "awmG"), c.watermark);
    }
}

TEST_F(WatermarkCommand, ACodedRecordGoesByteForByte)
{
    trustModel(0x100);
    // Five bytes, where plain rows of 16 by 3 dots would take 2 * 3 = 6. The 5 passed below marks
    // them as coded already, so the block must hold them unchanged.
    const std::vector<uint8_t> code{0x01, 0x02, 0xFF, 0x7E, 0x00};
    const std::vector<uint8_t> record = oneBitRecord(16, 3, code);
    writer_.setWaterMarkCommand(const_cast<uint8_t*>(record.data()), 5, page_);
    const Lines written = lines();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0], "sp{E 5;0;0;16;3;5" + block(code));
}

TEST_F(WatermarkCommand, NothingWithoutTheMarkColourARecordOrInBitmapMode)
{
    struct Case {
        const char* name;
        std::function<void(WatermarkCommand&)> change;
        bool record;
    };
    // Each entry takes away one condition and trustModel restores the others, so an empty output
    // can be put down to that condition.
    const Case cases[] = {
        {"no trust mark", [](WatermarkCommand& t) { t.user().layout.security.isTrustMark = 0; }, true},
        {"monochrome", [](WatermarkCommand& t) { t.user().printCommon.colorMode = 0; }, true},
        {"print mode 4", [](WatermarkCommand& t) { t.job().printParams().setCurrentPrintMode(4); }, true},
        {"no record", nullptr, false},
    };
    const std::vector<uint8_t> record = oneBitRecord(10, 2, rows_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trustModel(0x100);
        if (c.change) {
            c.change(*this);
        }
        writer_.setWaterMarkCommand(c.record ? const_cast<uint8_t*>(record.data()) : nullptr, 0, page_);
        EXPECT_EQ(lines(), Lines{});
    }
}

TEST_F(WatermarkCommand, ThePageSetUpRegistersItWheneverTheFillFormBitIsSet)
{
    // Modes with more than the fill form's bit among bits 8 to 10 register
    // it as well: their colour jobs have no other road.
    const std::vector<uint8_t> record = oneBitRecord(10, 2, rows_);
    // As bits: 0x100 is bit 8, 0x300 bits 8 and 9, 0x501 bits 0, 8 and 10. The trace prints them
    // in decimal, as 256, 768 and 1281.
    for (const int32_t support : {0x100, 0x300, 0x501}) {
        SCOPED_TRACE(support);
        trustModel(support);
        writer_.preparePrintSub(1, 0, const_cast<uint8_t*>(record.data()), 0, page_);
        EXPECT_NE(line(lines(), "awmG"), nullptr);
    }
    // Bit 9 without bit 8: the set-up leaves the watermark out although the mark is on and a
    // record is passed.
    trustModel(0x200);
    writer_.preparePrintSub(1, 0, const_cast<uint8_t*>(record.data()), 0, page_);
    EXPECT_EQ(line(lines(), "awmG"), nullptr);
}

}  // namespace
}  // namespace pagelang_test
