// Fuzz rounds over the tint-block data the generator reads: damaged
// camouflage lists and camouflage images of any length, run through the
// list reading and a whole generation. Nothing may crash or read past its
// input, and a record handed out holds the image it claims.

#include <gtest/gtest.h>

#include <string>

#include "filter/jobrun/sheet_page_drawer.h"
#include "test_support/fuzz_run.h"
#include "tint_block_fixture.h"

namespace tint_block_test {
namespace {

using filter::security::GenerateTintBlock;

constexpr const char* kList = "InfoList.xml";

// Wraps entries in the smallest property list with a DataInfo array; the entries go in as they
// are, so a test can pass incomplete ones.
std::string listOf(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>DataInfo</key><array>" +
           entries + "</array></dict></plist>\n";
}

// Gives a complete entry. Its width and height decide how many bytes the image file must hold, one
// for each dot.
std::string entry(int id, const std::string& name, int width, int height)
{
    return "<dict><key>menuID</key><integer>" + std::to_string(id) + "</integer><key>fileName</key><string>" + name +
           "</string><key>compress</key><integer>0</integer><key>width</key><integer>" + std::to_string(width) +
           "</integer><key>height</key><integer>" + std::to_string(height) + "</integer></dict>";
}

class TintBlockFuzz : public TintBlockFixture {
protected:
    static void SetUpTestSuite() { filter::jobrun::registerSheetPageDrawer(); }

    void SetUp() override
    {
        // The base writes its default hidden text under the same name, so it has to run before the
        // small one replaces it.
        TintBlockFixture::SetUp();
        // A small hidden text keeps every generation short.
        HiddenText text;
        text.width = 64;
        text.height = 48;
        text.size = 30;
        text.x = 4;
        text.y = 36;
        writeHiddenText(hiddenTextPdf(text));
        JobSetup s;
        // At the default 600 dpi this is 7.68 x 5.76 points, which comes back to the hidden text's
        // 64 x 48 dots.
        s.paperWidth = 64 * 72 / 600.0f;
        s.paperHeight = 48 * 72 / 600.0f;
        // Chooses the entry with menuID 1, the one the tests' lists supply.
        s.pattern = 1;
        build(s);
    }

    // A generation must hand out a whole record or nothing.
    void generate()
    {
        auto g = generator();
        ASSERT_EQ(g->InitTintBlock(), 0);
        unsigned char* record = nullptr;
        const int result = g->makeTintBlockHeader(&record, 0);
        // A refusal is a valid outcome for damaged input, as long as no record comes with it.
        if (result != 0) {
            EXPECT_EQ(record, nullptr);
            return;
        }
        const auto* header = reinterpret_cast<const TintBlockDataImage*>(record);
        // Rows are padded to whole bytes: 64 dots take (64 + 7) / 8 = 8 bytes, so the data is 8
        // times the height.
        EXPECT_EQ(header->dataLength, (header->width + 7) / 8 * header->height);
        EXPECT_EQ(header->width, 64u);
        delTintBlockData(reinterpret_cast<TintBlockDataImage*>(record));
    }
};

TEST_F(TintBlockFuzz, DamagedCamouflageListsAreReadWithinTheirBounds)
{
    // 1024 bytes serve both entries of the first seed, as 32 x 32 and 16 x 64 are the same size.
    // The second seed has an entry without sizes, followed by another with the same menuID.
    root().writeFile(std::string(kCamouflage) + "a.raw", std::string(32 * 32, '\x60'));
    const std::string seeds[] = {
        listOf(entry(1, "a.raw", 32, 32) + entry(2, "a.raw", 16, 64)),
        listOf("<dict><key>menuID</key><integer>1</integer><key>fileName</key><string>a.raw</string></dict>" +
               entry(1, "b.raw", 8, 8)),
    };
    test_support::FuzzRun run("camouflage_list", 20260104,
                              {.tokens = {"<integer>", "</integer>", "<string>", "menuID", "width", "height",
                                          "fileName", "DataInfo", "..", "/", "2147483647", "-1", "32767", "<dict>"}});
    run.run(150, {std::begin(seeds), std::end(seeds)}, [&](const std::string& input) {
        root().writeFile(std::string(kCamouflage) + kList, input);
        filter::security::_CamouflageInfo info{};
        info.menuNumber = 1;
        std::snprintf(info.listPath, sizeof info.listPath, "%s", root().path(std::string(kCamouflage) + kList).c_str());
        // Only a list that was accepted has to keep the rules below; a refused one may leave
        // anything in info.
        if (GenerateTintBlock::readCamouflageFile(&info) == 0) {
            EXPECT_GE(info.width, 1);
            EXPECT_GE(info.height, 1);
            // The product is taken in 64 bits because two sizes near 2147483647, one of the
            // tokens, would overflow an int. The limit is 67108864 dots, for instance 8192 x 8192.
            EXPECT_LE(int64_t{info.width} * info.height, int64_t{1} << 26);
            // A slash would let the list name a file outside the camouflage folder.
            EXPECT_EQ(std::string(info.fileName).find('/'), std::string::npos);
        }
        // Runs after a refused list as well, since the generator reads the same damaged file by
        // its own path.
        generate();
    });
}

TEST_F(TintBlockFuzz, CamouflageImagesOfAnyLengthAreReadWholeOrRefused)
{
    root().writeFile(std::string(kCamouflage) + kList, listOf(entry(1, "a.raw", 24, 20)));
    const std::string seeds[] = {std::string(24 * 20, '\x40'), std::string(24 * 20 - 1, '\xC0'), std::string(3, '\0')};
    test_support::FuzzRun run("camouflage_image", 20260105);
    run.run(100, {std::begin(seeds), std::end(seeds)}, [&](const std::string& input) {
        root().writeFile(std::string(kCamouflage) + "a.raw", input);
        const filter::security::TintBlockImage image =
            GenerateTintBlock::getImage(root().path(std::string(kCamouflage) + "a.raw").string(), 24, 20);
        // 24 x 20 needs 480 bytes: 479 give an empty image, while 480 or more are accepted and the
        // surplus does no harm.
        EXPECT_EQ(image.empty(), input.size() < 24u * 20u);
        generate();
    });
}

}  // namespace
}  // namespace tint_block_test
