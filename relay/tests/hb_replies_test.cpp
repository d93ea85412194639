// The host-based replies: decoded against the printer simulator's encoder,
// the status codes, the status text read back by the command-access parser,
// and a fixed-seed fuzz of every decoder.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdaccess/spool_files.h"
#include "cmdaccess/status_text_parse.h"
#include "hb_protocol.h"
#include "hb_replies.h"
#include "relay_state.h"
#include "test_support/fuzz_run.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"

namespace {

using namespace ferlay;
using test_support::PrinterKind;
using test_support::PrinterState;

// Checks how binary printer replies are decoded and how the status text is built from them.
// Replies come from the printer simulator's encoder, go through AnalizeResponse and land in the
// one protocol() object, whose fields the tests compare with what the simulator was given. Pushed
// status texts reach recordTexts, the callback handed to resetProtocol, which gathers them here.
// Both protocol() and this vector outlive a test, so the fixture resets them first, and a test
// that changes the generation calls resetProtocol again before it feeds replies. The fuzz test at
// the end has no fixture and does this setup itself.
std::vector<std::string> gTexts;

// Stands in for the device writer. It keeps a copy of each status text and answers 0 in every
// mode, so the decoders see success without a device. The text is cut by the length passed in, not
// by a terminator, so the size checks see exactly the count that was sent.
int16_t recordTexts(char* data, long* length, int32_t mode)
{
    if (mode == kPMStoreStatusText && data != nullptr && length != nullptr) {
        gTexts.emplace_back(data, static_cast<size_t>(*length));
    }
    return 0;
}

class HBReplies : public ::testing::Test {
protected:
    // Generation 02 is the starting point; tests of the older ones call resetProtocol again with
    // their own type. The queue name is part of the protocol state, so it is set after the reset,
    // and the spool file test builds its paths from it.
    void SetUp() override
    {
        gTexts.clear();
        resetProtocol(kHostBased02, 1, recordTexts);
        protocol().queue = "hb_replies";
    }

    test_support::TempRoot root_;
};

std::vector<unsigned char> reply(const PrinterState& printer, unsigned char code)
{
    return test_support::binaryReply(printer, code);
}

// Hands over the reply's first byte as its code. The vector must not be empty, because bytes[0] is
// read; the fuzz test calls AnalizeResponse itself for that case.
void analyze(const std::vector<unsigned char>& bytes)
{
    AnalizeResponse(bytes.data(), bytes.size(), bytes[0]);
}

TEST_F(HBReplies, GenerationTwoRepliesDecodeEveryFieldTheSimulatorEncodes)
{
    // The same seed yields the same sequence on every platform, so a failing round named by the
    // trace can be repeated. All fields draw from this one generator: a draw added in the middle
    // changes the values after it.
    std::mt19937 random(37);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        resetProtocol(kHostBased02, 1, recordTexts);
        PrinterState printer;
        printer.kind = PrinterKind::HostBased02;
        _ZRKStatus& s = printer.status;
        // Gives 0 to 255 in an int16_t, so 0x80 and above stay positive. The masks 0x7FFF and
        // 0x7FFFFFFF below likewise keep signed fields of 16 and 32 bits from going negative.
        const auto byte = [&] { return static_cast<int16_t>(random() & 0xFF); };
        s.protcolErrorCode = static_cast<int16_t>(random() & 0x7F);
        s.currentBuffSize = static_cast<int32_t>(random() & 0x7FFFFFFF);
        s.jobRunning = random() & 1, s.otherIfRunning = random() & 1, s.reSendRequest = random() & 1;
        s.warmingUp = random() & 1, s.controlerService = random() & 1;
        s.numberOfPrinted = static_cast<int16_t>(random() & 0x7FFF);
        s.printDocID = static_cast<uint16_t>(random());
        s.version = byte(), s.printerID = static_cast<int16_t>(random() & 0x7F);
        s.statusCode = static_cast<int16_t>(random() & 0x7FFF);
        s.printStatus = static_cast<int16_t>(random() & 0x7FFF);
        s.printedPaperNum = static_cast<int32_t>(random() & 0xFFFF);
        // All 64 bytes are one lower-case letter with no terminator, so the comparison below takes
        // 64 characters by count instead of reading a C string.
        std::memset(s.jobHostName, 'a' + static_cast<int>(random() % 26), 64);
        s.countOfPrint = static_cast<int32_t>(random() & 0x7FFFFFFF);
        s.consumptionWarningStatus = static_cast<int16_t>(random() & 0x7FFF);
        s.restOfYToner = byte(), s.restOfToner = byte(), s.restOfOilRoll = byte();
        s.sizeCodeOfCassette3 = byte(), s.restOfCassette2 = byte(), s.tonerCapacity = static_cast<uint8_t>(byte());
        s.memorySize = static_cast<int16_t>(random() & 0x7FFF);
        s.sizeOfInitBuff = static_cast<int32_t>(random() & 0x7FFFFFFF);
        s.sizeOfBandHead = static_cast<int16_t>(1 + random() % 256);
        // Cassette 2 gets an amount from 1 to 200 and cassette 3 gets 0, so numberOfSources can be
        // expected as a fixed 2 whatever the generator yields.
        s.amountOfCassette2 = static_cast<int16_t>(1 + random() % 200);
        s.amountOfCassette3 = 0;
        s.colorManagerVersion = static_cast<int32_t>(random() & 0x7FFFFFFF);
        s.jamErrorCount = static_cast<uint16_t>(random());
        std::memcpy(s.printerName, "Model 37", 9);

        // Both replies decode into the same status, and the comparison waits for both. The 'P'
        // reply carries the status code, so decoding 'Q' after it must leave the earlier fields
        // standing.
        analyze(reply(printer, 'P'));
        analyze(reply(printer, 'Q'));
        const _ZRKStatus& got = protocol().status;
        EXPECT_EQ(got.protcolErrorCode, s.protcolErrorCode);
        EXPECT_EQ(got.currentBuffSize, s.currentBuffSize);
        EXPECT_EQ(got.jobRunning, s.jobRunning);
        EXPECT_EQ(got.otherIfRunning, s.otherIfRunning);
        EXPECT_EQ(got.reSendRequest, s.reSendRequest);
        EXPECT_EQ(got.warmingUp, s.warmingUp);
        EXPECT_EQ(got.controlerService, s.controlerService);
        EXPECT_EQ(got.numberOfPrinted, s.numberOfPrinted);
        EXPECT_EQ(got.printDocID, s.printDocID);
        EXPECT_EQ(got.version, s.version);
        EXPECT_EQ(got.printerID, s.printerID);
        EXPECT_EQ(got.statusCode, s.statusCode);
        EXPECT_EQ(got.printStatus, s.printStatus);
        EXPECT_EQ(got.printedPaperNum, s.printedPaperNum);
        EXPECT_EQ(std::string(got.jobHostName, 64), std::string(s.jobHostName, 64));
        EXPECT_EQ(got.countOfPrint, s.countOfPrint);
        EXPECT_EQ(got.consumptionWarningStatus, s.consumptionWarningStatus);
        EXPECT_EQ(got.restOfYToner, s.restOfYToner);
        EXPECT_EQ(got.restOfToner, s.restOfToner);
        EXPECT_EQ(got.restOfOilRoll, s.restOfOilRoll);
        EXPECT_EQ(got.sizeCodeOfCassette3, s.sizeCodeOfCassette3);
        EXPECT_EQ(got.restOfCassette2, s.restOfCassette2);
        EXPECT_EQ(got.tonerCapacity, s.tonerCapacity);
        EXPECT_EQ(got.memorySize, s.memorySize);
        EXPECT_EQ(got.sizeOfInitBuff, s.sizeOfInitBuff);
        EXPECT_EQ(got.sizeOfBandHead, s.sizeOfBandHead);
        EXPECT_EQ(got.amountOfCassette2, s.amountOfCassette2);
        EXPECT_EQ(protocol().numberOfSources, 2);
        EXPECT_EQ(got.colorManagerVersion, s.colorManagerVersion);
        EXPECT_EQ(got.jamErrorCount, s.jamErrorCount);
        EXPECT_STREQ(got.printerName, "Model 37");
    }
}

TEST_F(HBReplies, OlderGenerationsDecodeTheirBlocksAndCountPrintedPages)
{
    for (const auto& [type, kind] :
         {std::pair{kHostBased00, PrinterKind::HostBased00}, std::pair{kHostBased01, PrinterKind::HostBased01}}) {
        SCOPED_TRACE(type);
        resetProtocol(type, 0, recordTexts);
        protocol().queue = "hb_replies";
        // The derived status code depends on whether the relay has sent its job start. With a
        // running job and this flag set, generation 01 gives the 1001 expected below; with the
        // flag clear, the table of status codes further down expects 6000.
        protocol().jobStartSent = true;
        PrinterState printer;
        printer.kind = kind;
        _ZRKStatus& s = printer.status;
        s.currentBuffSize = 123456;
        s.printComplete = 1;
        s.jobRunning = 1;
        // Four different bytes make a swapped byte order show: read the other way round, this
        // would come out as 0x04030201.
        s.sizeOfInitBuff = 0x01020304;
        s.sizeOfBandHead = 64;
        s.timeOfSleep = 15;
        s.sizeCodeOfTray = 9;
        s.countOfPrint = 777;
        s.restOfToner = 80;
        // The codes differ by generation, and so does the number of replies sent: 0x05, 0x06 and
        // 0x07 for 00, but only 0x10 and 0x11 for 01. The expected page counts of 3 and 2 follow
        // from that.
        const unsigned char config = type == kHostBased00 ? 0x05 : 0x10;
        const unsigned char setting = type == kHostBased00 ? 0x06 : 0x11;
        analyze(reply(printer, config));
        analyze(reply(printer, setting));
        if (type == kHostBased00) {
            analyze(reply(printer, 0x07));
        }
        const _ZRKStatus& got = protocol().status;
        EXPECT_EQ(got.currentBuffSize, 123456);
        EXPECT_EQ(got.sizeOfInitBuff, 0x01020304);
        EXPECT_EQ(got.sizeOfBandHead, 64);
        EXPECT_EQ(got.timeOfSleep, 15);
        EXPECT_EQ(got.sizeCodeOfTray, 9);
        EXPECT_EQ(got.countOfPrint, 777);
        EXPECT_EQ(got.restOfToner, 80);
        // Each reply with the page-done bit counts one page.
        EXPECT_EQ(got.numberOfPrinted, type == kHostBased00 ? 3 : 2);
        EXPECT_EQ(protocol().lastPrintedPage, got.numberOfPrinted);
        // No status code is set on the simulated printer in this test. The relay works out 1001
        // from the running job and the sent job start, and puts it in both fields.
        EXPECT_EQ(got.statusCode, 1001);
        EXPECT_EQ(got.printStatus, 1001);
    }
}

TEST_F(HBReplies, AShortReplyCountsAsNoReply)
{
    PrinterState printer;
    printer.kind = PrinterKind::HostBased02;
    printer.status.statusCode = 4321;
    std::vector<unsigned char> bytes = reply(printer, 'P');
    // One byte less than the block makes the decoder refuse the reply whole: the status code stays
    // at 0 and no text is pushed.
    bytes.resize(kStatusBlock02 - 1);
    analyze(bytes);
    EXPECT_EQ(protocol().status.statusCode, 0);
    EXPECT_TRUE(gTexts.empty());
    // Growing the vector again fills the lost byte with zero, so the block is complete in length
    // though not in content. That it now decodes shows that the length alone decides.
    bytes.resize(kStatusBlock02);
    analyze(bytes);
    EXPECT_EQ(protocol().status.statusCode, 4321);
}

TEST_F(HBReplies, TwoIdenticalRepliesPushOneText)
{
    PrinterState printer;
    printer.kind = PrinterKind::HostBased02;
    printer.status.statusCode = 1001;
    analyze(reply(printer, 'P'));
    // The repeated reply leaves the status as it was, so no second text follows. Only the change
    // from 1001 to 3000 below brings one.
    analyze(reply(printer, 'P'));
    ASSERT_EQ(gTexts.size(), 1u);
    printer.status.statusCode = 3000;
    analyze(reply(printer, 'P'));
    EXPECT_EQ(gTexts.size(), 2u);
    EXPECT_EQ(gTexts[0].substr(1, 3), "ST:");
    // The length passed to the callback leaves out the terminator, hence one less than the buffer
    // size.
    EXPECT_EQ(gTexts[1].size(), kStatusTextLength - 1);
}

TEST_F(HBReplies, PrintStatusHalvesStandAtTwelveAndAtOneHundredFortyEight)
{
    _ZRKStatus s{};
    // The halves differ so that they can be told apart: the low byte goes out as "34" at offset
    // 12, the high byte as "12" at offset 148. A reader of the text has to join them again as 0x12
    // * 256 + 0x34 = 4660.
    s.printStatus = 0x1234;
    char text[kStatusTextLength];
    MakeStatusString(s, 1, text);
    // The first byte is a binary count, not a character. Offsets 0 to 231 make 232 bytes, the
    // count itself included, and the terminator follows at 232. The cast is needed because 232 in
    // a signed char would read as -24.
    EXPECT_EQ(static_cast<unsigned char>(text[0]), 232);
    EXPECT_EQ(std::string(text + 1, 3), "ST:");
    EXPECT_EQ(std::string(text + 12, 2), "34");
    EXPECT_EQ(std::string(text + 148, 2), "12");
    EXPECT_EQ(std::string(text + 206, 2), "00");
    EXPECT_EQ(text[232], '\0');
    // The second argument shows up inverted at offset 206: 1 gives "00" and 0 gives "01".
    MakeStatusString(s, 0, text);
    EXPECT_EQ(std::string(text + 206, 2), "01");
}

TEST_F(HBReplies, StatusTextReadsBackThroughTheCommandAccessParser)
{
    std::mt19937 random(3);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        _ZRKStatus s{};
        s.version = 0x51;
        s.statusCode = static_cast<int16_t>(random() & 0x7FFF);
        s.currentBuffSize = static_cast<int32_t>(random() & 0x7FFFFFFF);
        s.printingStaus = static_cast<int32_t>(random() & 0x7FFFFFFF);
        s.printDocID = static_cast<uint16_t>(random());
        // Some ranges are narrower than in the decoding test: 15 bits here against 16 there, and
        // 24 bits for countOfPrint against 31. A wider mask is right only if both the text and its
        // parser carry the larger value.
        s.printedPaperNum = static_cast<int32_t>(random() & 0x7FFF);
        std::memset(s.jobHostName, 'h', 64);
        s.countOfPrint = static_cast<int32_t>(random() & 0xFFFFFF);
        s.restOfCToner = static_cast<int16_t>(random() & 0x7F);
        s.sizeCodeOfCassette1 = static_cast<int16_t>(random() & 0x7F);
        s.restOfCassette3 = static_cast<int16_t>(random() & 0x7F);
        s.versionOfROM = static_cast<int32_t>(random() & 0x7FFFFFFF);
        s.sizeOfInitBuff = static_cast<int32_t>(random() & 0x7FFFFFFF);
        s.optionConstitutionInf = static_cast<int16_t>(random() & 0x7FFF);
        s.modeOfInter = static_cast<int16_t>(random() & 0x7F);
        char text[kStatusTextLength];
        MakeStatusString(s, 1, text);
        // Starts from zeros, so a field the parser passed over would stay 0 and differ from nearly
        // every drawn value.
        _ZRKStatus back{};
        parseStatusHB(text, static_cast<int32_t>(kStatusTextLength - 1), &back, 3);
        EXPECT_EQ(back.statusCode, s.statusCode);
        EXPECT_EQ(back.currentBuffSize, s.currentBuffSize);
        EXPECT_EQ(back.printDocID, s.printDocID);
        EXPECT_EQ(back.printedPaperNum, s.printedPaperNum);
        EXPECT_EQ(back.countOfPrint, s.countOfPrint);
        EXPECT_EQ(back.restOfCToner, s.restOfCToner);
        EXPECT_EQ(back.sizeCodeOfCassette1, s.sizeCodeOfCassette1);
        EXPECT_EQ(back.restOfCassette3, s.restOfCassette3);
        EXPECT_EQ(back.versionOfROM, s.versionOfROM);
        EXPECT_EQ(back.sizeOfInitBuff, s.sizeOfInitBuff);
        EXPECT_EQ(back.optionConstitutionInf, s.optionConstitutionInf);
        EXPECT_EQ(back.modeOfInter, s.modeOfInter);
    }
}

TEST_F(HBReplies, APrinterHostNameThatWouldBreakTheTextStandsAsBlanks)
{
    _ZRKStatus s{};
    std::memset(s.jobHostName, 'x', sizeof s.jobHostName);
    // Three bytes that harm a text in different ways: a NUL would end it early, a line feed would
    // break the line, and 0xC3 lies outside ASCII.
    s.jobHostName[3] = '\0';
    s.jobHostName[4] = '\n';
    s.jobHostName[5] = static_cast<char>(0xC3);
    char text[kStatusTextLength];
    MakeStatusString(s, 1, text);
    // The host name starts at offset 44. Its positions 0 to 2 keep their x, 3 to 5 turn into
    // blanks, and 6 and 7 keep theirs. The replacement is one for one, so the fields behind the
    // name do not move.
    EXPECT_EQ(std::string(text + 44, 8), "xxx   xx");
    // Measured from offset 1, behind the count byte. The full length shows that the NUL in the
    // name did not cut the text short.
    EXPECT_EQ(std::strlen(text + 1), kStatusTextLength - 2);
}

TEST_F(HBReplies, GenerationOnePaperSizeFlagsFollowEveryReply)
{
    resetProtocol(kHostBased01, 0, recordTexts);
    PrinterState printer;
    printer.kind = PrinterKind::HostBased01;
    printer.status.fatalpaperSizeError = 1;
    printer.status.copypaperSizeError = 1;
    analyze(reply(printer, 0x12));
    EXPECT_EQ(protocol().status.fatalpaperSizeError, 1);
    EXPECT_EQ(protocol().status.copypaperSizeError, 1);
    // Both flags together lead to 4010. After a reply without them they fall back to 0 and, with
    // no other error set, the code returns to 1000.
    EXPECT_EQ(protocol().status.statusCode, 4010);
    printer.status.fatalpaperSizeError = 0;
    printer.status.copypaperSizeError = 0;
    analyze(reply(printer, 0x12));
    EXPECT_EQ(protocol().status.fatalpaperSizeError, 0);
    EXPECT_EQ(protocol().status.copypaperSizeError, 0);
    EXPECT_EQ(protocol().status.statusCode, 1000);
}

TEST_F(HBReplies, GenerationZeroNeverClearsThePaperSizeFlags)
{
    resetProtocol(kHostBased00, 0, recordTexts);
    protocol().copies = 2;
    PrinterState printer;
    printer.kind = PrinterKind::HostBased00;
    printer.status.fatalpaperSizeError = 1;
    analyze(reply(printer, 0x08));
    printer.status.fatalpaperSizeError = 0;
    analyze(reply(printer, 0x08));
    // The second reply no longer carries the error, yet the flag stays, unlike in generation 01.
    // The copy flag reads 1 too, although the printer was given only the fatal one; the job here
    // has two copies.
    EXPECT_EQ(protocol().status.fatalpaperSizeError, 1);
    EXPECT_EQ(protocol().status.copypaperSizeError, 1);
    EXPECT_EQ(protocol().status.version, 33);
}

TEST_F(HBReplies, StatusCodesFollowTheFirstRuleThatApplies)
{
    struct Row {
        int32_t type;
        // Points to the one status flag that the row raises. With nullptr no flag is raised, which
        // tests the code the rules end on when no error applies.
        uint8_t _ZRKStatus::*flag;
        bool running;
        // Together with running this picks the group of rules. In generation 01 without a flag, a
        // running job with no start sent gives 6000, and a start sent with no running job gives
        // 1000.
        bool startSent;
        int16_t code;
    };
    const Row rows[] = {
        {kHostBased00, &_ZRKStatus::paperEmpty, true, false, 4910},
        {kHostBased00, &_ZRKStatus::tonerNearEndError, true, false, 4900},
        {kHostBased00, &_ZRKStatus::softWareError, false, true, 4000},
        {kHostBased00, &_ZRKStatus::outJumError, false, true, 3030},
        {kHostBased00, &_ZRKStatus::sizeErrorFlag, true, true, 2030},
        {kHostBased00, &_ZRKStatus::sleepMode, false, true, 1010},
        {kHostBased00, nullptr, true, true, 1001},
        {kHostBased01, &_ZRKStatus::engineError, true, false, 6020},
        {kHostBased01, &_ZRKStatus::tonerEmpty, true, false, 3050},
        {kHostBased01, &_ZRKStatus::coverOpen, true, false, 6020},
        {kHostBased01, nullptr, true, false, 6000},
        {kHostBased01, &_ZRKStatus::ramsumError, false, true, 5060},
        {kHostBased01, &_ZRKStatus::inJumError, false, true, 4031},
        {kHostBased01, &_ZRKStatus::underRunError, false, true, 4000},
        {kHostBased01, &_ZRKStatus::noCartridge, false, true, 3530},
        {kHostBased01, &_ZRKStatus::noCassetError, false, true, 3030},
        {kHostBased01, &_ZRKStatus::warmingUp, false, true, 1020},
        {kHostBased01, nullptr, false, true, 1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " " + std::to_string(row.code));
        // Resetting for each row leaves at most one flag raised, so the code cannot come from a
        // leftover of the row before.
        resetProtocol(row.type, 0, recordTexts);
        HBProtocol& p = protocol();
        p.jobStartSent = row.startSent;
        p.status.jobRunning = row.running;
        if (row.flag != nullptr) {
            p.status.*(row.flag) = 1;
        }
        // The rules are called directly, without decoding a reply, and judged by their return
        // value.
        EXPECT_EQ(row.type == kHostBased00 ? SetStatusCode00(p) : SetStatusCode01(p), row.code);
    }
}

TEST_F(HBReplies, PrintedPageCountRemovesOnlyTheNewlyPrintedSpoolFiles)
{
    HBProtocol& p = protocol();
    p.jobNumber = 9;
    p.pagesReceived = 4;
    for (int page = 1; page <= 4; ++page) {
        char path[256];
        FILE* file = OpenPageFileForWrite(p.queue.c_str(), p.jobNumber, page, path, sizeof path);
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    // A page counts as present if its file opens for reading, and the file is closed again at
    // once.
    const auto exists = [&](int page) {
        char path[256];
        FILE* file = OpenPageFileForRead(p.queue.c_str(), p.jobNumber, page, path, sizeof path);
        if (file != nullptr) {
            std::fclose(file);
        }
        return file != nullptr;
    };
    // Claims that page 1 is already removed while its file still exists. Removal begins after this
    // number, so a count of 3 deletes files 2 and 3, and file 1 staying shows that earlier pages
    // are not tried again.
    p.lastRemovedPage = 1;
    PrinterState printer;
    printer.kind = PrinterKind::HostBased02;
    printer.status.printedPaperNum = 3;
    analyze(reply(printer, 'P'));
    EXPECT_TRUE(exists(1));
    EXPECT_FALSE(exists(2));
    EXPECT_FALSE(exists(3));
    EXPECT_TRUE(exists(4));
    // A count that falls from 3 to 2 must delete nothing and must not move lastRemovedPage back.
    printer.status.printedPaperNum = 2;
    analyze(reply(printer, 'P'));
    EXPECT_TRUE(exists(4));
    EXPECT_EQ(p.lastRemovedPage, 3);
    // A count past the pages received removes no further than them.
    printer.status.printedPaperNum = 60000;
    analyze(reply(printer, 'P'));
    EXPECT_FALSE(exists(4));
    EXPECT_EQ(p.lastRemovedPage, 4);
}

TEST(HBRepliesFuzz, DecodersReadNothingPastTheReply)
{
    test_support::TempRoot root;
    gTexts.clear();
    // One well-formed reply for each code, 5 + 4 + 3 = 12 seeds, gives the fuzzer inputs of the
    // right shape to start from.
    std::vector<std::string> seeds;
    for (auto [kind, codes] : {std::pair{PrinterKind::HostBased00, std::string("\x05\x06\x07\x08\x03", 5)},
                               std::pair{PrinterKind::HostBased01, std::string("\x10\x11\x12\x05", 4)},
                               std::pair{PrinterKind::HostBased02, std::string("PQ\x7F", 3)}}) {
        PrinterState printer;
        printer.kind = kind;
        printer.status.currentBuffSize = 5000;
        printer.status.printComplete = 1;
        for (char code : codes) {
            const auto bytes = test_support::binaryReply(printer, static_cast<unsigned char>(code));
            seeds.emplace_back(bytes.begin(), bytes.end());
        }
    }
    test_support::FuzzRun fuzz("hb_replies", 37);
    const auto check = [](const std::string& input) {
        // Each input runs through all three generations, so a reply of one also meets the decoders
        // of the others. The reset keeps the state of one run out of the next.
        for (int32_t type : {kHostBased00, kHostBased01, kHostBased02}) {
            resetProtocol(type, 1, recordTexts);
            protocol().queue = "hb_fuzz";
            protocol().pageStarted = true;
            // An exact-size copy, so that a read past the reply is caught.
            std::vector<unsigned char> bytes(input.begin(), input.end());
            // An empty vector has no bytes[0], so this case passes a null pointer with length 0.
            // Going on with the loop, not returning, keeps the remaining generations in the test.
            if (bytes.empty()) {
                AnalizeResponse(nullptr, 0, 0);
                continue;
            }
            AnalizeResponse(bytes.data(), bytes.size(), bytes[0]);
            // However long the name in the reply, the terminator has to lie inside the array.
            ASSERT_LT(std::strlen(protocol().status.usbID), sizeof protocol().status.usbID);
            ASSERT_LT(std::strlen(protocol().status.printerName), sizeof protocol().status.printerName);
        }
    };
    // The expected number goes through the same scaling as the rounds, so the check holds when the
    // fuzz effort is turned up or down.
    EXPECT_EQ(fuzz.run(3000, seeds, check), test_support::scaledRounds(3000));
}

}  // namespace
