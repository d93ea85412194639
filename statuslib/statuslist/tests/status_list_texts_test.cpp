// The status-list values of a record: the bits taken from it, the outline
// and main texts with their placeholders and sections, the arrow codes, and
// the same values whether a list stores CR LF or LF.

#include <gtest/gtest.h>

#include "status_list_fixture.h"
#include "test_support/preferred_languages.h"

namespace status_list_test {
namespace {

using statlet::ST_cca_openXMLCtrl;
using statlet::ST_cca_openXMLParser;

// Checks the values built from a status record, from the bits up to the finished parameters. Most
// cases load a list with loadedList and pass that reader, with the same status and bits, to the
// ST_cca_openXMLCtrl getters; checkTexts does so for a table of TextCase entries. The record tests
// call st_getZRKBits alone. The last group installs lists or uses the sample model and goes
// through st_GetCurrentStsParams, which finds the list from the record's printer ID and the
// preferred language and returns nothing if there is none.
struct TextCase {
    const char* what;
    int16_t status;
    uint64_t warning, error;
    int16_t remainingTime;
    const char* outline;
    const char* main;
};

void checkTexts(const TextCase& c)
{
    SCOPED_TRACE(c.what);
    ST_cca_openXMLParser reader = loadedList("texts", c.status, c.warning, c.error, c.remainingTime);
    EXPECT_EQ(ST_cca_openXMLCtrl::st_getOutlineString(reader, c.status, c.warning, c.error), c.outline);
    EXPECT_EQ(ST_cca_openXMLCtrl::st_getMainString(reader, c.status, c.warning, c.error), c.main);
}

// Worked results: 6123 loses its first digit and shows 123, and 6001 keeps its zeros as 001. In
// 2571, bits 0 and 2 have strings with the same start, so their marks Y and M share a line as "Y
// ,M", while bit 3 gets its own. An unknown status prints as unsigned 16 bits, so -20 becomes
// 65536 - 20 = 65516, followed by the warning and then the error bits, each as two 32-bit halves
// with the upper first: warning bit 63 prints as 80000000 00000000.
TEST(StatusListTexts, PlaceholdersAndSectionsAreFilled)
{
    const TextCase cases[] = {
        {"a section's short form fills the outline; only set troubles' sections show", 2010, bitsOf({4}), 0, 0,
         "Replace the black toner.", "the black toner is empty:\n  Black line K\nThen close the cover."},
        {"both troubles", 2010, bitsOf({3, 4}), 0, 0, "Replace %s.",
         "Cyan:\n  Cyan text C\nthe black toner is empty:\n  Black line K\nThen close the cover."},
        {"a service call shows its code without the first digit", 6123, 0, 0, 0, "Service call 123",
         "Call for service."},
        {"6001", 6001, 0, 0, 0, "Service call 001", "Call for service."},
        {"the remaining time of 1021", 1021, 0, 0, 7, "Warming up", "Ready in 7 minutes."},
        {"bits whose strings share their start share a line", 2571, bitsOf({0, 2}), 0, 0, "Toner low",
         "Supplies:\n  Toner low: Y ,M.\nKeep printing."},
        {"and other bits their own lines", 2571, bitsOf({0, 2, 3}), 0, 0, "Toner low",
         "Supplies:\n  Toner low: Y ,M.\n  Drum near its end.\nKeep printing."},
        {"marks join in bit order", 2572, bitsOf({0, 2}), 0, 0, "Toner out",
         "Replace:\n  Replace the toner cartridge (M ,Y)."},
        {"an unknown status shows its data", 4011, bitsOf({0}), 0, 0,
         "Unknown status 4011-00000000 00000001-00000000 00000000", "Unknown."},
        {"the data of both bit sets", 4011, bitsOf({63}), bitsOf({10}), 0,
         "Unknown status 4011-80000000 00000000-00000000 00000400", "Unknown."},
        {"a negative status as unsigned", -20, 0, 0, 0, "Unknown status 65516-00000000 00000000-00000000 00000000",
         "Unknown."},
        {"the error bits of an error row", 4236, 0, bitsOf({13, 14}), 0, "Unit error (waste toner)",
         "waste toner box:\n  Box missing.\n  Box not set.\nClose the cover."},
        {"sections in the order their troubles come", 4236, 0, bitsOf({4, 13}), 0, "Unit error (fuser)",
         "fuser:\n  Fuser error.\n\nwaste toner box:\n  Box missing.\nClose the cover."},
    };
    for (const TextCase& c : cases) {
        checkTexts(c);
    }
}

// Layouts whose result the texts' rules leave open, each with the result
// this reader defines.
TEST(StatusListTexts, OpenLayoutsHaveDefinedResults)
{
    // Some of these look odd but are fixed results, such as "eightEnd." where no line break
    // follows the section. Joining depends on the character after the placeholder: in 2588 the
    // second string has "]" there, the line "Toner (Y)!" has none, so the mark cannot be inserted
    // and a new line starts. In 2586 nothing follows the placeholder, so 2 is added at the line's
    // end.
    const TextCase cases[] = {
        {"no line break before the placeholder: the prefix runs from the text's start", 2581, bitsOf({6}), 0, 0,
         "Toner%s", "Prefixline"},
        {"a missing closing marker leaves both texts as they are", 2582, bitsOf({7}), 0, 0, "Missing %s",
         "<<1>>No closing marker:\n  %s"},
        {"a section without a short form leaves the outline", 2583, bitsOf({7}), 0, 0, "No used part %s",
         "Section without a short form:\n  seven"},
        {"set bits without a trouble line are skipped", 2584, bitsOf({9, 10}), 0, 0, "Short lists %s", "End."},
        {"a partnered bit still counts", 2584, bitsOf({8, 9}), 0, 0, "Short lists one", "one:\n  eightEnd."},
        {"an empty line text is never cut: the placeholder stays", 1030, 0, 0, 0, "Cooling down",
         "Wait for %s minutes."},
        {"sections and no set bit: the closing text alone", 2585, 0, 0, 0, "Bits not set %s", "Closing only."},
        {"a string ending in its placeholder joins at the line's end", 2586, bitsOf({5, 6}), 0, 0, "Mark at the end",
         "Paper low:\n  Cassette 1 ,2"},
        {"the prefix is taken only from before the placeholder", 2587, bitsOf({3}), 0, 0, "Prefix after",
         "List:\n  three\n  (end)"},
        {"a following character not in the line: a line of its own", 2588, bitsOf({3, 4}), 0, 0, "No mark place",
         "Items:\n  Toner (Y)!\n  Toner (M]"},
        {"a placeholder at the start: no prefix, and no joined start", 2589, bitsOf({3, 4}), 0, 0, "Placeholder first",
         "Toner Y\nDrum D\nare low."},
        {"a bit without a second-sheet row gives an empty line", 2591, bitsOf({20}), 0, 0, "No sheet2 row",
         "Bits:\n  "},
    };
    for (const TextCase& c : cases) {
        checkTexts(c);
    }
}

TEST(StatusListTexts, ArrowCodesOfTheSetBitsComeOnceInBitOrder)
{
    struct Case {
        int16_t status;
        uint64_t warning;
        std::vector<std::string> arrows;
    } const cases[] = {
        {2580, bitsOf({3, 4, 5}), {"A", "B"}}, {2580, bitsOf({4}), {"B"}}, {2580, bitsOf({5, 3}), {"A"}},
        {2584, bitsOf({9, 10}), {}},                                     // the arrow list is shorter than the bit list
        {2584, bitsOf({8, 10}), {"A"}},        {2571, bitsOf({0}), {}},  // no arrow cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        ST_cca_openXMLParser reader = loadedList("texts", c.status, c.warning, 0);
        // The arrow list runs parallel to the bit list, so a set bit past its end, such as 10 in
        // 2584, adds nothing. A code already taken is not repeated: bits 3 and 5 of 2580 give a
        // single A.
        EXPECT_EQ(ST_cca_openXMLCtrl::st_getArrowCode(reader, c.status, c.warning, 0), c.arrows);
    }
}

TEST(StatusListTexts, TheBitListAndCodesAreTheCells)
{
    ST_cca_openXMLParser reader = loadedList("texts", 4236, 0, bitsOf({4}));
    // The list names the bits in the row's cell, whether set or not: error bit 4 alone was set,
    // yet 13 and 14 are there. The zero bits passed here do not change the row chosen when the
    // list was loaded.
    EXPECT_EQ(ST_cca_openXMLCtrl::st_getBitList(reader, 4236, 0, 0), (std::vector<std::string>{"4", "13", "14"}));
    EXPECT_EQ(ST_cca_openXMLCtrl::st_getStatusCode(reader, 4236, 0, 0), "4236");
    EXPECT_EQ(ST_cca_openXMLCtrl::st_getImageCode(reader, 4236, 0, 0), "7");
    EXPECT_EQ(ST_cca_openXMLCtrl::st_getIconCode(reader, 4236, 0, 0), "5");
    EXPECT_EQ(ST_cca_openXMLCtrl::st_getVoiceCode(reader, 4236, 0, 0), "");
    EXPECT_EQ(ST_cca_openXMLCtrl::st_getMonitoringCode(reader, 4236, 0, 0), "Other Errors");
    ST_cca_openXMLParser empty = loadedList("texts", 1021, 0, 0);
    // An empty cell gives a list holding one empty string, not an empty list.
    EXPECT_EQ(ST_cca_openXMLCtrl::st_getBitList(empty, 1021, 0, 0), std::vector<std::string>{""});
}

TEST(StatusListRecord, BitsComeFromTheRecordsFields)
{
    // Builds a version 144 record, whose bits sit in 16-bit fields; wideRecord builds the version
    // 145 kind.
    const auto narrow = [](int16_t printerID, int16_t status, uint16_t printStatus, uint16_t warning,
                           uint16_t warning2) {
        _ZRKStatus r{};
        r.version = 144;
        r.printerID = printerID;
        r.statusCode = status;
        // The fields are signed, so 0x8001 is stored as a negative number; the case about bit 15
        // relies on that.
        r.printStatus = static_cast<int16_t>(printStatus);
        r.consumptionWarningStatus = static_cast<int16_t>(warning);
        r.consumptionWarningStatus2 = static_cast<int16_t>(warning2);
        return r;
    };
    // Narrow warnings join as upper and lower 16 bits: 0xABCD and 0x1234 make 0xABCD1234. For a
    // narrow 4234, bits 7 and 8 become bit 6: 0x8101 loses 0x0100 and gains 0x0040, giving 0x8041,
    // here without the sign bits. 4245 and 4273 ignore the field and use the low four bits of the
    // status: 4245 = 16 * 265 + 5 gives 5, and 4273 = 16 * 267 + 1 gives 1. Wide records of 4234
    // are folded for printers 79 and 86, not for 80 or 198.
    struct Case {
        const char* what;
        _ZRKStatus record;
        uint64_t warning, error;
    } const cases[] = {
        {"wide fields", wideRecord(198, 4234, 0x0000000100000002, 0x80000180), 0x0000000100000002, 0x80000180},
        {"wide fields take no print-status fold", wideRecord(198, 4234, 0, 0x80), 0, 0x80},
        {"narrow fields", narrow(198, 1000, 0x0001, 0x1234, 0xABCD), 0xABCD1234, 0x0001},
        {"bit 15 of the print status repeats upwards", narrow(198, 1000, 0x8001, 0, 0), 0, 0xFFFFFFFFFFFF8001},
        {"4234 folds bit 7 into bit 6", narrow(198, 4234, 0x0080, 0, 0), 0, 0x0040},
        {"4234 folds bit 8 and keeps the rest", narrow(198, 4234, 0x8101, 0, 0), 0, 0x8041},
        {"4234 with bit 6 alone stays bit 6", narrow(198, 4234, 0x0040, 0, 0), 0, 0x0040},
        {"4234 without bits 6 to 8", narrow(198, 4234, 0x0001, 0, 0), 0, 0x0001},
        {"4245 takes its low four bits", narrow(198, 4245, 0xFFFF, 0, 0), 0, 5},
        {"4273 too", wideRecord(198, 4273, 0, 0xFF), 0, 1},
        {"4256 does not", narrow(198, 4256, 0x0002, 0, 0), 0, 2},
        {"printer 79 moves bits 7 and 8 to 6", wideRecord(79, 4234, 0, 0x0181), 0, 0x0041},
        {"printer 86 too", wideRecord(86, 4234, 0, 0x0100), 0, 0x0040},
        {"printer 80 does not", wideRecord(80, 4234, 0, 0x0180), 0, 0x0180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at 1 makes sure that an expected 0 was really written.
        uint64_t warning = 1, error = 1;
        ST_cca_openXMLCtrl::st_getZRKBits(&c.record, &warning, &error);
        EXPECT_EQ(warning, c.warning);
        EXPECT_EQ(error, c.error);
    }
}

class StatusListParams : public testing::Test {
protected:
    test_support::TempRoot root;
    // Needs root, so it has to be declared after it.
    test_support::PreferredLanguages languages{root};
};

TEST_F(StatusListParams, ListsWithCrLfAndWithLfGiveTheSameNineValues)
{
    installList(root, 9901, "texts", "English.lproj/");
    installList(root, 9902, "texts-lf", "English.lproj/");
    languages.set({"en"});
    struct Case {
        int16_t status;
        uint64_t warning;
        uint32_t error;
    } const cases[] = {
        {2010, bitsOf({3, 4}), 0}, {2571, bitsOf({0, 2, 3}), 0}, {4236, 0, 0x6010}, {2580, bitsOf({3, 4, 5}), 0},
        {2586, bitsOf({5, 6}), 0}, {2587, bitsOf({3}), 0},       {6123, 0, 0},      {4011, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The two records differ just in the printer ID, which leads to the bundle with the CR LF
        // list or the one with the LF list.
        const _ZRKStatus crlf = wideRecord(9901, c.status, c.warning, c.error);
        const _ZRKStatus lf = wideRecord(9902, c.status, c.warning, c.error);
        const auto fromCrLf = ST_cca_openXMLCtrl::st_GetCurrentStsParams(&crlf, 0);
        const auto fromLf = ST_cca_openXMLCtrl::st_GetCurrentStsParams(&lf, 0);
        ASSERT_TRUE(fromCrLf && fromLf);
        EXPECT_EQ(*fromCrLf, *fromLf);
        // Request 0 returns a dictionary with nine entries; comparing the whole values covers the
        // lists in it as well.
        EXPECT_EQ(fromCrLf->asDict()->size(), 9u);
        // Equality alone would also hold if both texts had CR LF, so this checks that the main
        // text ends up with plain LF.
        EXPECT_EQ(fromCrLf->find("main string")->asString()->find('\r'), std::string::npos);
    }
}

TEST_F(StatusListParams, TheSampleModelAnswersInTheUsersLanguage)
{
    // Bit 35 lies above the lower 32 bits, so it is lost if the warning field is cut to that width
    // on the way.
    const _ZRKStatus record = wideRecord(kStatusListSample, 2571, bitsOf({4, 35}), 0);
    languages.set({"en"});
    const auto params = ST_cca_openXMLCtrl::st_GetCurrentStsParams(&record, 0);
    ASSERT_TRUE(params.has_value());
    platform::cf::Dict expected;
    expected["status code"] = "2571";
    expected["outline string"] = "Replace the toner soon.";
    expected["main string"] = "the toner:\n  Replace the black toner cartridge.\n\n"
                              "the drum and transfer unit:\n  The transfer unit is near its end.\n"
                              "You can go on printing.";
    // The bit list has 20 although just 4 and 35 are set, because it repeats the cell; the arrow
    // codes below come from the set bits.
    expected["bit list"] = platform::cf::Array{"4", "20", "35"};
    expected["image code"] = "Y";
    expected["icon code"] = "5";
    expected["arrow code"] = platform::cf::Array{"T", "D"};
    expected["voice code"] = "1";
    expected["monitoring code"] = "Warning";
    EXPECT_EQ(*params, platform::cf::Value(expected));
    // Request 1 returns the outline text by itself, not a dictionary.
    EXPECT_EQ(ST_cca_openXMLCtrl::st_GetCurrentStsParams(&record, 1), platform::cf::Value("Replace the toner soon."));

    languages.set({"ja"});
    // The same record now gives Japanese, so the language is looked up again on this call and not
    // kept from the one before.
    EXPECT_EQ(ST_cca_openXMLCtrl::st_GetCurrentStsParams(&record, 1),
              platform::cf::Value("トナーをまもなく交換してください"));
    const _ZRKStatus service = wideRecord(kStatusListSample, 6123, 0, 0);
    EXPECT_EQ(ST_cca_openXMLCtrl::st_GetCurrentStsParams(&service, 1), platform::cf::Value("サービスコール 123"));
}

TEST_F(StatusListParams, NothingWithoutAListOrForAnotherRequest)
{
    const _ZRKStatus record = wideRecord(kStatusListSample, 1000, 0, 0);
    languages.set({"en"});
    // Shows that the record and its list work, so the empty answers below come from the request
    // number or the null record.
    EXPECT_EQ(ST_cca_openXMLCtrl::st_GetCurrentStsParams(&record, 1), platform::cf::Value("Ready"));
    EXPECT_FALSE(ST_cca_openXMLCtrl::st_GetCurrentStsParams(&record, 2).has_value());
    EXPECT_FALSE(ST_cca_openXMLCtrl::st_GetCurrentStsParams(&record, -1).has_value());
    EXPECT_FALSE(ST_cca_openXMLCtrl::st_GetCurrentStsParams(nullptr, 0).has_value());
    // The record is filled like the one above, but model 197 has no status list, so even request 0
    // gives no value.
    const _ZRKStatus tableModel = wideRecord(197, 1000, 0, 0);
    EXPECT_FALSE(ST_cca_openXMLCtrl::st_GetCurrentStsParams(&tableModel, 0).has_value());
    // A session naming no language lists English, so it still reads the list.
    languages.set({});
    EXPECT_EQ(ST_cca_openXMLCtrl::st_GetCurrentStsParams(&record, 1), platform::cf::Value("Ready"));
}

}  // namespace
}  // namespace status_list_test
