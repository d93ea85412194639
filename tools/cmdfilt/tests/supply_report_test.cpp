// The supply report: shown entries into markers, the marker line and its
// names, and the report over the status string library's list.

#include "supply_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_support/preferred_languages.h"
#include "test_support/temp_root.h"

namespace {

using cmdfilt::OutPutInfo;

// The record starts zeroed and the copy stops one byte short of the field, so the description
// stays terminated even when the name is too long for it.
VPST_SuppliesInfo entry(uint32_t color, uint32_t type, int8_t level, const std::string& name, uint32_t shown = 1)
{
    VPST_SuppliesInfo e{};
    e.mColor = color;
    e.mClass = kVPSTClassConsumed;
    std::strncpy(e.mDescription, name.c_str(), sizeof e.mDescription - 1);
    e.mSuppliesLevel = level;
    e.mMaxCapacity = 100;
    e.mSuppliesType = type;
    e.mIsDisp = shown;
    return e;
}

// The count is passed apart from the entries so that a test can claim fewer than there are, none,
// or a negative number. The entries come by value because the array handed over points at storage
// that can be written.
std::vector<OutPutInfo> markersOf(std::vector<VPST_SuppliesInfo> entries, int32_t count)
{
    VPST_InfoArray info{count, entries.data()};
    std::vector<OutPutInfo> out(cmdfilt::kMaxMarkers);
    // Starts at an impossible count: were it left unset, the resize below would throw instead of
    // passing as an empty result.
    int made = -1;
    cmdfilt::setOutPutInfo(&info, out.data(), &made);
    out.resize(static_cast<size_t>(made));
    return out;
}

std::string written(const std::vector<OutPutInfo>& markers)
{
    testing::internal::CaptureStderr();
    cmdfilt::doOutputInfo(markers.data(), static_cast<int>(markers.size()));
    return testing::internal::GetCapturedStderr();
}

TEST(SupplyReport, FourTonersGiveOneLineAfterTheClearingLine)
{
    const std::vector<OutPutInfo> markers = markersOf(
        {entry(kVPSTColorYellow, kVPSTTypeToner, 50, "Yellow Toner"), entry(kVPSTColorMagenta, kVPSTTypeToner, 40, "M"),
         entry(kVPSTColorCyan, kVPSTTypeToner, 30, "C"), entry(kVPSTColorBlack, kVPSTTypeToner, 20, "K")},
        4);
    EXPECT_EQ(written(markers),
              "ATTR: \n"
              "ATTR: marker-colors=#ffff00,#ff00ff,#00ffff,#000000 marker-levels=50,40,30,20 marker-message=' ' "
              "marker-names=Yellow\\ Toner,M,C,K marker-types=toner,toner,toner,toner\n");
}

TEST(SupplyReport, OneMarkerAndNone)
{
    // A level of -1 is passed on as it is, and a supply without a colour is written as black.
    EXPECT_EQ(written(markersOf({entry(kVPSTColorNone, kVPSTTypeOPC, -1, "Drum")}, 1)),
              "ATTR: \nATTR: marker-colors=#000000 marker-levels=-1 marker-message=' ' marker-names=Drum "
              "marker-types=opc\n");
    EXPECT_EQ(written({}), "ATTR: \n");
}

TEST(SupplyReport, ColoursAndTypesByTable)
{
    struct Case {
        uint32_t color;
        uint32_t type;
        const char* colorText;
        const char* typeText;
    };
    // The last row covers two cases at once: colour 9, which has no row of its own, falls back to
    // black, and a toner cartridge shares its text with toner.
    const Case cases[] = {
        {kVPSTColorYellow, kVPSTTypeToner, "#ffff00", "toner"},
        {kVPSTColorMagenta, kVPSTTypeOPC, "#ff00ff", "opc"},
        {kVPSTColorCyan, kVPSTTypeWasteToner, "#00ffff", "wasteToner"},
        {kVPSTColorBlack, kVPSTTypeFuserOil, "#000000", "fuserOil"},
        // Maintenance units, fusers and transfer units.
        {kVPSTColorNone, kVPSTTypeOther, "#000000", "other"},
        {9, kVPSTTypeTonerCartridge, "#000000", "toner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colorText + std::string(" ") + c.typeText);
        const std::vector<OutPutInfo> markers = markersOf({entry(c.color, c.type, 5, "x")}, 1);
        // An assertion rather than an expectation, because the lines below index the first marker.
        ASSERT_EQ(markers.size(), 1U);
        EXPECT_STREQ(markers[0].color, c.colorText);
        EXPECT_STREQ(markers[0].type, c.typeText);
        EXPECT_EQ(markers[0].levels, 5);
    }
}

TEST(SupplyReport, HiddenEntriesLeaveNoGap)
{
    // Three entries with the middle one hidden must give two markers, so the third entry moves up
    // to index 1 and the count falls with it.
    const std::vector<OutPutInfo> markers = markersOf({entry(kVPSTColorYellow, kVPSTTypeToner, 10, "first"),
                                                       entry(kVPSTColorMagenta, kVPSTTypeToner, 20, "hidden", 0),
                                                       entry(kVPSTColorCyan, kVPSTTypeToner, -1, "second")},
                                                      3);
    ASSERT_EQ(markers.size(), 2U);
    EXPECT_STREQ(markers[0].name, "first");
    EXPECT_STREQ(markers[1].name, "second");
    EXPECT_EQ(markers[1].levels, -1);
}

// The thirteenth supply is reported; entries past the markers' room, and a
// count below one, are not looked at.
TEST(SupplyReport, ThirteenSuppliesAndNoMore)
{
    // One entry more than the markers have room for. Index 12 is the thirteenth; its own name and
    // level tell it from the twelve identical ones before it.
    std::vector<VPST_SuppliesInfo> entries(14, entry(kVPSTColorBlack, kVPSTTypeToner, 1, "t"));
    entries[12] = entry(kVPSTColorNone, kVPSTTypeOther, 13, "thirteenth");
    EXPECT_EQ(markersOf(entries, 14).size(), 13U);
    EXPECT_STREQ(markersOf(entries, 13).back().name, "thirteenth");
    // The list still holds 14 entries here, so it is the count and not the data that gives an
    // empty result.
    EXPECT_TRUE(markersOf(entries, 0).empty());
    EXPECT_TRUE(markersOf(entries, -3).empty());
    // The temporary vector lives until the end of the full expression, so its data is valid
    // throughout the call.
    const std::string line = cmdfilt::markerLine(markersOf(entries, 13).data(), 13);
    EXPECT_NE(line.find("marker-levels=1,1,1,1,1,1,1,1,1,1,1,1,13 "), std::string::npos) << line;
}

// Each name stays one value of the scheduler's list, whole: it takes a
// backslash away as it splits the line and again as it splits the list.
TEST(SupplyReport, NamesAreEscapedForTheScheduler)
{
    const std::vector<OutPutInfo> markers = markersOf(
        {entry(kVPSTColorBlack, kVPSTTypeToner, 1, "a,b"), entry(kVPSTColorBlack, kVPSTTypeToner, 2, "it's"),
         entry(kVPSTColorBlack, kVPSTTypeToner, 3, "C:\\x \"y\""), entry(kVPSTColorBlack, kVPSTTypeToner, 4, "l1\nl2"),
         entry(kVPSTColorBlack, kVPSTTypeToner, 5, "{z}")},
        5);
    const std::string line = cmdfilt::markerLine(markers.data(), 5);
    // In it's, the quote is written with three backslashes: the first pass turns \\\' into \', the
    // second leaves the bare quote. One backslash in a name becomes four, then two, then one. A
    // comma would split the list, so it becomes a semicolon, and a line feed becomes an escaped
    // space.
    EXPECT_NE(line.find(R"( marker-names=a;b,it\\\'s,C:\\\\x\ \\\"y\\\",l1\ l2,\{z\} )"), std::string::npos) << line;
    // The first line feed found is the last character, so the one inside l1\nl2 did not break the
    // line in two.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
}

TEST(SupplyReport, LongNamesAreCutOnACharacterBoundary)
{
    const std::string ascii(200, 'n');
    EXPECT_EQ(std::string(markersOf({entry(1, 3, 1, ascii)}, 1)[0].name), ascii.substr(0, 127));
    // 126 bytes, then a two-byte character that would end past 127.
    const std::string wide = std::string(126, 'n') + "\xC3\xA9" + "tail";
    // The two-byte character would take the name to 128 bytes, one past the limit of 127. It is
    // dropped whole, leaving 126, since keeping only its first byte would leave invalid UTF-8.
    EXPECT_EQ(std::string(markersOf({entry(1, 3, 1, wide)}, 1)[0].name), std::string(126, 'n'));
}

class SupplyReportOfSample : public ::testing::Test {
protected:
    static constexpr int kColourSample = 197;

    // The supplies' names depend on the preferred language, and the expected lines hold the
    // English ones.
    void SetUp() override { languages.set({"en"}); }

    // A record of the colour sample with four toners and nothing else.
    static _ZRKStatus fourToners()
    {
        // Zeroed first, then every supply field is set to -1, and last the four toners get their
        // levels. Except for the waste toner box, a field left at -1 yields no marker for this
        // sample.
        _ZRKStatus r{};
        r.version = 145;
        r.printerID = kColourSample;
        r.statusCode = 1000;
        for (int16_t* field : {&r.restOfToner, &r.lifeOfExposureUnit, &r.restOfYToner, &r.restOfMToner, &r.restOfCToner,
                               &r.amountOfWasteToner, &r.restOfOilRoll, &r.lifeOfExposureCUnit, &r.lifeOfExposureMUnit,
                               &r.lifeOfExposureYUnit, &r.transcriptionUnit, &r.restOfMaintenance}) {
            *field = -1;
        }
        r.restOfYToner = 50;
        r.restOfMToner = 40;
        r.restOfCToner = 30;
        r.restOfToner = 20;
        return r;
    }

    // Returns the text written to standard error and keeps the return value in result, so a test
    // can check both after one call.
    std::string report(_ZRKStatus* record, int printerID = kColourSample)
    {
        testing::internal::CaptureStderr();
        result = cmdfilt::doReportLevels(nullptr, record, "queue", printerID, 4);
        return testing::internal::GetCapturedStderr();
    }

    test_support::TempRoot root;
    // Built from root, so it must stay declared after it.
    test_support::PreferredLanguages languages{root};
    int result = 0;
};

// The sample's waste toner box counts whatever the record says.
TEST_F(SupplyReportOfSample, TheLibrarysListBecomesTheMarkers)
{
    _ZRKStatus record = fourToners();
    // The markers come as yellow, magenta, cyan and black, with restOfToner as the black level of
    // 20. The waste toner box follows at level 0 although its field in the record is -1.
    EXPECT_EQ(report(&record),
              "ATTR: \nATTR: marker-colors=#ffff00,#ff00ff,#00ffff,#000000,#000000 marker-levels=50,40,30,20,0 "
              "marker-message=' ' marker-names=Yellow\\ Toner\\ Cartridge\\ TN-C61Y,Magenta\\ Toner\\ Cartridge\\ "
              "TN-C61M,Cyan\\ Toner\\ Cartridge\\ TN-C61C,Black\\ Toner\\ Cartridge\\ TN-C61K,Waste\\ Toner\\ "
              "Box\\ WT-C61 marker-types=toner,toner,toner,toner,wasteToner\n");
    EXPECT_EQ(result, 0);
}

TEST_F(SupplyReportOfSample, AFailingLibraryReportsNoMarkerAndNoRecordNothing)
{
    _ZRKStatus record = fourToners();
    // The two failures differ: an unknown printer still writes the clearing line and returns 0,
    // while a null record writes nothing, not even that line, and returns -1.
    EXPECT_EQ(report(&record, 9999), "ATTR: \n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(report(nullptr), "");
    EXPECT_EQ(result, -1);
}

}  // namespace
