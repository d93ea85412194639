// The printer's binary replies in each host-based generation. Byte 0 is the
// code of the request answered; numbers are big-endian except where the
// generation-02 status has its print status low byte first.

#include <cstring>
#include <initializer_list>

#include "test_support/printer_state.h"

namespace test_support {
namespace {

// Lays the host's status record out as the bytes a host-based printer sends. binaryReply picks the
// layout by the printer's kind; each layout function creates a zeroed Reply of fixed size, writes
// the part common to its generation and then adds the fields the request code asks for. Bytes that
// no call writes stay 0, so gaps in the offsets are part of the layout. Reply does not check
// offsets against its size, so a new field must fit the size its layout function chose.
class Reply {
public:
    // The size must be at least 1, because the code goes into byte 0 at once.
    Reply(unsigned char code, size_t size) : bytes_(size, 0) { bytes_[0] = code; }

    // Keeps the low eight bits only, which put16 and put32 rely on: put16 of 0x1234 writes 0x12,
    // then passes 0x1234 on and 0x34 is kept.
    void put(size_t at, int value) { bytes_[at] = static_cast<unsigned char>(value); }
    void put16(size_t at, int value)
    {
        put(at, value >> 8);
        put(at + 1, value);
    }
    // Takes 64 bits so that an unsigned 32-bit value with its top bit set arrives unchanged. The
    // shifts are 24, 16, 8 and 0, so 0x12345678 goes out as 12 34 56 78.
    void put32(size_t at, int64_t value)
    {
        for (size_t i = 0; i < 4; ++i) {
            put(at + i, static_cast<int>(value >> (24 - 8 * i)));
        }
    }
    // Flags from bit 0 on into one byte.
    void flags(size_t at, std::initializer_list<int> bits)
    {
        // The position in the list is the bit number, and any nonzero value counts as 1: {1, 0, 5}
        // gives 0x05. Reordering a list changes the wire format, and a ninth entry would be lost
        // in put.
        int value = 0;
        int number = 0;
        for (int bit : bits) {
            value |= (bit != 0 ? 1 : 0) << number++;
        }
        put(at, value);
    }
    // A fixed slot: count bytes as they stand.
    void text(size_t at, const char* characters, size_t count) { std::memcpy(bytes_.data() + at, characters, count); }

    std::vector<unsigned char> bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

int bitOf(int flag, int number)
{
    return (flag != 0 ? 1 : 0) << number;
}

std::vector<unsigned char> reply02(const _ZRKStatus& s, unsigned char code)
{
    // Codes other than 'P' and 'Q' get just the common 16 bytes, which the document number at 14
    // and 15 fills to the end.
    Reply r(code, code == 'P' ? 128 : code == 'Q' ? 120 : 16);
    r.put(2, s.protcolErrorCode);
    r.put32(4, s.currentBuffSize);
    // Uses the computed flag word rather than a stored one, so the flags a test sets in the status
    // show up here.
    r.put32(8, workingStatusWord(s));
    r.put16(12, s.numberOfPrinted);
    r.put16(14, s.printDocID);
    if (code == 'P') {
        r.put(16, s.version);
        r.put(17, s.printerID);
        r.put16(18, s.statusCode);
        // Low byte first, unlike put16: 0x1234 goes out as 34 12.
        r.put(20, s.printStatus);
        r.put(21, s.printStatus >> 8);
        r.put16(22, s.printedPaperNum);
        // Copies all 64 bytes, whatever follows a terminator included, and ends at byte 87, right
        // before the print count.
        r.text(24, s.jobHostName, 64);
        r.put32(88, s.countOfPrint);
        r.put32(92, s.numberOfColorCompletedPaper);
        r.put16(96, s.consumptionWarningStatus);
        r.put(98, s.restOfYToner), r.put(99, s.restOfMToner), r.put(100, s.restOfCToner), r.put(101, s.restOfToner);
        r.put(104, s.lifeOfExposureUnit), r.put(105, s.amountOfWasteToner), r.put(106, s.restOfOilRoll);
        r.put(108, s.sizeCodeOfTray), r.put(109, s.sizeCodeOfCassette1);
        r.put(110, s.sizeCodeOfCassette2), r.put(111, s.sizeCodeOfCassette3);
        r.put(114, s.restOfTray), r.put(115, s.restOfCassette1);
        r.put(116, s.restOfCassette2), r.put(117, s.restOfCassette3);
        r.put(120, s.timeOfSleep), r.put(121, s.priorityMP), r.put(122, s.setTonerOutStop);
        r.put(123, s.tonerCapacity);
    } else if (code == 'Q') {
        r.put(16, s.version);
        r.put(17, s.printerID);
        r.put16(18, s.memorySize);
        r.put32(20, s.sizeOfInitBuff);
        r.put32(24, s.versionOfROM);
        r.put(28, s.modeOfInter);
        // One byte cannot hold 256, so 0 stands for it.
        r.put(29, s.sizeOfBandHead == 256 ? 0 : s.sizeOfBandHead);
        r.put(30, s.amountOfTray), r.put(31, s.amountOfCassette1);
        r.put(32, s.amountOfCassette2), r.put(33, s.amountOfCassette3);
        r.flags(37, {s.hasBothSide, s.slot1Attached, s.hasHDDUnit, s.hasROMDIMMA, s.hasROMDIMMB, s.hasFaceUpTray,
                     s.hasEnvelopeFeeder});
        // Page limits in bits 4 to 11 of the word at 38, kept in place.
        const int pages = (s.mono1upMaxPages & 0x07) | (s.mono2upMaxPages & 0x38) | (s.color1upMaxPages & 0xC0);
        // The three masks pick separate bits, 0 to 2, 3 to 5 and 6 to 7, so the limits are
        // combined without shifting them against each other. With all of them and both flags set,
        // 0xFF << 4 | 1 | 2 gives 0xFF3, sent as 0F F3.
        r.put16(38, pages << 4 | bitOf(s.reverseTransfer, 0) | bitOf(s.isTandem, 1));
        r.put(40, s.sizeCodeOfMaxPaper), r.put(41, s.sizeCodeOf2UpMaxPaper), r.put(44, s.maxResolution);
        r.flags(45, {s.support300DPI, s.support600DPI, s.support1200DPI});
        r.flags(46, {s.supportConvert300To600, s.supportConvert300To1200, s.supportConvert600To1200});
        r.flags(47, {s.supportModeMXT, s.supportModeCMXT, s.supportModePGI, s.supportModeCPGI, s.supportModePGITSave,
                     s.supportModeCPGITSave});
        r.flags(48, {s.supportPictVCON, s.supportPictMR64, s.supportPictDelight, s.supportPictVIPS});
        r.flags(49, {s.supportDataPGIK, s.supportDataPGICmyk, s.supportDataCPGIK, s.supportDataCPGICmyk,
                     s.supportDataCPGIG, s.supportDataCPGIRgb});
        r.put(50, s.planeSequence);
        r.put32(52, s.colorManagerVersion);
        r.put32(56, s.cmTableDataVersion);
        r.put(60, s.kTonerChangeCount);
        r.put16(64, s.jamErrorCount);
        r.put(66, s.unPureTonerCount);
        r.text(68, s.usbID, 18);
        // Bytes 88 to 119, the last of the 120; a longer name slot needs a larger reply.
        r.text(88, s.printerName, 32);
    }
    return r.bytes();
}

// The standard status both older generations begin with.
void olderStandard(Reply& r, const _ZRKStatus& s)
{
    r.put(2, s.protcolErrorCode);
    // Bytes 3 to 6, one byte earlier than in generation 02, which leaves byte 3 empty.
    r.put32(3, s.currentBuffSize);
    r.flags(7, {s.printComplete, s.warmingUp, s.sleepMode, s.multiCopyRun, s.jobRunning});
    r.flags(8, {s.tonerNearEndError, s.paperSizeError, s.multiCopyError, s.optionRamError});
}

std::vector<unsigned char> reply01(const _ZRKStatus& s, unsigned char code)
{
    // The size is the same for every code; the fields chosen by code start at 18 and reach byte 35
    // at the furthest.
    Reply r(code, 40);
    olderStandard(r, s);
    r.flags(9, {s.tonerEmpty, s.paperEmpty, s.coverOpen, s.reaCoverOpen, s.changePaperError, s.notSupportPaper,
                s.noCassetError});
    // The zeros hold bits 1 to 3 open, so that the cartridge ID error lands in bit 4 and the
    // cartridge life error in bit 5.
    r.flags(10, {s.noCartridge, 0, 0, 0, s.cartridgeIDError, s.cartridgeLifeError});
    r.flags(11, {s.underRunError, s.missFeedError, s.inJumError, s.outJumError, s.jumError, s.bothUnitJumError,
                 s.fatalpaperSizeError, s.copypaperSizeError});
    r.flags(12, {s.protcolError, s.engineError, s.videoError, s.unCompressError, s.ramsumError, s.eepromError,
                 s.softWareError});
    // The printed pages end in the byte where the document number begins.
    r.put(15, s.printDocID);
    r.put16(13, s.printedPaperNum);
    switch (code) {
    case 0x10:
        r.put32(18, s.versionOfROM);
        r.put32(22, s.sizeOfInitBuff);
        // A band height of 256 becomes 0 through put's cut to eight bits. The memory size has one
        // byte here, against two in generation 02.
        r.put(26, s.sizeOfBandHead), r.put(27, s.modeOfInter), r.put(28, s.memorySize);
        break;
    case 0x11:
        r.put(18, s.timeOfSleep);
        r.put(19, s.sizeCodeOfTray), r.put(20, s.sizeCodeOfCassette1);
        r.put(21, s.sizeCodeOfCassette2), r.put(22, s.sizeCodeOfCassette3);
        r.put32(23, s.countOfPrint);
        r.put(27, s.restOfToner), r.put(28, s.lifeOfExposureUnit), r.put(29, s.restOfTray);
        r.put(30, s.restOfCassette1), r.put(31, s.restOfCassette2), r.put(32, s.restOfCassette3);
        r.put(33, s.priorityMP), r.put(34, s.setTonerOutStop);
        break;
    case 0x14:
        r.text(18, s.usbID, 18);
        break;
    default:
        // Any other code, such as that of a command, is answered with the status alone and zeros
        // from byte 18 on.
        break;
    }
    return r.bytes();
}

std::vector<unsigned char> reply00(const _ZRKStatus& s, unsigned char code)
{
    Reply r(code, 32);
    olderStandard(r, s);
    r.flags(9, {s.tonerEmpty, s.paperEmpty, s.coverOpen});
    // The 0 keeps bit 5 free, where generation 01 reports the both-unit jam, so the fatal paper
    // size error is bit 6 in both generations.
    r.flags(10, {s.underRunError, s.missFeedError, s.inJumError, s.outJumError, s.jumError, 0, s.fatalpaperSizeError});
    r.flags(11, {s.protcolError, s.engineError, s.videoError, s.unCompressError, s.ramsumError, s.eepromError,
                 s.softWareError});
    r.put16(12, s.printedPaperNum);
    switch (code) {
    case 0x05:
        // Fills bytes 15 to 18; byte 19 stays 0 before the band height.
        r.put32(15, s.sizeOfInitBuff);
        r.put(20, s.sizeOfBandHead);
        break;
    case 0x06:
        r.put(15, s.modeOfInter), r.put(16, s.timeOfSleep);
        r.put(17, s.sizeCodeOfTray), r.put(18, s.sizeCodeOfCassette1);
        break;
    case 0x07:
        r.put32(15, s.versionOfROM);
        r.put(19, s.memorySize);
        // Follows the one-byte memory size directly, in bytes 20 to 23.
        r.put32(20, s.countOfPrint);
        r.put(24, s.restOfToner), r.put(25, s.lifeOfExposureUnit);
        r.put(26, s.restOfTray), r.put(27, s.restOfCassette1);
        break;
    default:
        break;
    }
    return r.bytes();
}

}  // namespace

std::vector<unsigned char> binaryReply(const PrinterState& printer, unsigned char code)
{
    switch (printer.kind) {
    case PrinterKind::HostBased02:
    case PrinterKind::HostBased03:
        return reply02(printer.status, code);
    case PrinterKind::HostBased01:
        return reply01(printer.status, code);
    case PrinterKind::HostBased00:
        return reply00(printer.status, code);
    case PrinterKind::PageLanguage:
        // A page-language printer has no binary packets, so the caller gets an empty reply without
        // even a code byte.
        break;
    }
    return {};
}

}  // namespace test_support
