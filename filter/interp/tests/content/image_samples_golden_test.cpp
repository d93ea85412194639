// The colours a device reads out of 1-, 2- and 4-bit gray, RGB and Indexed
// images, inverted Decode arrays and widths whose rows end inside a byte
// included, against a reviewed table. VORNA_UPDATE_GOLDEN=1 rewrites it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content_stream.h"
#include "filter/interp/gfx.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/pdf/pdf_stream.h"
#include "test_support/recording_output_dev.h"

namespace {

// Writes every pixel of every image as R,G,B and gray bytes, row by row,
// read the way the devices read them.
class SampleDev : public test_support::RecordingOutputDev {
public:
    std::string log;

    void drawImage(GfxState* /*state*/, Object* /*ref*/, PDFStream* str, int width, int height, GfxImageColorMap* map,
                   int* /*maskColors*/, int /*inlineImg*/, int /*kind*/) override
    {
        log += std::to_string(width) + "x" + std::to_string(height) + " bpc " + std::to_string(map->getBits()) + "\n";
        const int comps = map->getNumPixelComps();
        ImagePDFStream reader(str, width, comps, map->getBits());
        reader.Reset();
        unsigned char pixel[gfxColorMaxComps] = {};
        for (int y = 0; y < height; ++y) {
            std::string rgbRow = "  rgb ";
            std::string grayRow = "  gray";
            for (int x = 0; x < width; ++x) {
                reader.GetPixel(pixel);
                GfxRGB rgb{};
                int gray = 0;
                map->getRGB(pixel, &rgb);
                map->getGray(pixel, &gray);
                char buf[16];
                std::snprintf(buf, sizeof buf, " %02x%02x%02x", colToByte(rgb.r), colToByte(rgb.g), colToByte(rgb.b));
                rgbRow += buf;
                std::snprintf(buf, sizeof buf, " %02x", colToByte(gray));
                grayRow += buf;
            }
            log += rgbRow + "\n" + grayRow + "\n";
        }
        str->close();
    }
};

struct Case {
    const char* name;
    const char* dict;  // inline image entries before the data
    const char* hex;   // the data, ASCII hex
};

// Pad bits at the ends of rows are set in some rows to show they are not
// read as samples.
const Case kCases[] = {
    {"1-bit gray, 5 wide", "/W 5 /H 3 /BPC 1 /CS /G", "A8 5F F8"},
    {"1-bit gray, Decode [1 0]", "/W 5 /H 3 /BPC 1 /CS /G /D [1 0]", "A8 5F F8"},
    {"2-bit gray, 3 wide", "/W 3 /H 2 /BPC 2 /CS /G", "1B E4"},
    {"2-bit gray, Decode [1 0]", "/W 3 /H 2 /BPC 2 /CS /G /D [1 0]", "1B E4"},
    {"4-bit gray, 3 wide", "/W 3 /H 2 /BPC 4 /CS /G", "0F80 7A5F"},
    {"4-bit gray, Decode [1 0]", "/W 3 /H 2 /BPC 4 /CS /G /D [1 0]", "0F80 7A5F"},
    {"1-bit RGB, 3 wide", "/W 3 /H 2 /BPC 1 /CS /RGB", "A980 5600"},
    {"2-bit RGB, 3 wide", "/W 3 /H 1 /BPC 2 /CS /RGB", "1BE4C0"},
    {"4-bit RGB, Decode [1 0 0 1 1 0]", "/W 1 /H 2 /BPC 4 /CS /RGB /D [1 0 0 1 1 0]", "0F80 7A50"},
    {"1-bit Indexed, 5 wide", "/W 5 /H 2 /BPC 1 /CS [/I /RGB 1 <FF00000000FF>]", "A8 57"},
    {"1-bit Indexed, Decode [1 0]", "/W 5 /H 2 /BPC 1 /CS [/I /RGB 1 <FF00000000FF>] /D [1 0]", "A8 57"},
    {"2-bit Indexed, samples past the palette", "/W 3 /H 2 /BPC 2 /CS [/I /RGB 2 <FF000000FF000000FF>]", "1B E4"},
    {"4-bit Indexed, Decode [15 0]", "/W 3 /H 2 /BPC 4 /CS [/I /G 3 <00408020>] /D [15 0]", "0DE0 FC30"},
    {"4-bit Indexed, 3 wide", "/W 3 /H 2 /BPC 4 /CS [/I /G 3 <00408020>]", "0120 3F10"},
};

std::string runCase(const Case& c)
{
    SampleDev dev;
    const std::string content = std::string("BI ") + c.dict + " /F /AHx ID " + c.hex + "> EI";
    ContentStream str(content);
    const GfxBox box{0, 0, 100, 100};
    {
        Gfx gfx(&dev, 1, static_cast<Dict*>(nullptr), 72, box, 0, box, 0, nullptr);
        gfx.display(&str, 1);
    }
    return dev.log;
}

TEST(ImageSamples, LowDepthImagesGiveTheReviewedColours)
{
    std::string log;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string got = runCase(c);
        EXPECT_FALSE(got.empty()) << "the image was not drawn";
        log += std::string("# ") + c.name + ": " + c.dict + " <" + c.hex + ">\n" + got;
    }
    const std::filesystem::path golden = std::filesystem::path(VORNA_INTERP_GOLDEN_DIR) / "image_samples.log";
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << log;
        return;
    }
    std::ifstream in(golden, std::ios::binary);
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(log, want.str());
}

}  // namespace
