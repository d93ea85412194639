// Tests of the camouflage image: grey pixel lists scaled into a rectangle.

#include <gtest/gtest.h>

#include <string>

#include "common/camouflage_list.h"
#include "common/trust_mark_draw.h"
#include "platform/cf/plist.h"
#include "stamp_test_util.h"
#include "test_support/temp_root.h"

namespace {

// Ends in a slash because file names are appended to it directly. The same path, below the
// temporary root, holds both the list and the pixel files.
constexpr std::string_view kFolder =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/TintBlockData.bundle/Contents/Resources/";

std::string entry(const std::string& body)
{
    return "<dict>" + body + "</dict>";
}

std::string list(const std::string& entries)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>DataInfo</key><array>)" +
           entries + "</array></dict></plist>";
}

// The values go into the XML as given, without escaping or range checks. That lets a test write a
// zero or negative side, but a file name must not contain markup characters.
std::string item(int id, const std::string& file, int w, int h)
{
    return entry("<key>menuID</key><integer>" + std::to_string(id) + "</integer><key>fileName</key><string>" + file +
                 "</string><key>compress</key><integer>0</integer><key>width</key><integer>" + std::to_string(w) +
                 "</integer><key>height</key><integer>" + std::to_string(h) + "</integer>");
}

class Camouflage : public ::testing::Test {
protected:
    test_support::TempRoot root;

    // Id 3 is the only entry that works in full; the others each break one thing. Id 4 names a
    // file of 3 bytes where 4 x 2 needs 8, id 5 a file that is never written, ids 6 and 7 have a
    // width of 0 and -4, id 8 asks for 2^40 pixels and id 9 has no file name. The entry without a
    // menuID comes first, so a lookup has to get past it.
    void SetUp() override
    {
        root.writeFile(std::string(kFolder) + "InfoList.xml",
                       list(entry("<key>fileName</key><string>nameless.raw</string>") +  // no menuID
                            item(3, "cam3.raw", 4, 2) + item(4, "short.raw", 4, 2) + item(5, "missing.raw", 4, 2) +
                            item(6, "cam3.raw", 0, 2) + item(7, "cam3.raw", -4, 2) +
                            item(8, "cam3.raw", 1 << 20, 1 << 20) + item(9, "", 4, 2)));
        // The length is passed because the first byte is 0: built from the pointer alone, the
        // string would end there and the file would be empty.
        root.writeFile(std::string(kFolder) + "cam3.raw", std::string("\x00\x40\x80\xC0\xFF\x10\x20\x30", 8));
        root.writeFile(std::string(kFolder) + "short.raw", std::string("\xFF\xFF\xFF", 3));
    }

    // Returns one grey per list pixel, in file order. Only the first channel is read, and x moves
    // by 2 because a 4 pixel row is stretched over 8 columns.
    static std::vector<uint8_t> grays(const stamps_test::Page& page)
    {
        std::vector<uint8_t> g;
        // Row 0 of the page is the bottom one, while the file starts with the top row, so the rows
        // are read downwards from height - 1.
        for (int y = page.height - 1; y >= 0; --y) {
            for (int x = 0; x < page.width; x += 2) {
                g.push_back(page.at(x, y)[0]);
            }
        }
        return g;
    }
};

TEST_F(Camouflage, DrawsTheListedGreyPixelsScaledToTheRectangle)
{
    stamps_test::Page page(8, 2);
    ASSERT_EQ(getCamouflageImage(page.ctx.get(), 3, 8, 2), 0);
    // Rows from the top, each pixel drawn two wide.
    EXPECT_EQ(grays(page), (std::vector<uint8_t>{0x00, 0x40, 0x80, 0xC0, 0xFF, 0x10, 0x20, 0x30}));
    // Column 1 of the top row is the right half of the first list pixel, whose grey is 0x00.
    // Channel 3 must still be 0xFF there.
    EXPECT_EQ(page.at(1, 1)[1], 0x00);
    EXPECT_EQ(page.at(1, 1)[3], 0xFF);
}

// Three of the eight bytes exist. The call still returns 0, and the five absent pixels come out as
// 0.
TEST_F(Camouflage, ShortFileLeavesTheRestBlack)
{
    stamps_test::Page page(8, 2);
    ASSERT_EQ(getCamouflageImage(page.ctx.get(), 4, 8, 2), 0);
    EXPECT_EQ(grays(page), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}));
}

TEST_F(Camouflage, FailuresDrawNothing)
{
    // Id 1 is in no entry; the other ids fail on their file, sides, size or name. The recording
    // must stay empty, so a failure has to be found before the first drawing call.
    for (const int id : {1, 5, 6, 7, 8, 9}) {
        auto rec = platform::gfx::Context::createRecording();
        EXPECT_EQ(getCamouflageImage(rec.get(), id, 8, 2), -1) << id;
        EXPECT_TRUE(rec->recordedCalls()->empty());
    }
    EXPECT_EQ(getCamouflageImage(nullptr, 3, 8, 2), -1);
    // Id 3 worked with the fixture's list, so these two failures come from the list itself: first
    // it does not parse, then it is gone. They also need the list to be read anew on each call.
    root.writeFile(std::string(kFolder) + "InfoList.xml", "not a list");
    auto rec = platform::gfx::Context::createRecording();
    EXPECT_EQ(getCamouflageImage(rec.get(), 3, 8, 2), -1);
    std::filesystem::remove(root.path(std::string(kFolder) + "InfoList.xml"));
    EXPECT_EQ(getCamouflageImage(rec.get(), 3, 8, 2), -1);
}

TEST(CamouflageList, TheFirstEntryOfTheMenuIDGivesTheKeysItHasWithinBounds)
{
    using kernova::marks::CamouflageFields;
    // An empty expected means that the lookup as a whole fails. An empty member inside it means
    // only that the entry lacks that key.
    struct Row {
        const char* name;
        std::string entries;
        std::optional<CamouflageFields> expected;
    };
    // A missing key leaves its field empty, but a key of the wrong type or out of bounds rejects
    // the entry. The limits are tested on both sides: 255 and 256 characters for the name, 32767
    // and 32768 for a side.
    const Row rows[] = {
        {"every key", item(3, "a.raw", 4, 2), CamouflageFields{"a.raw", 0, 4, 2}},
        {"the first of two", item(3, "a.raw", 4, 2) + item(3, "b.raw", 8, 8), CamouflageFields{"a.raw", 0, 4, 2}},
        {"past other menus", item(2, "b.raw", 8, 8) + item(3, "a.raw", 4, 2), CamouflageFields{"a.raw", 0, 4, 2}},
        {"keys missing", entry("<key>menuID</key><integer>3</integer><key>width</key><integer>7</integer>"),
         CamouflageFields{std::nullopt, std::nullopt, 7, std::nullopt}},
        {"no entry", item(2, "b.raw", 8, 8), std::nullopt},
        {"a name too long", item(3, std::string(256, 'n'), 4, 2), std::nullopt},
        {"the longest name", item(3, std::string(255, 'n'), 4, 2), CamouflageFields{std::string(255, 'n'), 0, 4, 2}},
        {"an empty name", item(3, "", 4, 2), std::nullopt},
        {"a side of 0", item(3, "a.raw", 0, 2), std::nullopt},
        {"the widest side", item(3, "a.raw", 32767, 2), CamouflageFields{"a.raw", 0, 32767, 2}},
        {"a side too wide", item(3, "a.raw", 32768, 2), std::nullopt},
        {"a height as text", entry("<key>menuID</key><integer>3</integer><key>height</key><string>2</string>"),
         std::nullopt},
        {"a name as a number", entry("<key>menuID</key><integer>3</integer><key>fileName</key><integer>1</integer>"),
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const platform::cf::ReadResult parsed = platform::cf::parsePlist(list(row.entries));
        ASSERT_TRUE(parsed.ok());
        const std::optional<CamouflageFields> found = kernova::marks::findCamouflageEntry(parsed.value, 3);
        // This has to be an ASSERT, since the block below dereferences the expected value whenever
        // an entry was found.
        ASSERT_EQ(found.has_value(), row.expected.has_value());
        if (found) {
            EXPECT_EQ(found->fileName, row.expected->fileName);
            EXPECT_EQ(found->width, row.expected->width);
            EXPECT_EQ(found->height, row.expected->height);
        }
    }
    EXPECT_FALSE(kernova::marks::findCamouflageEntry(platform::cf::parsePlist(list("")).value, 3));
    // The limit here is on the area: 8192 x 8192 = 67108864 pixels fit and one more row does not,
    // though each side alone is below 32767.
    EXPECT_TRUE(kernova::marks::camouflageSizeFits(8192, 8192));
    EXPECT_FALSE(kernova::marks::camouflageSizeFits(8192, 8193));
    EXPECT_FALSE(kernova::marks::camouflageSizeFits(0, 1));
}

}  // namespace
