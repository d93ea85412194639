// The sheet's status data: gauges, converters, the reply marker and the
// total-status text of family A, read against the printer's own writer.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sheet_data.h"
#include "test_support/total_status_text.h"

namespace {

using namespace statussheets;

// Checks the sheet's data layer from small converters up to the whole decoded record. The gauge
// and converter tests compare literal cases; pascal() unpacks the gauges, whose first byte is
// their length. The total-status tests build a text with totalStatusText, decode it with
// parseTotalStatusFromCommon and compare the record by byte position. Tests that go through the
// launch record hand it over with SetLaunchParam, which keeps a copy, so they must call it again
// after each change.
std::string pascal(const unsigned char* text)
{
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string gauge(int32_t amount, GaugeForm form)
{
    // A length byte can announce at most 255 characters, so 256 bytes hold any answer, and the
    // zero fill reads as an empty string if nothing is written.
    unsigned char buffer[256] = {};
    tonerString(amount, form, buffer);
    return pascal(buffer);
}

// "E", k pairs, the spaces and "F" of a gauge whose empty form is width
// characters: each step adds a pair and takes three spaces.
std::string gaugeOf(int k, int width)
{
    // With k = 2 and width 21 this gives "E * *", 13 spaces and "F", 19 characters in all. 3 * k
    // must not exceed width - 2, or the space count wraps to a huge size; the cases go up to 6
    // steps of 21 and 4 of 15, which leave one space each.
    std::string text = "E";
    for (int i = 0; i < k; ++i) {
        text += " *";
    }
    return text + std::string(static_cast<size_t>(width - 2 - 3 * k), ' ') + "F";
}

TEST(SheetGauges, AmountsFallIntoTheStepsOfEachForm)
{
    struct Case {
        int32_t amount;
        GaugeForm form;
        int steps;
        int width;
    };
    // Most rows stand on either side of a border, such as 16 and 17 in form A or 17 and 18 in form
    // B. Only 0 gives the empty gauge: a negative amount shows one step, and an amount far above
    // the range stays at the top step.
    const Case cases[] = {
        {0, GaugeForm::SevenStepsA, 0, 21},   {-5, GaugeForm::SevenStepsA, 1, 21}, {16, GaugeForm::SevenStepsA, 1, 21},
        {17, GaugeForm::SevenStepsA, 2, 21},  {33, GaugeForm::SevenStepsA, 2, 21}, {34, GaugeForm::SevenStepsA, 3, 21},
        {66, GaugeForm::SevenStepsA, 4, 21},  {67, GaugeForm::SevenStepsA, 5, 21}, {84, GaugeForm::SevenStepsA, 6, 21},
        {200, GaugeForm::SevenStepsA, 6, 21}, {17, GaugeForm::SevenStepsB, 1, 21}, {18, GaugeForm::SevenStepsB, 2, 21},
        {67, GaugeForm::SevenStepsB, 4, 21},  {68, GaugeForm::SevenStepsB, 5, 21}, {0, GaugeForm::FiveSteps, 0, 15},
        {-5, GaugeForm::FiveSteps, 1, 15},    {25, GaugeForm::FiveSteps, 1, 15},   {26, GaugeForm::FiveSteps, 2, 15},
        {75, GaugeForm::FiveSteps, 3, 15},    {76, GaugeForm::FiveSteps, 4, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " in form " + std::to_string(static_cast<int>(c.form)));
        const std::string text = gauge(c.amount, c.form);
        EXPECT_EQ(text, gaugeOf(c.steps, c.width));
        // A step adds two characters and removes three, so the text shrinks by one per step: 84 in
        // form A has 21 - 6 = 15 characters.
        EXPECT_EQ(text.size(), static_cast<size_t>(c.width - c.steps));
    }
    // Written out in full so that the expectation does not rest on gaugeOf alone; 102 lies past
    // the last border.
    EXPECT_EQ(gauge(6 * 17, GaugeForm::SevenStepsA), "E * * * * * * F");
    EXPECT_EQ(gauge(50, GaugeForm::None), "");
}

TEST(SheetGauges, ThePlugInsOwnFormIsFamilyAs)
{
    unsigned char buffer[256] = {};
    getTonerString(16, buffer);
    EXPECT_EQ(pascal(buffer), gaugeOf(1, 21));
    // 17 is the amount that tells the forms apart: form A already shows two steps, form B still
    // one.
    getTonerString(17, buffer);
    EXPECT_EQ(pascal(buffer), gaugeOf(2, 21));
}

TEST(SheetConverters, TurnValuesIntoTheSheetsTexts)
{
    EXPECT_EQ(klxPagePaperToDriverPaper(75), 5);
    EXPECT_EQ(klxPagePaperToDriverPaper(77), 35);
    EXPECT_EQ(klxPagePaperToDriverPaper(13), 6);
    EXPECT_EQ(klxPagePaperToDriverPaper(0), 1);
    EXPECT_EQ(klxPagePaperToDriverPaper(16), 1);

    // One buffer serves all the calls below without being cleared, so each converter has to write
    // its own terminator; "0C" would otherwise drag along the rest of an earlier text.
    char text[32];
    hexToStr(0x1A2B, text);
    EXPECT_STREQ(text, "00001A2B");
    // A negative value is written as its 32-bit pattern, without a sign.
    hexToStr(-1, text);
    EXPECT_STREQ(text, "FFFFFFFF");
    // The two digit helpers differ outside 0 to 15: hexchar answers '.', getHexChar answers '0'.
    EXPECT_EQ(hexchar(16), '.');
    EXPECT_EQ(hexchar(-1), '.');
    EXPECT_EQ(hexchar(11), 'B');
    EXPECT_EQ(getHexChar(16), '0');
    get2DigitHexString(0x0C, text);
    EXPECT_STREQ(text, "0C");

    // setMcVal pads with zeros to nine characters, so five digits get four zeros, while ten digits
    // pass uncut.
    setMcVal(text, "1234567890");
    EXPECT_STREQ(text, "1234567890");
    setMcVal(text, "23502");
    EXPECT_STREQ(text, "000023502");
    // Here the caller gives the width; it is a minimum, and a longer text is kept whole.
    setLenVal(text, "100", 5);
    EXPECT_STREQ(text, "00100");
    setLenVal(text, "123456", 5);
    EXPECT_STREQ(text, "123456");

    // 0x0481 is 0x400 + 0x80 + 0x1, that is bits 10, 7 and 0.
    const int16_t flags = 0x0481;
    EXPECT_NE(ConsumptionCheck(&flags, 0), 0);
    EXPECT_NE(ConsumptionCheck(&flags, 7), 0);
    EXPECT_NE(ConsumptionCheck(&flags, 10), 0);
    EXPECT_EQ(ConsumptionCheck(&flags, 8), 0);
    // Bit 16 lies outside the 16-bit word and must read as clear.
    EXPECT_EQ(ConsumptionCheck(&flags, 16), 0);
}

TEST(SheetConverters, VersionFieldsGiveTheirShortText)
{
    struct Case {
        const char* field;  // eight characters
        const char* text;
    };
    // The text is made of characters 7 and 8, then character 4, then characters 5 and 6 as a
    // number in one hex digit. In "xxx01212" that is "12", "0" and 12 as C; in "20020701" it is
    // "01", "2" and 7. A number with no single digit, such as 19, adds nothing, and the first
    // three characters do not show.
    const Case cases[] = {
        {"xxx01212", "120C"}, {"xxx00212", "1202"}, {"xxx01012", "120A"}, {"xxx01912", "120"}, {"20020701", "0127"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        char text[16];
        setval(text, c.field);
        EXPECT_STREQ(text, c.text);
    }
    // NULs in the field add nothing, so only character 4 is left of the text.
    const char shortField[8] = {'1', '2', '3', '4', 0, 0, 0, 0};
    char text[16];
    setval(text, shortField);
    EXPECT_STREQ(text, "4");
}

TEST(ReplyMarker, IsFoundOnlyBeforeTheFirstControlCharacter)
{
    struct Case {
        const char* name;
        std::string text;
        int32_t found;
        std::string after;
    };
    // Two markers count, "ST:" and "="; the letters ST inside a word such as TOTALSTATUS do not. A
    // line break or a byte from 0x80 up ends the search, even with a marker right behind it.
    const Case cases[] = {
        {"ST: then hex", "ST:0A1B2C", 1, "0A1B2C"},
        {"an answer's =", "@ZRK ANSWER TOTALSTATUS=0A1B", 1, "0A1B"},
        {"ST without colon", "STATUS=12", 1, "12"},
        {"line break first", "@ZRK\r\nST:0A1B", 0, ""},
        {"high byte first", "AB\x80ST:0A1B", 0, ""},
        {"no marker", "0A1B2C", 0, ""},
        {"empty", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> buffer(512, '\0');
        std::memcpy(buffer.data(), c.text.data(), c.text.size());
        // Kept to show that a search without a result leaves the buffer as it was.
        const std::vector<char> before = buffer;
        // An ASSERT, since the checks below choose their branch by the expected result.
        ASSERT_EQ(commandCheck(buffer.data(), 512), c.found);
        if (c.found != 0) {
            EXPECT_EQ(std::string(buffer.data()), c.after);
            // The text after the marker moves to the front and the remainder is cleared: "0A1B2C"
            // must leave 506 NULs, so no piece of the old text survives behind it.
            EXPECT_EQ(std::count(buffer.begin() + static_cast<long>(c.after.size()), buffer.end(), '\0'),
                      static_cast<long>(512 - c.after.size()));
        } else {
            EXPECT_EQ(buffer, before);
        }
    }
}

TEST(ReplyMarker, MustLieWhollyInsideTheSize)
{
    // The marker takes positions 7 to 9. With size 9 its colon is outside, with size 10 it just
    // fits.
    std::string text = "0123456ST:AB";
    EXPECT_EQ(commandCheck(text.data(), 9), 0);
    // Finds the marker only because the failed call before it changed nothing.
    EXPECT_EQ(commandCheck(text.data(), 10), 1);
    // "AB" lies beyond the size, so no text follows the marker and the front is cleared. The
    // explicit length is needed because a plain literal would end at its first NUL.
    EXPECT_EQ(text.substr(0, 2), std::string("\0\0", 2));
}

// Every field of the record against the values the printer wrote.
void expectRecordHolds(const uint8_t* info, const test_support::TotalStatusA& s)
{
    // Single bytes are stored as sign-extended 16-bit values: 0x80 becomes -128 and 0xFF becomes
    // -1. Fields written as whole words are compared without this step.
    const auto byte = [](uint8_t v) { return static_cast<int16_t>(static_cast<int8_t>(v)); };
    EXPECT_EQ(sheetInfoShort(info, 0), byte(s.model));
    EXPECT_EQ(sheetInfoLong(info, 24), static_cast<int32_t>(s.pages));
    EXPECT_EQ(sheetInfoLong(info, 28), static_cast<int32_t>(s.colourPages));
    EXPECT_EQ(sheetInfoShort(info, 156), static_cast<int16_t>(s.consumables));
    // The first eight supplies fill positions 2 to 16 in steps of two; the ninth and tenth follow
    // at 18 and 20, checked further down.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(sheetInfoShort(info, 2 + 2 * i), byte(s.supplies[i])) << "supply " << i;
    }
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sheetInfoShort(info, 36 + 2 * i), byte(s.paperSizes[i])) << "paper size " << i;
        EXPECT_EQ(sheetInfoShort(info, 44 + 2 * i), byte(s.paperTypes[i])) << "paper type " << i;
    }
    EXPECT_EQ(sheetInfoShort(info, 54), static_cast<int16_t>(s.word4));
    EXPECT_EQ(sheetInfoShort(info, 58), byte(s.byte16));
    EXPECT_EQ(sheetInfoShort(info, 62), byte(s.byte18));
    EXPECT_EQ(sheetInfoShort(info, 64), byte(s.byte19));
    EXPECT_EQ(sheetInfoShort(info, 52), byte(s.byte20));
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(sheetInfoShort(info, 66 + 2 * i), byte(s.settings[i])) << "setting " << i;
    }
    EXPECT_EQ(sheetInfoShort(info, 78), byte(s.byte31));
    EXPECT_EQ(sheetInfoShort(info, 18), byte(s.supply9));
    EXPECT_EQ(sheetInfoShort(info, 20), byte(s.supply10));
    EXPECT_EQ(sheetInfoShort(info, 112), static_cast<int16_t>(s.memory));
    EXPECT_EQ(sheetInfoShort(info, 114), byte(s.flags));
    EXPECT_EQ(sheetInfoShort(info, 92), static_cast<int16_t>(s.serviceCount));
    EXPECT_EQ(sheetInfoShort(info, 108), static_cast<int16_t>(s.engineVersion));
    EXPECT_EQ(sheetInfoShort(info, 110), static_cast<int16_t>(s.networkVersion));
    // Text fields have a fixed width: a longer value is cut, a shorter one filled up with spaces,
    // and no terminator is expected inside the field.
    const auto raw = [&](size_t position, size_t width, const std::string& value) {
        std::string field = value.substr(0, width);
        field.resize(width, ' ');
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(info + position), width), field) << "at " << position;
    };
    // The longest text, ending at position 249; AShortTextLeavesTheHexItemsAfterItsEndZero checks
    // the zero right behind it.
    raw(160, 90, s.message);
    raw(120, 16, s.raw2);
    raw(138, 16, s.raw3);
    raw(94, 12, s.controller);
    raw(80, 10, s.serial);
}

TEST(TotalStatus, EveryFieldOfThePrintersTextIsDecoded)
{
    // A fixed seed makes every run draw the same records, so a failing round can be repeated. The
    // generator's sequence is set by the C++ standard, and a plain modulo, unlike the library's
    // distributions, gives the same numbers everywhere.
    std::mt19937 random(20240117);
    const auto draw = [&](uint32_t bound) { return static_cast<uint32_t>(random() % bound); };
    const auto word = [&] { return static_cast<uint16_t>(draw(0x10000)); };
    const auto letters = [&](size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i) {
            // Draws from '!' to '~', the printable characters without the space, so padding cannot
            // be mistaken for drawn text.
            text += static_cast<char>('!' + draw(94));
        }
        return text;
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test_support::TotalStatusA s;
        s.model = static_cast<uint8_t>(draw(256));
        s.word1 = word();
        // The full 32 bits are used; values from 2^31 up are expected back as negative numbers.
        s.pages = static_cast<uint32_t>(random());
        s.colourPages = static_cast<uint32_t>(random());
        s.consumables = word();
        for (uint8_t& v : s.supplies) {
            v = static_cast<uint8_t>(draw(256));
        }
        for (uint8_t& v : s.paperSizes) {
            v = static_cast<uint8_t>(draw(256));
        }
        for (uint8_t& v : s.paperTypes) {
            v = static_cast<uint8_t>(draw(256));
        }
        for (uint8_t& v : s.settings) {
            v = static_cast<uint8_t>(draw(256));
        }
        s.word4 = word();
        s.byte16 = static_cast<uint8_t>(draw(256));
        s.byte18 = static_cast<uint8_t>(draw(256));
        s.byte19 = static_cast<uint8_t>(draw(256));
        s.byte20 = static_cast<uint8_t>(draw(256));
        s.byte31 = static_cast<uint8_t>(draw(256));
        s.supply9 = static_cast<uint8_t>(draw(256));
        s.supply10 = static_cast<uint8_t>(draw(256));
        s.memory = word();
        s.flags = static_cast<uint8_t>(draw(256));
        s.serviceCount = word();
        s.engineVersion = word();
        s.networkVersion = word();
        // Lengths run from 0 to 99 against a field of 90, so both padding and cutting occur; raw3
        // and serial below do the same around 16 and 10.
        s.message = letters(draw(100));
        s.raw2 = letters(16);
        s.raw3 = letters(draw(20));
        s.controller = letters(12);
        s.serial = letters(draw(12));
        std::string text = test_support::totalStatusText(s);
        // Either case of hex digit reads the same.
        if (round % 2 == 1) {
            // Stops after the hex items at the front: the raw texts are compared exactly as drawn
            // and must keep their case.
            for (size_t i = 0; i < 92; ++i) {
                text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
            }
        }
        std::array<uint8_t, kSheetInfoSize> info{};
        parseTotalStatusFromCommon(text.c_str(), info.data());
        expectRecordHolds(info.data(), s);
    }
}

TEST(TotalStatus, AByteFFIsStoredAsMinusOneAndOtherCharactersAsZeroDigits)
{
    test_support::TotalStatusA s;
    s.model = 0xFF;
    // Gives supply 1 a high digit other than zero, so the 7 expected below shows that 'g' counted
    // as 0.
    s.supplies[0] = 0x80;
    std::string text = test_support::totalStatusText(s);
    text[32] = 'g';  // supply 1's high digit is no hex digit: 0
    text[33] = '7';
    std::array<uint8_t, kSheetInfoSize> info{};
    parseTotalStatusFromCommon(text.c_str(), info.data());
    EXPECT_EQ(sheetInfoShort(info.data(), 0), -1);
    EXPECT_EQ(sheetInfoShort(info.data(), 2), 7);
}

TEST(TotalStatus, AShortTextLeavesTheHexItemsAfterItsEndZero)
{
    test_support::TotalStatusA s;
    s.pages = 1234;
    s.supplies = {10, 20, 30, 40, 50, 60, 70, 80};
    s.memory = 256;
    const std::string full = test_support::totalStatusText(s);
    // Cut before supply 3: it and every later hex item read 0.
    const std::string cut = full.substr(0, 36);
    std::array<uint8_t, kSheetInfoSize> info{};
    // Filled with a pattern so that the zeros found below must have been written by the parser.
    info.fill(0x5A);
    parseTotalStatusFromCommon(cut.c_str(), info.data());
    EXPECT_EQ(sheetInfoLong(info.data(), 24), 1234);
    EXPECT_EQ(sheetInfoShort(info.data(), 4), 20);
    EXPECT_EQ(sheetInfoShort(info.data(), 6), 0x0);
    EXPECT_EQ(sheetInfoShort(info.data(), 16), 0);
    EXPECT_EQ(sheetInfoShort(info.data(), 112), 0);
    // The byte right behind the 90 characters of the message at 160, which ends the message as a
    // string.
    EXPECT_EQ(info[250], 0);
}

// The launch record's text over USB (I/O type 1) needs the reply marker.
TEST(TotalStatus, TheSheetInformationOfAUsbReplyNeedsItsMarker)
{
    test_support::TotalStatusA s;
    s.supplies = {10, 20, 30, 40, 50, 60, 70, 80};
    const std::string text = test_support::totalStatusText(s);
    _LaunchParam3 launch{};
    _ZRKStatus status{};
    std::array<uint8_t, kSheetInfoSize> info{};

    status.pIOXType = 1;
    // The bare text, without a marker, which a reply over USB must not be accepted with.
    std::memcpy(launch.StatusInfo, text.data(), text.size());
    SetLaunchParam(&launch);
    info.fill(0);
    EXPECT_EQ(GetStatusSheetInfo(&status, info.data()), -1);
    // The refused reply must leave no partly decoded record behind.
    EXPECT_EQ(std::count(info.begin(), info.end(), 0), static_cast<long>(kSheetInfoSize));

    const std::string reply = "@ZRK ANSWER TOTALSTATUS=" + text;
    // Overwrites the bare text from the start; the reply is longer by its marker, so nothing of
    // the old text stays visible.
    std::memcpy(launch.StatusInfo, reply.data(), reply.size());
    SetLaunchParam(&launch);
    EXPECT_EQ(GetStatusSheetInfo(&status, info.data()), 0);
    // Position 10 holds supply 5, so the text was decoded from right behind the marker.
    EXPECT_EQ(sheetInfoShort(info.data(), 10), 50);

    // Over the network the text stands as it is; the record's 512 bytes
    // need no NUL.
    status.pIOXType = 4;
    // Every byte after the copied text is then a hex digit and not a NUL, so nothing but the size
    // ends the text.
    std::memset(launch.StatusInfo, 'A', sizeof launch.StatusInfo);
    std::memcpy(launch.StatusInfo, text.data(), text.size());
    SetLaunchParam(&launch);
    EXPECT_EQ(GetStatusSheetInfo(&status, info.data()), 0);
    EXPECT_EQ(sheetInfoShort(info.data(), 2), 10);
    EXPECT_EQ(GetStatusSheetInfoSize(), 252);
}

TEST(FamilySwitches, FamilyAAsksForMorePagesWhenAGaugeIsEmpty)
{
    std::array<uint8_t, kSheetInfoSize> info{};
    // Copies the bytes because the record is a plain byte array with no promise of alignment for
    // an int16_t.
    const auto put = [&](size_t position, int16_t value) { std::memcpy(info.data() + position, &value, 2); };
    // These five positions are supplies 1 to 4 and supply 8. Every other position is still 0, so
    // the first check also shows that the others do not count.
    for (const size_t position : {2, 4, 6, 8, 16}) {
        put(position, 50);
    }
    EXPECT_EQ(restTonerCheck(info.data()), 0);
    for (const size_t position : {2, 4, 6, 8, 16}) {
        SCOPED_TRACE(position);
        put(position, 0);
        EXPECT_EQ(restTonerCheck(info.data()), 1);
        // Refilled so that each round has exactly one empty gauge and proves its own position.
        put(position, 50);
    }
    put(10, 0);
    put(18, 0);
    EXPECT_EQ(restTonerCheck(info.data()), 0);
    EXPECT_EQ(useKLXPAGES02key(info.data()), 1);
    EXPECT_EQ(isColorMonoChange(info.data()), 0);
    EXPECT_EQ(isGetZRKStatusForPrinter(info.data()), 0);
    char name[32];
    // Both leading arguments are null: the name here is fixed and does not depend on them.
    GetStatusFileName(nullptr, nullptr, name);
    EXPECT_STREQ(name, "STATUS.pdf");
}

TEST(LaunchParam, AccessorsReadThePlugInsCopy)
{
    _LaunchParam3 launch{};
    launch.Mode = 10;
    launch.ID = 179;
    // The names differ in case or ending, so an accessor returning the wrong field would be
    // noticed.
    std::strcpy(reinterpret_cast<char*>(launch.PrinterQueueName), "office");
    std::strcpy(reinterpret_cast<char*>(launch.PrinterName), "Office");
    std::strcpy(reinterpret_cast<char*>(launch.PrinterNameIOType), "office-usb");
    std::strcpy(reinterpret_cast<char*>(launch.EntityName), "ZE C7900 (USB)");
    launch.PIOXType = 4;
    launch.Signature = 0x45737461;
    SetLaunchParam(&launch);
    // Changed after the hand-over: the 179 expected below shows that the accessors read a copy and
    // not the caller's record.
    launch.ID = 0;
    // Pins the size of the record shared by host and plug-in; adding or resizing a field shows up
    // here.
    EXPECT_EQ(GetLaunchParamSize(), 1296);
    EXPECT_EQ(GetLaunchParamMode(), 10);
    EXPECT_EQ(GetLaunchParamID(), 179);
    EXPECT_STREQ(reinterpret_cast<const char*>(GetLaunchParamPrinterQueueName()), "office");
    EXPECT_STREQ(reinterpret_cast<const char*>(GetLaunchParamPrinterName()), "Office");
    EXPECT_STREQ(reinterpret_cast<const char*>(GetLaunchParamPrinterNameIOType()), "office-usb");
    EXPECT_STREQ(reinterpret_cast<const char*>(GetLaunchParamEntityName()), "ZE C7900 (USB)");
    EXPECT_EQ(GetLaunchParamPIOXType(), 4);
    EXPECT_EQ(GetLaunchParamSignature(), 0x45737461u);
}

TEST(SampleStatus, HoldsTheSampleValuesAndZeroElsewhere)
{
    _ZRKStatus status{};
    setDummyZRKStatus(&status);
    EXPECT_EQ(status.restOfToner, 20);
    EXPECT_EQ(status.consumptionWarningStatus, -1);
    EXPECT_EQ(status.countOfPrint, 7777);
    // The same eight digits as in the version field cases, where they give the text "0127".
    EXPECT_EQ(status.versionOfROM, 20020701);
    EXPECT_STREQ(status.usbID, "18P010207010000000");
    EXPECT_EQ(status.sizeCodeOfCassette4, 0);
    EXPECT_EQ(status.isPMRunning, 0);
}

}  // namespace
