// Inline images whose Flate data holds the bytes "EI": the image ends at
// the real EI, draws the same samples as the unfiltered image, and the
// content after it runs; data that never decodes whole ends at its first EI.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp_harness.h"
#include "pdf_files.h"

namespace {

std::string fromHex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

// The drawImage and fill lines of a run.
std::vector<std::string> drawn(const std::string& content)
{
    std::vector<std::string> out;
    for (const std::string& line : interpret(content).lines) {
        if (line.rfind("drawImage", 0) == 0 || line.rfind("fill", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

TEST(InlineImageEnd, AFalseEIInsideFlateDataDoesNotEndTheImage)
{
    struct Case {
        const char* name;
        std::string samples;  // 16 gray samples, 4 x 4
        std::string flate;
    };
    // Samples whose default zlib output holds "EI" with each kind of byte
    // around it, and stored blocks that hold it by construction.
    const std::vector<Case> cases = {
        {"regular before and after", fromHex("861c42dc308ffc789d6ab58c8321193c"), {}},
        {"white space after", fromHex("729c6a0151c6e87474004b433b0c7ab0"), {}},
        {"white space before", fromHex("9af923294bceb9db4d3f8232b85a7fa5"), {}},
        {"delimiter after", fromHex("db2e1a5424a0ea5b7c021864bfa262e8"), {}},
        {"white space on both sides", fromHex("d3d0001da51268c9b03de59bc9a396f4"), {}},
        {"stored, white space and delimiter", "ab\nEI/cd EI\nefgh", {}},
        {"stored, white space on both sides", "abcd EI efghijkl", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.samples.size(), 16u);
        const bool stored = std::string(c.name).rfind("stored", 0) == 0;
        const std::string flate = stored ? pdf_files::deflateStored(c.samples) : pdf_files::deflate(c.samples);
        ASSERT_NE(flate.find("EI"), std::string::npos) << "the fixture must hold EI";

        std::string hex;
        for (unsigned char ch : c.samples) {
            static const char* digits = "0123456789abcdef";
            hex += digits[ch >> 4];
            hex += digits[ch & 15];
        }
        const std::string tail = " EI 0 0 3 3 re f";
        const auto want = drawn("BI /W 4 /H 4 /BPC 8 /CS /G /F /AHx ID " + hex + ">" + tail);
        ASSERT_EQ(want.size(), 2u);
        EXPECT_EQ(drawn("BI /W 4 /H 4 /BPC 8 /CS /G /F /Fl ID " + flate + tail), want);
        EXPECT_EQ(drawn("BI /W 4 /H 4 /BPC 8 /CS /G /F [/Fl] ID " + flate + "\n" + tail.substr(1)), want);
    }
}

TEST(InlineImageEnd, ShortFilteredDataEndsAtTheFirstEIAndTheContentGoesOn)
{
    // The data decodes to fewer samples than the image has: no later EI
    // completes it (not even the next image's), so the first EI ends it and
    // the content after it runs, the second image included.
    const std::string flate = pdf_files::deflate("abcd");
    const auto got = drawn("BI /W 4 /H 4 /BPC 8 /CS /G /F /Fl ID " + flate +
                           " EI 0 0 3 3 re f BI /W 1 /H 1 /BPC 8 /CS /G /F /AHx ID 41> EI 0 0 4 4 re f");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].rfind("drawImage 4x4 kind 0 inline DeviceGray/1 bpc 8", 0), 0u);
    EXPECT_EQ(got[1].rfind("fill", 0), 0u);
    EXPECT_EQ(got[2].rfind("drawImage 1x1 kind 0 inline DeviceGray/1 bpc 8", 0), 0u);
    EXPECT_EQ(got[3].rfind("fill", 0), 0u);
}

}  // namespace
