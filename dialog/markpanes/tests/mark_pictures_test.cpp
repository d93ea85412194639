// The pictures drawn at build time into the plug-in's resources decode as
// TIFF, at their sizes, and are pictures rather than blank squares.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/gfx/image.h"

namespace dialog::markpanes {
namespace {

using platform::gfx::Image;

TEST(MarkPictures, TheIconsAndPatternsDecodeAtTheirSizes)
{
    struct Case {
        const char* name;
        int size;
        bool opaque;  // patterns fill their tile; icons have clear corners
    };
    std::set<std::vector<uint8_t>> seen;
    for (const Case c : {Case{"Document.tiff", 32, false}, Case{"Image.tiff", 32, false}, Case{"Random.tiff", 64, true},
                         Case{"Circle.tiff", 64, true}, Case{"Chain.tiff", 64, true}, Case{"Laser.tiff", 64, true},
                         Case{"Roll.tiff", 64, true}, Case{"Mesh.tiff", 64, true}}) {
        SCOPED_TRACE(c.name);
        const auto image = Image::fromTIFFFile(std::string(VORNA_MARK_PICTURES) + "/" + c.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), c.size);
        EXPECT_EQ(image->height(), c.size);
        const std::vector<uint8_t>& rgba = image->rgba();
        EXPECT_EQ(rgba[3], c.opaque ? 255 : 0);
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            colours.insert(rgba[i] << 24 | rgba[i + 1] << 16 | rgba[i + 2] << 8 | rgba[i + 3]);
        }
        EXPECT_GE(colours.size(), 2u);
        EXPECT_TRUE(seen.insert(rgba).second) << "the same picture twice";
    }
}

}  // namespace
}  // namespace dialog::markpanes
