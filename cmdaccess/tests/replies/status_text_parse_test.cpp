// The job-language and host-based status lines.

#include "cmdaccess/status_text_parse.h"

#include <string>

#include <gtest/gtest.h>

#include "reply_fixtures.h"

namespace {

using replies_test::hexOf;
using replies_test::kHostBasedLine;
using replies_test::kVersion145Line;
using replies_test::zeroRecord;

// Passes the text's own size as the count, so a NUL inside it is handed over as well and the
// parser has to stop there itself. The record is not cleared here: tests preload fields to tell
// "set to 0" from "left alone".
void parse(const std::string& text, _ZRKStatus& status)
{
    parseStatus(text.data(), static_cast<int32_t>(text.size()), &status);
}

// ioType selects which markers the host-based parser accepts; the tests below also find it stored
// in orgData[253].
void parseHB(const std::string& text, _ZRKStatus& status, int ioType)
{
    parseStatusHB(text.data(), static_cast<int32_t>(text.size()), &status, ioType);
}

// Reads orgData as a C string up to the first NUL, so it relies on the terminator the parser
// writes. Bytes behind that terminator, such as the I/O type at index 253, do not show up in the
// result.
std::string orgText(const _ZRKStatus& status)
{
    return reinterpret_cast<const char*>(status.orgData);
}

// A line "@ST:" + header + data bytes.
std::string lineOf(unsigned version, const std::vector<unsigned char>& data)
{
    // The header holds the version, printer ID 7 and status code 0x04B0 (1200). Its eight digits
    // follow the four-character marker, so data[i] stands at characters 12 + 2 * i and the tests
    // can speak of data positions alone.
    return "@ST:" + hexOf({static_cast<unsigned char>(version), 0x07, 0x04, 0xB0}) + hexOf(data) + "\r\n";
}

// Version 145 is 0x91 in the header byte. The record starts out zero, so a field that no byte
// reaches reads 0; the nonzero expectations are the ones that prove a read.
TEST(ParseStatus, Version145FromCapturedLine)
{
    _ZRKStatus s = zeroRecord();
    parse(kVersion145Line, s);
    EXPECT_EQ(orgText(s), kVersion145Line);
    EXPECT_EQ(s.version, 0x91);
    EXPECT_EQ(s.printerID, 0x2A);
    EXPECT_EQ(s.statusCode, 1000);
    EXPECT_EQ(s.memorySize, 512);
    EXPECT_EQ(s.printStatus, 10);
    EXPECT_EQ(s.printStatusBit, 0x80000001u);
    EXPECT_EQ(s.consumptionWarningStatus3.hi, 0x12u);
    EXPECT_EQ(s.consumptionWarningStatus3.lo, 0x34567890u);
    EXPECT_EQ(s.restOfToner, 80);
    EXPECT_EQ(s.restOfCToner, 60);
    EXPECT_EQ(s.restOfMToner, 40);
    EXPECT_EQ(s.restOfYToner, 20);
    EXPECT_EQ(s.amountOfWasteToner, -1);
    EXPECT_EQ(s.restOfOilRoll, 5);
    EXPECT_EQ(s.lifeOfExposureUnit, 90);
    EXPECT_EQ(s.lifeOfExposureKUnit, 70);
    EXPECT_EQ(s.lifeOfExposureYUnit, 0x43);
    EXPECT_EQ(s.restOfTray, 100);
    EXPECT_EQ(s.amountOfTray, 50);
    EXPECT_EQ(s.typeOfTray, 1);
    // The byte is 0xFA; read as signed it would give -6.
    EXPECT_EQ(s.amountOfCassette1, 250);  // unsigned amount
    EXPECT_EQ(s.amountOfCassette2, -1);   // FF is "unknown"
    EXPECT_EQ(s.typeOfCassette4, 5);
    EXPECT_EQ(s.numberOfCompletedPaper, 0x12345);
    EXPECT_EQ(s.numberOfColorCompletedPaper, 0x678);
    // Comparing the flags as one list makes a failure print the whole set, which shows a shifted
    // bit at once.
    EXPECT_EQ((std::vector<int>{s.slot1Attached, s.slot2Attached, s.optionCard, s.multibin, s.hasBothSide, s.hasHDDUnit,
                                s.copia, s.faceUpTrayAttached}),
              (std::vector<int>{1, 0, 1, 0, 0, 1, 0, 1}));
    EXPECT_EQ(s.optionPrintMode, 3);
    EXPECT_EQ((std::vector<int>{s.hasFaxUnit, s.hasADFUnit, s.hasNetworkUnit, s.hasUSBHost, s.hasRAMDisk}),
              (std::vector<int>{1, 0, 1, 1, 0}));
    EXPECT_EQ(s.transcriptionUnit, 1);
    EXPECT_EQ(s.restRollOfCassette4, 8);
    EXPECT_EQ(s.maintenance5, 14);
    EXPECT_EQ(s.statusRemainingTime, 30);
}

// 0xFF is consumed without moving on to the next unit. With byte 18 = 0xFF, byte 19 = 0x50 lands
// in lifeOfExposureUnit as 80 and the K unit is not written. With byte 18 = 0x10 the first unit
// takes 16, and the same 0x50 goes to the K unit.
TEST(ParseStatus, Version145ExposureByteAfterUnknownGoesToTheSameUnit)
{
    std::vector<unsigned char> data(68, 0);
    data[18] = 0xFF;
    data[19] = 0x50;
    _ZRKStatus s = zeroRecord();
    // A preset of 7 separates "not written" from "written with 0".
    s.lifeOfExposureKUnit = 7;
    parse(lineOf(0x91, data), s);
    EXPECT_EQ(s.lifeOfExposureUnit, 80);
    EXPECT_EQ(s.lifeOfExposureKUnit, 7);

    data[18] = 0x10;
    // Parses into the same record, so the 80 and the 7 from before must both be overwritten.
    parse(lineOf(0x91, data), s);
    EXPECT_EQ(s.lifeOfExposureUnit, 16);
    EXPECT_EQ(s.lifeOfExposureKUnit, 80);
}

// The line stops right behind the eight digits of the status bits. The bits then come out as 0
// although 0x80000001 is there in full, the warnings keep what the record held, and memorySize,
// read earlier, stands.
TEST(ParseStatus, Version145EndingBehindStatusBitsClearsThemAndKeepsWarnings)
{
    _ZRKStatus s = zeroRecord();
    s.consumptionWarningStatus3.hi = 9;
    s.restOfToner = 55;
    parse("@ST:910104B0"
          "0200"
          "0A"
          "80000001"
          "\r\n",
          s);
    EXPECT_EQ(s.printStatusBit, 0u);
    EXPECT_EQ(s.consumptionWarningStatus3.hi, 9u);
    EXPECT_EQ(s.memorySize, 512);
    EXPECT_EQ(s.restOfToner, 0);  // named by the layout, not reached
}

// Version 146 is 0x92. Byte 67 holds 0x1E (30), which must not turn up as the remaining time.
// Bytes 68 and 69 give the paper direction, and the kind is unsigned: 0x81 stays 129.
TEST(ParseStatus, Version146ClearsRemainingTimeAndReadsPaperDirection)
{
    std::vector<unsigned char> data(70, 0);
    data[67] = 0x1E;
    data[68] = 0x02;
    data[69] = 0x81;
    _ZRKStatus s = zeroRecord();
    parse(lineOf(0x92, data), s);
    EXPECT_EQ(s.statusRemainingTime, 0);
    EXPECT_EQ(s.paperDirectionMode, 2);
    EXPECT_EQ(s.paperDirectionKind, 0x81);
}

// Data bytes equal to their positions show which byte each field takes.
std::vector<unsigned char> positions(size_t count)
{
    std::vector<unsigned char> data(count);
    for (size_t i = 0; i < count; ++i) {
        // Narrowing to a byte keeps the positions distinct up to 256 data bytes; the tests use 70
        // and 80.
        data[i] = static_cast<unsigned char>(i);
    }
    return data;
}

// In version 161 (0xA1) one byte can fill two fields: byte 18 gives the remaining time and the
// first exposure unit, byte 54 the second transcript unit and the middle belt. The status bits
// take three bytes (3 to 5), the high warnings two (6 and 7), the low warnings four (8 to 11).
TEST(ParseStatus, Version161SecondPassReadsItsOwnBytes)
{
    _ZRKStatus s = zeroRecord();
    parse(lineOf(0xA1, positions(70)), s);
    EXPECT_EQ(s.printStatusBit, 0x030405u);
    EXPECT_EQ(s.consumptionWarningStatus3.hi, 0x0607u);
    EXPECT_EQ(s.consumptionWarningStatus3.lo, 0x08090A0Bu);
    EXPECT_EQ(s.statusRemainingTime, 18);
    EXPECT_EQ(s.lifeOfExposureUnit, 18);  // the first pass, same byte
    EXPECT_EQ(s.lifeOfExposureKUnit, 19);
    EXPECT_EQ(s.lifeOfSecondTranscriptUnit, 54);
    EXPECT_EQ(s.middleTranscriptBelt, 54);
    EXPECT_EQ(s.lifeOfDevelopKUnit, 63);
    EXPECT_EQ(s.lifeOfDevelopYUnit, 66);
    EXPECT_EQ(s.paperDirectionMode, 68);
    EXPECT_EQ(s.paperDirectionKind, 69);
}

// Version 177 (0xB1) agrees with 161 at byte 54 and then parts from it: byte 63 is
// lifeOfDevelopKUnit in 161 but restOfCassette5 here. The preset 99 shows that the develop unit is
// not written at all.
TEST(ParseStatus, Version177ReadsTheFifthCassetteInsteadOfDevelopUnits)
{
    _ZRKStatus s = zeroRecord();
    s.lifeOfDevelopKUnit = 99;
    parse(lineOf(0xB1, positions(70)), s);
    EXPECT_EQ(s.lifeOfSecondTranscriptUnit, 54);
    EXPECT_EQ(s.restRollOfCassette5, 62);
    EXPECT_EQ(s.restOfCassette5, 63);
    EXPECT_EQ(s.amountOfCassette5, 64);
    EXPECT_EQ(s.typeOfCassette5, 66);
    EXPECT_EQ(s.lifeOfDevelopKUnit, 99);
}

// The data stops with the three status-bit bytes 0x11, 0x22 and 0x33. As in version 145, bits that
// end exactly with the line read as 0. The two presets of 5 show that fields of the second pass
// are zeroed and not left alone.
TEST(ParseStatus, Version161LineEndingAfterStatusBitsGivesZeroForTheSecondPass)
{
    _ZRKStatus s = zeroRecord();
    s.statusRemainingTime = 5;
    s.lifeOfDevelopKUnit = 5;
    parse(lineOf(0xA1, {0x01, 0x00, 0x05, 0x11, 0x22, 0x33}), s);
    EXPECT_EQ(s.printStatusBit, 0u);
    EXPECT_EQ(s.statusRemainingTime, 0);
    EXPECT_EQ(s.lifeOfDevelopKUnit, 0);
}

// Version 193 (0xC1) has a wider start than 161: four bytes of status bits (3 to 6) and four of
// high warnings (7 to 10). The low warnings therefore begin at byte 11 instead of 8, and
// restOfToner falls on byte 15.
TEST(ParseStatus, Version193)
{
    std::vector<unsigned char> data = positions(80);
    data[2] = 0xFE;   // printStatus
    data[31] = 0xFF;  // amountOfCassette1
    _ZRKStatus s = zeroRecord();
    parse(lineOf(0xC1, data), s);
    // printStatus is signed here, so 0xFE becomes -2.
    EXPECT_EQ(s.printStatus, -2);
    EXPECT_EQ(s.printStatusBit, 0x03040506u);
    EXPECT_EQ(s.consumptionWarningStatus3.hi, 0x0708090Au);
    EXPECT_EQ(s.consumptionWarningStatus3.lo, 0x0B0C0D0Eu);
    EXPECT_EQ(s.restOfToner, 15);
    EXPECT_EQ(s.statusRemainingTime, 21);
    EXPECT_EQ(s.lifeOfExposureUnit, 22);
    EXPECT_EQ(s.restOfTray, 26);
    EXPECT_EQ(s.amountOfCassette1, -1);
    EXPECT_EQ(s.typeOfCassette5, 49);
    // Four bytes, highest first: positions 50 to 53 are 0x32 to 0x35.
    EXPECT_EQ(s.numberOfCompletedPaper, 0x32333435);
    EXPECT_EQ(s.maintenance5, 74);
    EXPECT_EQ(s.paperDirectionMode, 75);
    EXPECT_EQ(s.paperDirectionKind, 76);
}

// Version 113 (0x71) packs two values into byte 10. The high half is the waste toner, where F
// means unknown (-1); the low half counts the oil roll in tens, so 3 gives 30. For cassette
// amounts 0xFF gives -1, while 0xFE is the plain number 254.
TEST(ParseStatus, Version113AmountsAndTenths)
{
    std::vector<unsigned char> data(47, 0);
    data[6] = 0x11;   // restOfToner
    data[10] = 0xF3;  // waste toner unknown, oil roll 30
    data[21] = 0xFF;  // amountOfCassette1
    data[25] = 0xFE;  // amountOfCassette2
    _ZRKStatus s = zeroRecord();
    parse(lineOf(0x71, data), s);
    EXPECT_EQ(s.restOfToner, 17);
    EXPECT_EQ(s.amountOfWasteToner, -1);
    EXPECT_EQ(s.restOfOilRoll, 30);
    EXPECT_EQ(s.amountOfCassette1, -1);
    EXPECT_EQ(s.amountOfCassette2, 254);
}

// The same line decodes differently depending on what the record held before. With
// consumptionWarningStatus2 at 0, byte 46 = 0x25 splits into two halves counted in tens: 20 for
// cassette 2 and 50 for cassette 3. With 1 there, the whole byte replaces the flag and the roll is
// not filled. Clearing a record between calls therefore changes the result.
TEST(ParseStatus, Version113LastByteDependsOnTheWarningFlagAlreadyHeld)
{
    std::vector<unsigned char> data(47, 0);
    data[46] = 0x25;
    _ZRKStatus first = zeroRecord();
    parse(lineOf(0x71, data), first);
    EXPECT_EQ(first.restRollOfCassette2, 20);
    EXPECT_EQ(first.restRollOfCassette3, 50);
    EXPECT_EQ(first.consumptionWarningStatus2, 0);

    _ZRKStatus second = zeroRecord();
    second.consumptionWarningStatus2 = 1;
    parse(lineOf(0x71, data), second);
    EXPECT_EQ(second.consumptionWarningStatus2, 0x25);
    EXPECT_EQ(second.restRollOfCassette2, 0);
}

// Versions 97 to 103 carry more of option flags B the newer they are.
TEST(ParseStatus, OptionFlagsBByVersion)
{
    struct Case {
        unsigned version;
        int network, usbHost, ramDisk, warning;
    };
    // Version 98 takes nothing from the two bytes, 99 adds the print mode, 100 the network flag,
    // 101 the USB host, 102 the RAM disk and 103 the warning byte at position 46.
    for (const Case& c : {Case{98, 9, 9, 9, 9}, Case{99, 9, 9, 9, 9}, Case{100, 1, 9, 9, 9}, Case{101, 1, 1, 9, 9},
                          Case{102, 1, 1, 1, 9}, Case{103, 1, 1, 1, 0x44}}) {
        std::vector<unsigned char> data(47, 0);
        data[45] = 0xFB;  // every flag of B, print mode 3
        data[46] = 0x44;
        _ZRKStatus s = zeroRecord();
        // 9 is neither a flag value nor print mode 3 nor 0x44, so a field still at 9 has not been
        // written.
        s.hasNetworkUnit = s.hasUSBHost = s.hasRAMDisk = 9;
        s.consumptionWarningStatus2 = 9;
        s.optionPrintMode = 9;
        parse(lineOf(c.version, data), s);
        SCOPED_TRACE(c.version);
        EXPECT_EQ(s.optionPrintMode, c.version >= 99 ? 3 : 9);
        EXPECT_EQ(s.hasNetworkUnit, c.network);
        EXPECT_EQ(s.hasUSBHost, c.usbHost);
        EXPECT_EQ(s.hasRAMDisk, c.ramDisk);
        EXPECT_EQ(s.consumptionWarningStatus2, c.warning);
    }
}

// The three versions share the tail but use its slots differently. The byte before 0x1B is
// typeOfCassette3 in version 49 (0x1A), hasHDDUnit in version 34 (7) and memorySize in version 1
// (0x40).
TEST(ParseStatus, OlderLayoutsAndTheCommonTail)
{
    // Version 49: memory, toners, cassette 4 (wide amount), five states,
    // counters, then the tail with its version-49 slots.
    const std::string v49 = std::string("@ST:") +
                            "3101"
                            "0FA0" +
                            "0100"
                            "0102030405"
                            "0A"
                            "0123"
                            "0B"
                            "0C0D0E0F10"
                            "00000064"
                            "00000032" +
                            "1112131415"
                            "0001"
                            "0002"
                            "0003"
                            "161718"
                            "19"
                            "2122"
                            "0F"
                            "1A"
                            "1B"
                            "0004"
                            "1C";
    _ZRKStatus s = zeroRecord();
    parse(v49, s);
    EXPECT_EQ(s.version, 49);
    EXPECT_EQ(s.statusCode, 4000);
    EXPECT_EQ(s.amountOfCassette4, 0x123);
    EXPECT_EQ(s.rateOfColorPrint, 0x10);
    EXPECT_EQ(s.numberOfColorCompletedPaper, 0x32);
    // The third four-digit item of the tail, 0003.
    EXPECT_EQ(s.amountOfCassette2, 3);
    EXPECT_EQ(s.typeOfCassette4, 0x19);
    EXPECT_EQ(s.fontCardIDA, 0x21);
    // One byte, 0x0F, sets these four flags; version 34 takes hasBothSide from a whole byte of its
    // own.
    EXPECT_EQ((std::vector<int>{s.slot1Attached, s.slot2Attached, s.hasBothSide, s.hasHDDUnit}),
              (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(s.typeOfCassette3, 0x1A);
    EXPECT_EQ(s.amountOfCassette3, 4);
    EXPECT_EQ(s.sizeCodeOfCassette3, 0x1C);

    // Version 34: the stacker fields, then the tail with hasHDDUnit as a byte.
    const std::string v34 = std::string("@ST:") +
                            "2201"
                            "03E8" +
                            "0200"
                            "0102030405"
                            "06"
                            "0007"
                            "08"
                            "09"
                            "000A"
                            "0B"
                            "0C"
                            "00000100"
                            "01"
                            "02"
                            "03"
                            "04" +
                            "1112131415"
                            "0001"
                            "0002"
                            "0003"
                            "161718"
                            "05"
                            "2122"
                            "01"
                            "07"
                            "1B"
                            "0004"
                            "1C";
    // Starts from zero again, so values left by the version-49 line cannot pass for items this
    // layout failed to read.
    s = zeroRecord();
    parse(v34, s);
    EXPECT_EQ(s.typeOfCassette5, 0x0C);
    EXPECT_EQ(s.numberOfCompletedPaper, 0x100);
    // finisherMode and printStatus are the last two bytes before the tail, 03 and 04.
    EXPECT_EQ(s.finisherMode, 3);
    EXPECT_EQ(s.printStatus, 4);
    EXPECT_EQ(s.hasBothSide, 5);  // the byte as it stands
    EXPECT_EQ(s.hasHDDUnit, 7);

    // Version 1, the general layout: a job name, the tail, no third cassette.
    const std::string v1 = std::string("@ST:") +
                           "0101"
                           "0000" +
                           "4A4F42" + std::string(34, '0') +
                           "0000002A"
                           "1112131415"
                           "0001"
                           "0002"
                           "0003"
                           "161718"
                           "01"
                           "2122"
                           "00"
                           "40"
                           "1B";
    s = zeroRecord();
    // The text ends at 0x1B, where the other two versions go on with the third cassette; 77 has to
    // survive.
    s.amountOfCassette3 = 77;
    parse(v1, s);
    // The name field is 40 digits, or 20 bytes: 4A4F42 and 17 zero bytes, the first of which ends
    // the string.
    EXPECT_STREQ(s.jobName, "JOB");
    EXPECT_EQ(s.numberOfCompletedPaper, 42);
    EXPECT_EQ(s.memorySize, 0x40);
    EXPECT_EQ(s.amountOfCassette3, 77);
}

// The text stops right behind the header, yet the fields of the version-17 layout become 0 and do
// not keep their old values. The character before "ST:" need not be '@'.
TEST(ParseStatus, ShortLineAfterMarkerFillsTheLayoutWithZero)
{
    _ZRKStatus s = zeroRecord();
    s.memorySize = 5;
    s.numberOfCompletedPaper = 9;
    s.restOfCassette3 = 9;
    s.jobName[0] = 'x';  // not in the version-17 layout
    parse("xST:11010BB8", s);
    EXPECT_EQ(s.version, 0x11);
    EXPECT_EQ(s.printerID, 1);
    EXPECT_EQ(s.statusCode, 3000);
    EXPECT_EQ(s.memorySize, 0);
    EXPECT_EQ(s.numberOfCompletedPaper, 0);
    EXPECT_EQ(s.restOfCassette3, 0);
    EXPECT_EQ(s.jobName[0], 'x');
}

TEST(ParseStatus, MarkerSearch)
{
    struct Case {
        const char* name;
        std::string text;
        int version;  // -1: the record keeps its version
    };
    // The NUL case gives its length, 15, because a plain literal would end after "ab"; neither the
    // "ST:" nor the '=' behind the NUL may be found.
    const Case cases[] = {
        {"ST: at the first character is not found", "ST:2101", -1},
        {"a NUL before any marker", std::string("ab\0ST:2101=2101", 15), -1},
        {"a line feed before any marker", "ab\nST:2101", -1},
        {"a CR is passed over", "ab\rST:2101", 0x21},
        {"no ST: falls back to '='", "@ZRK STATUS CODE=2201", 0x22},
        {"ST: wins over an earlier '='", "a=ST:3101", 0x31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ZRKStatus s = zeroRecord();
        s.version = -1;
        parse(c.text, s);
        EXPECT_EQ(s.version, c.version);
        // orgData takes the text even when no marker is found. c_str() cuts the expected text at
        // the embedded NUL just as orgText does.
        EXPECT_EQ(std::string(orgText(s)), std::string(c.text.c_str()));
    }
}

TEST(ParseStatus, ReadsOnlyTheGivenLength)
{
    // The caller's buffer still holds an older, longer line behind the count.
    const std::string buffer = "@ST:91010000"
                               "0200"
                               "0A"
                               "80000001";
    _ZRKStatus s = zeroRecord();
    // 16 characters cover the marker, the header and "0200". The "0A" right behind them would make
    // printStatus 10 if it were read.
    parseStatus(buffer.data(), 16, &s);
    EXPECT_EQ(s.version, 0x91);
    EXPECT_EQ(s.memorySize, 0x0200);
    EXPECT_EQ(s.printStatus, 0);
    EXPECT_EQ(orgText(s), buffer.substr(0, 16));
}

TEST(ParseStatus, OrgDataHoldsAtMost263Characters)
{
    // 402 characters with neither "ST:" nor '=', so the copy into orgData is what gets tested.
    const std::string text = "ST" + std::string(400, 'a');
    _ZRKStatus s = zeroRecord();
    // With 'z' everywhere, a missing terminator shows: orgText would run on past the 263
    // characters.
    std::memset(s.orgData, 'z', sizeof s.orgData);
    parse(text, s);
    EXPECT_EQ(orgText(s), text.substr(0, 263));
}

// The data begins at character 17. The host name stands at 57 as 64 raw characters, not as hex
// pairs, so the fields behind it start at character 121.
TEST(ParseStatusHB, CapturedLine)
{
    // The offsets used below rest on this length. It also keeps the copied text and its terminator
    // clear of orgData[253], where the I/O type goes.
    ASSERT_EQ(kHostBasedLine.size(), 245u);
    _ZRKStatus s = zeroRecord();
    parseHB(kHostBasedLine, s, 1);
    EXPECT_EQ(orgText(s), kHostBasedLine);
    EXPECT_EQ(s.orgData[253], 1);
    EXPECT_EQ(s.version, 2);
    EXPECT_EQ(s.printerID, 0x5A);
    EXPECT_EQ(s.statusCode, 3000);
    EXPECT_EQ(s.printStatus, 0x7F34);
    EXPECT_EQ(s.protcolErrorCode, -2);
    EXPECT_EQ(s.currentBuffSize, 0x10000);
    EXPECT_EQ(s.printingStaus, 0x03000101);
    EXPECT_EQ((std::vector<int>{s.printComplete, s.jobRunning, s.resetableError, s.operatorCall, s.sleepMode}),
              (std::vector<int>{1, 1, 1, 1, 0}));
    EXPECT_EQ(s.numberOfCompletedPaper, -2);
    EXPECT_EQ(s.printDocID, 0x1234);
    // 0x8000 read as a signed 16-bit value.
    EXPECT_EQ(s.printedPaperNum, -32768);
    EXPECT_EQ(std::string(s.jobHostName), kHostBasedLine.substr(57, 64));
    EXPECT_EQ(s.countOfPrint, 100000);
    EXPECT_EQ(s.numberOfColorCompletedPaper, 50000);
    EXPECT_EQ(s.consumptionWarningStatus, 0x41);
    EXPECT_EQ(s.restOfYToner, 10);
    EXPECT_EQ(s.restOfOilRoll, 70);
    EXPECT_EQ(s.sizeCodeOfCassette3, 4);
    EXPECT_EQ(s.restOfCassette3, 8);
    EXPECT_EQ(s.timeOfSleep, 15);
    EXPECT_EQ(s.tonerCapacity, 0xC8);
    EXPECT_EQ(s.versionOfROM, 0x01020304);
    EXPECT_EQ(s.cmTableDataVersion, 0x206);
    EXPECT_EQ(s.memorySize, 256);
    EXPECT_EQ(s.sizeOfInitBuff, 0x200000);
    EXPECT_EQ(s.printersInformation, 1);
    EXPECT_EQ(s.maxResolution, 2);
    EXPECT_EQ(s.amountOfTray, -6);
    EXPECT_EQ(s.sizeOfBandHead, -128);
    EXPECT_EQ(s.amountOfFasedownTray, -56);
    EXPECT_EQ(s.optionConstitutionInf, 0x55);
    EXPECT_EQ((std::vector<int>{s.hasBothSide, s.slot1Attached, s.hasHDDUnit, s.hasROMDIMMA, s.hasROMDIMMB,
                                s.hasFaceUpTray, s.hasEnvelopeFeeder}),
              (std::vector<int>{1, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(s.sizeCodeOfMaxPaper, 0x0D);
    EXPECT_EQ(s.modeOfInter, 3);
}

TEST(ParseStatusHB, MarkerByIOType)
{
    // I/O type 3 wants "ST:" and has no second try with '='.
    _ZRKStatus s = zeroRecord();
    s.version = 9;
    // With no marker found the decoded fields stay as they were, but orgData and the I/O type are
    // written all the same.
    parseHB(kHostBasedLine, s, 3);
    EXPECT_EQ(s.version, 9);
    EXPECT_EQ(s.orgData[253], 3);
    EXPECT_EQ(orgText(s), kHostBasedLine);

    // Dropping 17 characters removes the old prefix and its marker, so the same data now follows
    // "@ST:".
    parseHB("@ST:" + kHostBasedLine.substr(17), s, 3);
    EXPECT_EQ(s.statusCode, 3000);
    EXPECT_EQ(s.modeOfInter, 3);
}

// The line feed comes after 70 characters, 13 into the host name (70 - 57). It ends the line
// although the count covers the rest, so the name is cut and terminated there and the presets of 5
// behind it become 0.
TEST(ParseStatusHB, LineCutInsideTheHostNameGivesZeroBehindIt)
{
    _ZRKStatus s = zeroRecord();
    s.countOfPrint = 5;
    s.modeOfInter = 5;
    parseHB(kHostBasedLine.substr(0, 70) + "\n" + kHostBasedLine.substr(70), s, 4);
    EXPECT_EQ(std::string(s.jobHostName), "printhost.exa");
    EXPECT_EQ(s.countOfPrint, 0);
    EXPECT_EQ(s.modeOfInter, 0);
}

}  // namespace
