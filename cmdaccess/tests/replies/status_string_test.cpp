// The host-based status line written from a record, byte for byte, and read
// back by the host-based line parser.

#include "cmdaccess/status_string.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "cmdaccess/status_text_parse.h"
#include "reply_fixtures.h"

namespace {

using replies_test::kHostBasedLine;
using replies_test::zeroRecord;

// Writes the line into a larger buffer filled with 'z', which shows both a missing terminator and
// a write behind it. The result ends at the first zero byte, so a stray one inside the line makes
// the string too short and the comparison fails.
std::string lineOf(const _ZRKStatus& s, int colour)
{
    char out[300];
    std::memset(out, 'z', sizeof out);
    makeZRKStatusString(&s, out, colour);
    EXPECT_EQ(out[245], '\0');
    EXPECT_EQ(out[246], 'z');  // nothing written past the terminator
    return out;
}

// The record behind the captured host-based line.
_ZRKStatus capturedRecord()
{
    _ZRKStatus s = zeroRecord();
    s.version = 2;
    s.printerID = 0x5A;
    // 3000 is written as 0BB8, with the high digits first like the other numbers.
    s.statusCode = 3000;
    // The two bytes go to different places: 34 right after the status code, 7F behind the paper
    // size codes.
    s.printStatus = 0x7F34;
    // Negative values appear in two's complement cut to the width of the slot: -2 is FE in two
    // digits, and FFFE for numberOfPrinted in four.
    s.protcolErrorCode = -2;
    s.currentBuffSize = 0x10000;
    s.printingStaus = 0x03000101;
    s.numberOfPrinted = -2;
    s.printDocID = 0x1234;
    s.printedPaperNum = -32768;
    std::strcpy(s.jobHostName, "printhost.example");
    // 100000 is 0186A0 and 50000 is 00C350; both slots are six digits wide.
    s.countOfPrint = 100000;
    s.numberOfColorCompletedPaper = 50000;
    s.consumptionWarningStatus = 0x41;
    // The line holds the toners in the order Y, M, C, K, and restOfToner is the last of them: 0A
    // 14 1E 28.
    s.restOfYToner = 10, s.restOfMToner = 20, s.restOfCToner = 30, s.restOfToner = 40;
    s.lifeOfExposureUnit = 50, s.amountOfWasteToner = 60, s.restOfOilRoll = 70;
    s.sizeCodeOfTray = 1, s.sizeCodeOfCassette1 = 2, s.sizeCodeOfCassette2 = 3, s.sizeCodeOfCassette3 = 4;
    s.restOfTray = 5, s.restOfCassette1 = 6, s.restOfCassette2 = 7, s.restOfCassette3 = 8;
    s.timeOfSleep = 15, s.priorityMP = 1, s.setTonerOutStop = 0, s.tonerCapacity = 0xC8;
    s.versionOfROM = 0x01020304, s.colorManagerVersion = 0x105, s.cmTableDataVersion = 0x206;
    s.memorySize = 0x100, s.sizeOfInitBuff = 0x200000, s.maxResolution = 2;
    s.amountOfTray = -6, s.amountOfCassette1 = -5, s.amountOfCassette2 = -4, s.amountOfCassette3 = -3;
    // -128, 100 and -56 become 80, 64 and C8.
    s.sizeOfBandHead = -128, s.amountOfFaseupTray = 100, s.amountOfFasedownTray = -56;
    s.optionConstitutionInf = 0x55, s.sizeCodeOfMaxPaper = 0x0D, s.modeOfInter = 3;
    return s;
}

TEST(StatusString, CapturedLineByteForByte)
{
    EXPECT_EQ(lineOf(capturedRecord(), 1), kHostBasedLine);
}

TEST(StatusString, EmptyRecord)
{
    // 17 characters of prefix and 228 of data make 245. The 64 characters of the host name are
    // zeros as well, so an empty name is filled with '0', not with the spaces that follow a short
    // name.
    std::string expected = "@ZRK STATUS CODE=" + std::string(228, '0');
    // This slot and the one at 171 are fixed to FF and do not come from the record.
    expected.replace(151, 2, "FF");
    expected.replace(171, 2, "FF");
    EXPECT_EQ(lineOf(zeroRecord(), 0), expected);
}

TEST(StatusString, SlotsThatSplitOrCutTheirValue)
{
    _ZRKStatus s = zeroRecord();
    // Split over two slots: the low byte 34 stands at offset 25, the high byte 12 at 161.
    s.printStatus = 0x1234;
    // Eight digits for a slot of six: the top byte 12 is dropped and 345678 remains.
    s.countOfPrint = 0x12345678;
    s.statusCode = -1;
    // 256 is 0x100, whose low byte is 00, while 0x101 further down gives 01.
    const std::string line = lineOf(s, 256);  // only the low byte of the flag counts
    EXPECT_EQ(line.substr(25, 2), "34");
    EXPECT_EQ(line.substr(161, 2), "12");
    EXPECT_EQ(line.substr(121, 6), "345678");
    EXPECT_EQ(line.substr(21, 4), "FFFF");
    EXPECT_EQ(line.substr(219, 2), "00");
    EXPECT_EQ(lineOf(s, 0x101).substr(219, 2), "01");
}

TEST(StatusString, ShortHostNameIsPaddedSoTheLineGoesOn)
{
    _ZRKStatus s = zeroRecord();
    // Six characters with a tab, which comes out as a space; 58 more spaces fill the slot up to
    // 64.
    std::strcpy(s.jobHostName, "pc\tone");
    s.jobHostName[10] = 'x';  // behind the terminator: not part of the name
    // modeOfInter is the last slot of the line. It comes out right only if the short name has
    // neither ended the line early nor moved the slots behind it.
    s.modeOfInter = 0x2B;
    const std::string line = lineOf(s, 0);
    EXPECT_EQ(line.size(), 245u);
    EXPECT_EQ(line.substr(57, 64), "pc one" + std::string(58, ' '));
    EXPECT_EQ(line.substr(243), "2B");

    // Reading the last slot back shows that the parser, too, gets past the padded name.
    _ZRKStatus back = zeroRecord();
    parseStatusHB(line.data(), static_cast<int32_t>(line.size()), &back, 1);
    EXPECT_EQ(back.modeOfInter, 0x2B);
}

// The output buffer lies inside the record being read, so writing the line must not disturb any
// field still to be written. orgData has to hold 246 bytes for this, the terminator included.
TEST(StatusString, WritesIntoTheRecordsOwnOrgData)
{
    _ZRKStatus s = capturedRecord();
    makeZRKStatusString(&s, reinterpret_cast<char*>(s.orgData), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.orgData)), kHostBasedLine);
}

TEST(StatusString, DigitWriters)
{
    // The longest result is eight digits and a terminator. The buffer is used again for each call,
    // so every writer has to end its own text.
    char out[10];
    get4DigitHexString(0xBEEF, out);
    EXPECT_STREQ(out, "BEEF");
    // Only the low 24 bits fit into six digits, so the leading 12 is lost.
    get6DigitHexString(0x1234ABCD, out);
    EXPECT_STREQ(out, "34ABCD");
    get8DigitHexString(0x0A0B0C0D, out);
    EXPECT_STREQ(out, "0A0B0C0D");
}

// Random records of values each slot can carry come back unchanged; the
// slot of numberOfPrinted is read back as numberOfCompletedPaper and the
// colour flag as printersInformation.
TEST(StatusString, RecordsSurviveTheRoundTrip)
{
    std::mt19937 random(20240601);
    // Both bounds are included, so the extreme values of each slot can come up.
    const auto pick = [&](int low, int high) {
        return static_cast<int>(std::uniform_int_distribution<int>(low, high)(random));
    };
    for (int round = 0; round < 200; ++round) {
        _ZRKStatus in = zeroRecord();
        // The range follows how the parser reads the slot. Version is signed, so FF comes back as
        // -1, while printerID is unsigned and FF comes back as 255. A value outside its range
        // would not survive the trip.
        in.version = static_cast<int16_t>(pick(-128, 127));
        in.printerID = static_cast<int16_t>(pick(0, 255));
        in.statusCode = static_cast<int16_t>(pick(-32768, 32767));
        in.printStatus = static_cast<int16_t>(pick(-32768, 32767));
        in.protcolErrorCode = static_cast<int16_t>(pick(-128, 127));
        in.currentBuffSize = pick(INT32_MIN, INT32_MAX);
        in.printingStaus = pick(INT32_MIN, INT32_MAX);
        in.numberOfPrinted = static_cast<int16_t>(pick(-32768, 32767));
        in.printDocID = static_cast<uint16_t>(pick(0, 65535));
        in.printedPaperNum = pick(-32768, 32767);
        // Fills all 64 places with printable characters and leaves no terminator among them. Tabs
        // are left out because they would come back as spaces.
        for (int i = 0; i < 64; ++i) {
            in.jobHostName[i] = static_cast<char>(pick(0x20, 0x7E));
        }
        // Six hex digits carry at most FFFFFF; anything larger would lose its top byte.
        in.countOfPrint = pick(0, 0xFFFFFF);
        in.numberOfColorCompletedPaper = pick(0, 0xFFFFFF);
        in.consumptionWarningStatus = static_cast<int16_t>(pick(-32768, 32767));
        // Fields of 16 bits that have just two digits in the line and are read back with their
        // sign, hence the shared range of -128 to 127.
        int16_t* const bytes[] = {
            &in.restOfYToner,         &in.restOfMToner,        &in.restOfCToner,        &in.restOfToner,
            &in.lifeOfExposureUnit,   &in.amountOfWasteToner,  &in.restOfOilRoll,       &in.sizeCodeOfTray,
            &in.sizeCodeOfCassette1,  &in.sizeCodeOfCassette2, &in.sizeCodeOfCassette3, &in.restOfTray,
            &in.restOfCassette1,      &in.restOfCassette2,     &in.restOfCassette3,     &in.timeOfSleep,
            &in.priorityMP,           &in.setTonerOutStop,     &in.amountOfTray,        &in.amountOfCassette1,
            &in.amountOfCassette2,    &in.amountOfCassette3,   &in.sizeOfBandHead,      &in.amountOfFaseupTray,
            &in.amountOfFasedownTray, &in.modeOfInter};
        for (int16_t* field : bytes) {
            *field = static_cast<int16_t>(pick(-128, 127));
        }
        // Also two digits, but read back without a sign, so C8 stays 200.
        in.tonerCapacity = static_cast<uint8_t>(pick(0, 255));
        in.versionOfROM = pick(INT32_MIN, INT32_MAX);
        in.colorManagerVersion = pick(INT32_MIN, INT32_MAX);
        in.cmTableDataVersion = pick(INT32_MIN, INT32_MAX);
        in.memorySize = static_cast<int16_t>(pick(-32768, 32767));
        in.sizeOfInitBuff = pick(INT32_MIN, INT32_MAX);
        in.maxResolution = static_cast<int8_t>(pick(-128, 127));
        in.optionConstitutionInf = static_cast<int16_t>(pick(-32768, 32767));
        in.sizeCodeOfMaxPaper = static_cast<int8_t>(pick(-128, 127));
        const int colour = pick(0, 1);

        // Exactly the 245 characters and the terminator.
        char line[246];
        makeZRKStatusString(&in, line, colour);
        _ZRKStatus out = zeroRecord();
        // The length includes the terminator here, while the test of the short name passes 245
        // without it; the parser has to take both.
        parseStatusHB(line, sizeof line, &out, 1);

        SCOPED_TRACE(line);
        EXPECT_EQ(out.numberOfCompletedPaper, in.numberOfPrinted);
        EXPECT_EQ(out.printersInformation, colour);
        // The input name fills its 64 places, so its length is given outright instead of looking
        // for a terminator. A space at the end must survive as well.
        EXPECT_EQ(std::string(out.jobHostName), std::string(in.jobHostName, 64));
        // Bits are counted from the lowest one: an option word of 0x41 would set both bit 0,
        // two-sided printing, and bit 6, the envelope feeder.
        const auto optionBit = [&](int number) { return (in.optionConstitutionInf >> number) & 1; };
        EXPECT_EQ(out.hasBothSide, optionBit(0));
        EXPECT_EQ(out.hasEnvelopeFeeder, optionBit(6));
        // Bit 8 of the working status word, so 0x03000101 from the captured line means a running
        // job.
        EXPECT_EQ(out.jobRunning, (in.printingStaus >> 8) & 1);
// Adds the field's name to the message, so that a failure says at once which slot went wrong.
#define SAME(field) EXPECT_EQ(out.field, in.field) << #field
        SAME(version);
        SAME(printerID);
        SAME(statusCode);
        SAME(printStatus);
        SAME(protcolErrorCode);
        SAME(currentBuffSize);
        SAME(printingStaus);
        SAME(printDocID);
        SAME(printedPaperNum);
        SAME(countOfPrint);
        SAME(numberOfColorCompletedPaper);
        SAME(consumptionWarningStatus);
        SAME(restOfYToner);
        SAME(restOfMToner);
        SAME(restOfCToner);
        SAME(restOfToner);
        SAME(lifeOfExposureUnit);
        SAME(amountOfWasteToner);
        SAME(restOfOilRoll);
        SAME(sizeCodeOfTray);
        SAME(sizeCodeOfCassette1);
        SAME(sizeCodeOfCassette2);
        SAME(sizeCodeOfCassette3);
        SAME(restOfTray);
        SAME(restOfCassette1);
        SAME(restOfCassette2);
        SAME(restOfCassette3);
        SAME(timeOfSleep);
        SAME(priorityMP);
        SAME(setTonerOutStop);
        SAME(tonerCapacity);
        SAME(versionOfROM);
        SAME(colorManagerVersion);
        SAME(cmTableDataVersion);
        SAME(memorySize);
        SAME(sizeOfInitBuff);
        SAME(maxResolution);
        SAME(amountOfTray);
        SAME(amountOfCassette1);
        SAME(amountOfCassette2);
        SAME(amountOfCassette3);
        SAME(sizeOfBandHead);
        SAME(amountOfFaseupTray);
        SAME(amountOfFasedownTray);
        SAME(optionConstitutionInf);
        SAME(sizeCodeOfMaxPaper);
        SAME(modeOfInter);
#undef SAME
        // The checks above do not stop at a mismatch, so every wrong field of this record is
        // listed before the loop ends.
        if (HasFailure()) {
            break;
        }
    }
}

}  // namespace
