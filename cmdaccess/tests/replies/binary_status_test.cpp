// The binary replies of the three host-based generations.

#include "cmdaccess/binary_status.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reply_fixtures.h"

namespace {

using replies_test::bytesOf;
using replies_test::zeroRecord;

using Bytes = std::vector<unsigned char>;

// The decoders take a signed 32-bit length, not a size_t.
int32_t sizeOf(const Bytes& bytes)
{
    return static_cast<int32_t>(bytes.size());
}

// A generation-02 'P' reply: standard part, then the request part.
Bytes statusReply02()
{
    // Bytes not set below stay 0. Numbers of several bytes are stored high byte first, except
    // printStatus at 20 and 21.
    Bytes r(128, 0);
    r[0] = 'P';
    r[1] = 0x01;
    r[2] = 0xFE;                                           // protocol error -2
    r[4] = 0x00, r[5] = 0x01, r[6] = 0x00, r[7] = 0x00;    // buffer 65536
    r[8] = 0x83, r[9] = 0x01, r[10] = 0x17, r[11] = 0x05;  // working status
    r[12] = 0x00, r[13] = 0x07;                            // printed 7
    r[14] = 0xAB, r[15] = 0xCD;                            // document
    r[16] = 0x02, r[17] = 0xC8;                            // version, printerID 200
    r[18] = 0x03, r[19] = 0xE9;                            // status 1001
    r[20] = 0x34, r[21] = 0x12;                            // printStatus, low byte first
    r[22] = 0xFF, r[23] = 0xFE;                            // printed pages -2
    const std::string host = "host-a";
    // The zeros behind the six characters end the name.
    std::copy(host.begin(), host.end(), r.begin() + 24);
    r[88] = 0x00, r[89] = 0x01, r[90] = 0x86, r[91] = 0xA0;  // 100000 prints
    r[95] = 0x10;
    r[96] = 0x00, r[97] = 0x41;
    // 0xFF in a one-byte level field reads back as -1. The two such bytes, here and at 117,
    // account for the -1 expected in restOfToner and restOfCassette3.
    r[98] = 10, r[99] = 20, r[100] = 30, r[101] = 0xFF;
    r[104] = 90, r[105] = 5, r[106] = 6;
    r[108] = 1, r[109] = 2, r[110] = 3, r[111] = 4;
    r[114] = 100, r[115] = 50, r[116] = 0, r[117] = 0xFF;
    // 0xC8 must come back as 200 in tonerCapacity; read as a signed byte it would be -56.
    r[120] = 15, r[121] = 1, r[122] = 0, r[123] = 0xC8;
    return r;
}

TEST(BinaryStatus, Generation02StatusReply)
{
    const Bytes r = statusReply02();
    _ZRKStatus s = zeroRecord();
    // An earlier printStatus is needed because a flag in orgData depends on the value the record
    // held before the call.
    s.printStatus = 1000;
    // The fill shows which bytes of orgData the decoders write and which they leave alone.
    std::memset(s.orgData, 'z', sizeof s.orgData);
    // Both decoders get the whole reply and fill one record: the standard part first, then the
    // request part.
    parseStdStatus(r.data(), sizeOf(r), &s);
    parseReqStatus(r.data(), sizeOf(r), &s);

    EXPECT_EQ(s.protcolErrorCode, -2);
    EXPECT_EQ(s.currentBuffSize, 65536);
    // 0x83011705: bits 0, 2, 8, 9, 10, 12, 16, 24, 25, 31
    EXPECT_EQ((std::vector<int>{s.printComplete, s.multiCopyError, s.setPrintError, s.reSendRequest, s.jobRunning,
                                s.multiCopyRun, s.setPrinting, s.otherIfRunning, s.warmingUp, s.sleepMode,
                                s.resetableError, s.operatorCall, s.engineService, s.controlerService}),
              (std::vector<int>{1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(s.numberOfPrinted, 7);
    EXPECT_EQ(s.printDocID, 0xABCD);
    EXPECT_EQ(s.version, 2);
    EXPECT_EQ(s.printerID, 200);
    EXPECT_EQ(s.statusCode, 1001);
    // Bytes 34 12 give 0x1234; read high byte first they would give 0x3412.
    EXPECT_EQ(s.printStatus, 0x1234);
    EXPECT_EQ(s.printedPaperNum, -2);
    EXPECT_STREQ(s.jobHostName, "host-a");
    EXPECT_EQ(s.countOfPrint, 100000);
    EXPECT_EQ(s.numberOfColorCompletedPaper, 0x10);
    EXPECT_EQ(s.consumptionWarningStatus, 0x41);
    EXPECT_EQ(s.restOfToner, -1);
    EXPECT_EQ(s.restOfCToner, 30);
    EXPECT_EQ(s.lifeOfExposureUnit, 90);
    EXPECT_EQ(s.sizeCodeOfCassette3, 4);
    EXPECT_EQ(s.restOfCassette3, -1);
    EXPECT_EQ(s.setTonerOutStop, 0);
    EXPECT_EQ(s.tonerCapacity, 0xC8);
    // orgData: a marker byte, the first 126 reply bytes, and two flags.
    EXPECT_EQ(s.orgData[0], 0xFF);
    // The copy takes up orgData 1 to 126, so 127 is the first byte behind it and keeps its fill.
    EXPECT_EQ(Bytes(s.orgData + 1, s.orgData + 127), Bytes(r.begin(), r.begin() + 126));
    EXPECT_EQ(s.orgData[127], 'z');
    EXPECT_EQ(s.orgData[253], 1);
    EXPECT_EQ(s.orgData[255], 0);  // printStatus was 1000 before

    // The same reply again, but now the record comes in with printStatus 0x1234 from the first
    // pass instead of 1000, and the flag turns to 1.
    parseReqStatus(r.data(), sizeOf(r), &s);
    EXPECT_EQ(s.orgData[255], 1);
}

TEST(BinaryStatus, PrintStatusFromLowByteFirst)
{
    // 22 bytes is the shortest reply that still holds both bytes of printStatus. E8 03 reads as
    // 0x03E8, which is 1000.
    Bytes r(22, 0);
    r[20] = 0xE8;
    r[21] = 0x03;
    _ZRKStatus s = zeroRecord();
    parseReqStatus(r.data(), sizeOf(r), &s);
    EXPECT_EQ(s.printStatus, 1000);
}

// A short reply read into a buffer that still holds a longer, older one.
TEST(BinaryStatus, ShortReplyIsNotMixedWithTheOlderOne)
{
    // Keeps all 128 bytes of the older reply in memory, so a decoder that ignored the given length
    // would find plausible data behind the short reply.
    Bytes buffer = statusReply02();
    _ZRKStatus s = zeroRecord();
    parseReqStatus(buffer.data(), sizeOf(buffer), &s);
    ASSERT_EQ(s.countOfPrint, 100000);

    const Bytes shortReply = {'P',  0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x05, 0x07, 0xD0};
    std::copy(shortReply.begin(), shortReply.end(), buffer.begin());
    // The length is that of the short reply, 20 bytes, although the buffer goes on. Fields behind
    // byte 19 must therefore be reset to 0, not keep the 100000 prints of the first pass.
    parseReqStatus(buffer.data(), sizeOf(shortReply), &s);
    EXPECT_EQ(s.printerID, 5);
    EXPECT_EQ(s.statusCode, 2000);
    EXPECT_EQ(s.countOfPrint, 0);
    EXPECT_EQ(s.jobHostName[0], '\0');
    EXPECT_EQ(s.tonerCapacity, 0);
    // Index 21 holds reply byte 20, the first one past the short reply; the older reply has 0x34
    // there.
    EXPECT_EQ(s.orgData[1 + 20], 0);  // not the older reply's byte
}

TEST(BinaryStatus, Generation02ConfigurationReply)
{
    Bytes r(120, 0);
    r[0] = 'Q';
    r[16] = 0x02, r[17] = 0x33;
    r[18] = 0x01, r[19] = 0x00;  // 256 MB
    r[20] = 0x00, r[21] = 0x20, r[22] = 0x00, r[23] = 0x00;
    r[24] = 0x01, r[25] = 0x02, r[26] = 0x03, r[27] = 0x04;
    r[28] = 0x02;
    // A band head byte of 0 stands for 256, a value one byte cannot hold.
    r[29] = 0x00;  // band head 256
    // Bytes 30 to 33 are counts: 0xFF in the first gives -1 for amountOfTray, and 3 in the last
    // gives amountOfCassette3.
    r[30] = 0xFF, r[31] = 0x01, r[32] = 0x02, r[33] = 0x03;
    // 0x41 has bits 0 and 6 set, for the two features named; slot1Attached stays 0.
    r[37] = 0x41;                // both sides, envelope feeder
    // Read as 0x07F3, the low digit carries the two flags and the upper twelve bits, 0x07F, the
    // page limits. These are masked without being shifted down: 0x07F splits into 7, 0x38 and
    // 0x40, with 0 left for color2upMaxPages.
    r[38] = 0x07, r[39] = 0xF3;  // page limits; tandem, reverse
    r[40] = 0x0D, r[41] = 0x0C, r[44] = 0x03;
    // The first value, 0x05, sets bits 0 and 2, which gives 300 and 1200 DPI without 600.
    r[45] = 0x05, r[46] = 0x02, r[47] = 0x21, r[48] = 0x08, r[49] = 0x30, r[50] = 0x04;
    // The four bytes 00 00 01 05 form one number, the 0x105 expected in colorManagerVersion.
    r[52] = 0x00, r[53] = 0x00, r[54] = 0x01, r[55] = 0x05;
    r[59] = 0x06;
    // 64 and 65 belong together and give a jamErrorCount of 0x102, or 258.
    r[60] = 0x07, r[64] = 0x01, r[65] = 0x02, r[66] = 0x09;
    const std::string usb = "USB-ID-0123456789ABCDEF";  // longer than its 18 bytes
    // Twenty characters fill bytes 68 to 87, right up to the name at 88, so no zero marks the end
    // of the ID. Only the first 18 may be taken.
    std::copy(usb.begin(), usb.begin() + 20, r.begin() + 68);
    const std::string name = "Printer Model Name With 32 Chars!";
    // The 32 characters end with the reply's last byte, 119, again without a terminator, so the
    // decoder has to supply one.
    std::copy(name.begin(), name.begin() + 32, r.begin() + 88);

    _ZRKStatus s = zeroRecord();
    // With no zero in the field beforehand, the comparison as a C string holds only if the decoder
    // ends the ID itself.
    std::memset(s.usbID, 'z', sizeof s.usbID);
    parseConfig(r.data(), sizeOf(r), &s);
    EXPECT_EQ(s.version, 2);
    EXPECT_EQ(s.printerID, 0x33);
    EXPECT_EQ(s.memorySize, 256);
    EXPECT_EQ(s.sizeOfInitBuff, 0x200000);
    EXPECT_EQ(s.versionOfROM, 0x01020304);
    EXPECT_EQ(s.modeOfInter, 2);
    EXPECT_EQ(s.sizeOfBandHead, 256);
    EXPECT_EQ(s.amountOfTray, -1);
    EXPECT_EQ(s.amountOfCassette3, 3);
    EXPECT_EQ((std::vector<int>{s.hasBothSide, s.slot1Attached, s.hasEnvelopeFeeder, s.reverseTransfer, s.isTandem}),
              (std::vector<int>{1, 0, 1, 1, 1}));
    EXPECT_EQ(s.mono1upMaxPages, 7);
    EXPECT_EQ(s.mono2upMaxPages, 0x38);
    EXPECT_EQ(s.color1upMaxPages, 0x40);
    EXPECT_EQ(s.color2upMaxPages, 0);
    EXPECT_EQ(s.sizeCodeOfMaxPaper, 0x0D);
    EXPECT_EQ(s.sizeCodeOf2UpMaxPaper, 0x0C);
    EXPECT_EQ(s.maxResolution, 3);
    EXPECT_EQ((std::vector<int>{s.support300DPI, s.support600DPI, s.support1200DPI}), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(s.supportConvert300To1200, 1);
    EXPECT_EQ((std::vector<int>{s.supportModeMXT, s.supportModeCPGITSave}), (std::vector<int>{1, 1}));
    EXPECT_EQ(s.supportPictVIPS, 1);
    EXPECT_EQ((std::vector<int>{s.supportDataCPGIG, s.supportDataCPGIRgb}), (std::vector<int>{1, 1}));
    EXPECT_EQ(s.planeSequence, 4);
    EXPECT_EQ(s.colorManagerVersion, 0x105);
    EXPECT_EQ(s.cmTableDataVersion, 6);
    EXPECT_EQ(s.kTonerChangeCount, 7);
    EXPECT_EQ(s.jamErrorCount, 0x102);
    EXPECT_EQ(s.unPureTonerCount, 9);
    EXPECT_EQ(std::string(s.usbID), usb.substr(0, 18));
    EXPECT_EQ(std::string(s.printerName), name.substr(0, 32));
}

TEST(BinaryStatus, BandHeadOfFFIsMinusOne)
{
    // Byte 29 is the last of this reply, so the field is read even when nothing follows it.
    Bytes r(30, 0);
    r[29] = 0xFF;
    _ZRKStatus s = zeroRecord();
    parseConfig(r.data(), sizeOf(r), &s);
    // 0xFF is read as a signed byte, while 0 in the same place means 256.
    EXPECT_EQ(s.sizeOfBandHead, -1);
}

TEST(BinaryStatus, Generation01Replies)
{
    // 0x11 settings reply with its standard part.
    Bytes r(40, 0);
    r[0] = 0x11;
    r[2] = 0x03;
    r[3] = 0x00, r[4] = 0x00, r[5] = 0x10, r[6] = 0x00;
    // 0x11 sets bits 0 and 4.
    r[7] = 0x11;   // printComplete, jobRunning
    r[8] = 0x09;   // toner near end, option RAM
    r[9] = 0x68;   // rear cover, not supported paper, no cassette
    r[10] = 0x31;  // no cartridge, cartridge ID and life
    r[11] = 0xC4;  // in-jam, fatal and copy paper size
    r[12] = 0x22;  // engine, EEPROM
    // Three bytes for two fields of two bytes each: 12 34 is the paper count and 34 56 the
    // document ID.
    r[13] = 0x12, r[14] = 0x34, r[15] = 0x56;
    r[18] = 30, r[19] = 1, r[20] = 2, r[21] = 3, r[22] = 0xFF;
    // 0x00003039 is 12345, the expected countOfPrint.
    r[23] = 0x00, r[24] = 0x00, r[25] = 0x30, r[26] = 0x39;
    r[27] = 80, r[28] = 70, r[29] = 60, r[30] = 50, r[31] = 40, r[32] = 30, r[33] = 1, r[34] = 0xFF;

    _ZRKStatus s = zeroRecord();
    // Starts at 4 to show that this generation's decoder counts up by itself: the reply carries no
    // printed count, and printComplete makes it 5.
    s.numberOfPrinted = 4;
    parseStdStatusS01(r.data(), sizeOf(r), &s);
    parseReqStatusS01(r.data(), sizeOf(r), &s);
    // No byte of the reply holds 33, so the version comes from the decoder and not from the
    // printer. The generation-00 decoder gives the same number.
    EXPECT_EQ(s.version, 33);
    EXPECT_EQ(s.protcolErrorCode, 3);
    EXPECT_EQ(s.currentBuffSize, 0x1000);
    EXPECT_EQ(s.printComplete, 1);
    EXPECT_EQ(s.numberOfPrinted, 5);
    EXPECT_EQ(s.jobRunning, 1);
    EXPECT_EQ((std::vector<int>{s.tonerNearEndError, s.paperSizeError, s.optionRamError}), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ((std::vector<int>{s.reaCoverOpen, s.changePaperError, s.notSupportPaper, s.noCassetError}),
              (std::vector<int>{1, 0, 1, 1}));
    EXPECT_EQ((std::vector<int>{s.noCartridge, s.cartridgeIDError, s.cartridgeLifeError}), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ((std::vector<int>{s.inJumError, s.fatalpaperSizeError, s.copypaperSizeError, s.bothUnitJumError}),
              (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ((std::vector<int>{s.engineError, s.eepromError, s.protcolError}), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(s.printedPaperNum, 0x1234);
    EXPECT_EQ(s.printDocID, 0x3456);  // byte 14 serves both fields
    EXPECT_EQ(s.timeOfSleep, 30);
    EXPECT_EQ(s.sizeCodeOfCassette3, -1);
    EXPECT_EQ(s.countOfPrint, 12345);
    EXPECT_EQ(s.restOfToner, 80);
    EXPECT_EQ(s.restOfCassette3, 30);
    EXPECT_EQ(s.setTonerOutStop, -1);

    // Every further reply with printComplete counts once more.
    parseStdStatusS01(r.data(), sizeOf(r), &s);
    // The same reply decoded twice counts twice, so a caller must decode each reply only once to
    // keep the count right.
    EXPECT_EQ(s.numberOfPrinted, 6);

    // The first two rows are 18 bytes of lead. From byte 18 come the ROM version, the buffer size
    // 0x100000, the band head 0x80 that reads as -128, the interface mode, and 0x40 for 64 of
    // memory.
    const Bytes config = bytesOf("10000000000000000000000000000000"
                                 "0000"
                                 "01020304"
                                 "00100000"
                                 "80"
                                 "02"
                                 "40");
    parseConfigS01(config.data(), sizeOf(config), &s);
    EXPECT_EQ(s.versionOfROM, 0x01020304);
    EXPECT_EQ(s.sizeOfInitBuff, 0x100000);
    EXPECT_EQ(s.sizeOfBandHead, -128);
    EXPECT_EQ(s.modeOfInter, 2);
    EXPECT_EQ(s.memorySize, 64);

    // No byte is zero, so the result of exactly 18 characters shows that the decoder cuts the ID
    // and ends it by itself.
    Bytes usb(40, 'u');
    usb[0] = 0x14;
    std::memset(s.usbID, 'z', sizeof s.usbID);
    cmdaccess::parseUsbIDS01(usb.data(), sizeOf(usb), &s);
    EXPECT_EQ(std::string(s.usbID), std::string(18, 'u'));
}

TEST(BinaryStatus, Generation00Replies)
{
    _ZRKStatus s = zeroRecord();
    // Byte 0 is the reply code. The buffer size sits in bytes 3 to 6, 00 00 02 00, which gives
    // 0x200; the four bytes from 7 on are status and fault bits, and the last two, 01 02, are the
    // paper count.
    const Bytes standard = bytesOf("06000100000200"
                                   "05"
                                   "01"
                                   "47"
                                   "5F"
                                   "1F"
                                   "0102");
    parseStdStatusS00(standard.data(), sizeOf(standard), &s);
    EXPECT_EQ(s.version, 33);
    EXPECT_EQ(s.currentBuffSize, 0x200);
    EXPECT_EQ(
        (std::vector<int>{s.printComplete, s.sleepMode, s.tonerNearEndError, s.tonerEmpty, s.paperEmpty, s.coverOpen}),
        (std::vector<int>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ((std::vector<int>{s.underRunError, s.missFeedError, s.inJumError, s.fatalpaperSizeError}),
              (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ((std::vector<int>{s.protcolError, s.engineError, s.videoError, s.unCompressError, s.ramsumError,
                                s.softWareError}),
              (std::vector<int>{1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(s.printedPaperNum, 0x0102);

    // The paper-size fault stays once seen.
    const Bytes clear = bytesOf("06000000000000000000000000");
    parseStdStatusS00(clear.data(), sizeOf(clear), &s);
    EXPECT_EQ(s.fatalpaperSizeError, 1);
    // Unlike the paper-size fault, this one follows the newest reply and goes back to 0.
    EXPECT_EQ(s.inJumError, 0);

    // The buffer size starts at byte 15: 00 04 00 00 is 0x40000. The last byte, 0xF0, is signed
    // and gives -16.
    const Bytes config = bytesOf("05"
                                 "00000000000000000000000000"
                                 "00"
                                 "00040000"
                                 "00"
                                 "F0");
    parseConfigS00(config.data(), sizeOf(config), &s);
    EXPECT_EQ(s.sizeOfInitBuff, 0x40000);
    EXPECT_EQ(s.sizeOfBandHead, -16);

    // Fifteen bytes of lead, then one byte per field: mode 3, sleep time 10, tray size 0xFF read
    // as -1, and cassette size 2.
    const Bytes settings = bytesOf("06"
                                   "0000000000000000000000000000"
                                   "03"
                                   "0A"
                                   "FF"
                                   "02");
    parseReqStatusS00(settings.data(), sizeOf(settings), &s);
    EXPECT_EQ(s.modeOfInter, 3);
    EXPECT_EQ(s.timeOfSleep, 10);
    EXPECT_EQ(s.sizeCodeOfTray, -1);
    EXPECT_EQ(s.sizeCodeOfCassette1, 2);

    // After the same lead of fifteen bytes come the ROM version in four bytes, 0x20 for 32 of
    // memory, and 0x00002710 for 10000 prints. The last four are single levels: 80, 70, -1 for
    // 0xFF, and 10.
    const Bytes maintenance = bytesOf("07"
                                      "0000000000000000000000000000"
                                      "0A0B0C0D"
                                      "20"
                                      "00002710"
                                      "50"
                                      "46"
                                      "FF"
                                      "0A");
    parseMainteS00(maintenance.data(), sizeOf(maintenance), &s);
    EXPECT_EQ(s.versionOfROM, 0x0A0B0C0D);
    EXPECT_EQ(s.memorySize, 32);
    EXPECT_EQ(s.countOfPrint, 10000);
    EXPECT_EQ(s.restOfToner, 80);
    EXPECT_EQ(s.lifeOfExposureUnit, 70);
    EXPECT_EQ(s.restOfTray, -1);
    EXPECT_EQ(s.restOfCassette1, 10);
}

TEST(BinaryStatus, NullAndNegativeLengthsReadNothing)
{
    _ZRKStatus s = zeroRecord();
    // A mark that tells the two cases apart: a null reply leaves the record untouched, whereas a
    // negative length is handled as an empty reply and resets the version to 0.
    s.version = 7;
    parseConfig(nullptr, 100, &s);
    EXPECT_EQ(s.version, 7);
    // Filled with 0x11 so that any byte read in spite of the negative length would show up as a
    // version other than 0.
    const Bytes r(128, 0x11);
    parseConfig(r.data(), -5, &s);
    EXPECT_EQ(s.version, 0);
    // Nothing to compare here: the call passes by returning without writing through the null
    // record.
    parseStdStatus(r.data(), sizeOf(r), nullptr);
}

}  // namespace
