// The printer's status lines: fixed-width upper-case hex fields in the
// layout of the line's record version, or the host-based layout.

#include <cstring>
#include <initializer_list>

#include "test_support/printer_state.h"

namespace test_support {
namespace {

// Every appending method returns the line itself, so the order of the chained calls is the layout
// of the fields.
class HexLine {
public:
    explicit HexLine(std::string start) : text_(std::move(start)) {}

    // Highest digit first, padded with zeros: 0x2C in 4 digits is "002C". Digits above the count
    // are dropped, which keeps the width fixed.
    HexLine& digits(uint32_t value, int count)
    {
        static const char kDigits[] = "0123456789ABCDEF";
        for (int i = count - 1; i >= 0; --i) {
            text_ += kDigits[(value >> (4 * i)) & 0x0F];
        }
        return *this;
    }
    // Keeps the low eight bits: 300 (0x12C) becomes "2C" and -1 becomes "FF".
    HexLine& byte(int value) { return digits(static_cast<uint32_t>(value) & 0xFF, 2); }
    HexLine& bytes(std::initializer_list<int> values)
    {
        for (int value : values) {
            byte(value);
        }
        return *this;
    }
    HexLine& u16(int value) { return digits(static_cast<uint32_t>(value) & 0xFFFF, 4); }
    HexLine& u24(int value) { return digits(static_cast<uint32_t>(value) & 0xFFFFFF, 6); }
    // Takes a wider value and keeps its low 32 bits, so -1 becomes "FFFFFFFF".
    HexLine& u32(int64_t value) { return digits(static_cast<uint32_t>(value), 8); }
    // Counts characters, not bytes: fill(2) stands in for one byte.
    HexLine& fill(int characters) { return text(std::string(static_cast<size_t>(characters), '0')); }
    HexLine& text(const std::string& characters)
    {
        text_ += characters;
        return *this;
    }
    // Two values in tens as nibbles; -1 is F.
    HexLine& tens(int high, int low) { return byte(tensNibble(high) << 4 | tensNibble(low)); }
    // Takes the values as they are, not in tens: 2 and 5 give "25".
    HexLine& nibbles(int high, int low) { return byte((high & 0x0F) << 4 | (low & 0x0F)); }

    std::string line() const { return text_ + "\r\n"; }

private:
    // Rounds down: 85 gives 8 and 100 gives A. So tens(80, -1) writes "8F".
    static int tensNibble(int value) { return value < 0 ? 0x0F : (value / 10) & 0x0F; }

    std::string text_;
};

// The fields are shifted, not tested, so each has to be 0 or 1; a 2 would land in its neighbour's
// bit. slot1Attached and hasBothSide together give 0x11.
int flagsA(const _ZRKStatus& s)
{
    return s.slot1Attached | s.slot2Attached << 1 | s.optionCard << 2 | s.multibin << 3 | s.hasBothSide << 4 |
           s.hasHDDUnit << 5 | s.copia << 6 | s.faceUpTrayAttached << 7;
}

// The mode takes the two lowest bits and bit 2 stays clear: mode 2 with hasNetworkUnit gives 0x22.
int flagsB(const _ZRKStatus& s)
{
    return (s.optionPrintMode & 3) | s.hasFaxUnit << 3 | s.hasADFUnit << 4 | s.hasNetworkUnit << 5 | s.hasUSBHost << 6 |
           s.hasRAMDisk << 7;
}

void tonerBlock(HexLine& l, const _ZRKStatus& s)
{
    l.bytes({s.restOfToner, s.restOfCToner, s.restOfMToner, s.restOfYToner, s.amountOfWasteToner, s.restOfOilRoll});
}

void exposureBlock(HexLine& l, const _ZRKStatus& s)
{
    l.bytes({s.lifeOfExposureUnit, s.lifeOfExposureCUnit, s.lifeOfExposureMUnit, s.lifeOfExposureYUnit});
}

void trayBlock(HexLine& l, const _ZRKStatus& s)
{
    l.bytes({s.restOfTray, s.amountOfTray, s.sizeCodeOfTray, s.typeOfTray});
}

// Takes the first count rows, at most five. Each row is four bytes in the order of trayBlock.
void cassetteBlocks(HexLine& l, const _ZRKStatus& s, int count)
{
    const int blocks[5][4] = {
        {s.restOfCassette1, s.amountOfCassette1, s.sizeCodeOfCassette1, s.typeOfCassette1},
        {s.restOfCassette2, s.amountOfCassette2, s.sizeCodeOfCassette2, s.typeOfCassette2},
        {s.restOfCassette3, s.amountOfCassette3, s.sizeCodeOfCassette3, s.typeOfCassette3},
        {s.restOfCassette4, s.amountOfCassette4, s.sizeCodeOfCassette4, s.typeOfCassette4},
        {s.restOfCassette5, s.amountOfCassette5, s.sizeCodeOfCassette5, s.typeOfCassette5},
    };
    for (int i = 0; i < count; ++i) {
        l.bytes({blocks[i][0], blocks[i][1], blocks[i][2], blocks[i][3]});
    }
}

void counters(HexLine& l, const _ZRKStatus& s)
{
    l.u32(s.numberOfCompletedPaper).u32(s.numberOfColorCompletedPaper);
}

// Packs 47 bytes after the common header by putting two values into one byte: tens for amounts
// left, nibbles for type codes. The shared bytes lie between the cassette fields, so the block
// helpers do not fit here.
void version113(HexLine& l, const _ZRKStatus& s)
{
    l.u16(s.memorySize).u16(s.printStatus).u16(s.consumptionWarningStatus);
    l.bytes({s.restOfToner, s.restOfCToner, s.restOfMToner, s.restOfYToner});
    l.tens(s.amountOfWasteToner, s.restOfOilRoll);
    l.tens(s.lifeOfExposureUnit, s.lifeOfExposureCUnit);
    l.tens(s.lifeOfExposureMUnit, s.lifeOfExposureYUnit);
    l.bytes({s.restOfOotMPTray, s.amountOfOotMPTray, s.sizeCodeOfOptMPTray, s.restOfTray, s.amountOfTray,
             s.sizeCodeOfTray});
    l.nibbles(s.typeOfTray, s.typeOfCassette1);
    l.bytes({s.restOfCassette1, s.amountOfCassette1, s.sizeCodeOfCassette1});
    l.tens(s.restOfMaintenance, s.restOfADFUnit);
    l.bytes({s.restOfCassette2, s.amountOfCassette2, s.sizeCodeOfCassette2});
    l.nibbles(s.typeOfCassette2, s.typeOfCassette3);
    l.bytes({s.restOfCassette3, s.amountOfCassette3, s.sizeCodeOfCassette3});
    l.tens(s.restRollOfMPTray, s.restRollOfCassette1);
    l.bytes({s.restOfCassette4, s.amountOfCassette4, s.sizeCodeOfCassette4});
    l.nibbles(s.typeOfCassette4, s.typeOfOptMPTray);
    counters(l, s);
    l.byte(flagsA(s)).byte(flagsB(s));
    l.tens(s.restRollOfCassette2, s.restRollOfCassette3);
}

// Gives a whole byte to each value that version113 packs in pairs, which makes 65 bytes.
void version129(HexLine& l, const _ZRKStatus& s)
{
    l.u16(s.memorySize).u16(s.printStatus).u16(s.consumptionWarningStatus);
    tonerBlock(l, s);
    exposureBlock(l, s);
    trayBlock(l, s);
    cassetteBlocks(l, s, 4);
    counters(l, s);
    l.byte(flagsA(s)).byte(flagsB(s));
    l.bytes({s.consumptionWarningStatus2, s.transcriptionUnit, s.restOfADFUnit, s.restRollOfMPTray,
             s.restRollOfCassette1, s.restRollOfCassette2, s.restRollOfCassette3, s.restOfMaintenance, s.maintenance1,
             s.maintenance2, s.maintenance3, s.maintenance4, s.maintenance5, s.maintenance6, s.maintenance7,
             s.maintenance8, s.maintenance9, s.maintenanceA, s.statusRemainingTime});
}

// Versions 145 to 177: 68 data bytes (70 from 146 on); 161 and 177 lay
// some of them out anew.
void version145Family(HexLine& l, const _ZRKStatus& s, int version)
{
    // True for 161 and 177 of the four versions that come here.
    const bool newer = version >= 0xA1;
    l.u16(s.memorySize).byte(s.printStatus);
    // Both branches write five bytes, so what follows keeps its place. The newer one gives up the
    // top byte of printStatusBit (0x01020304 becomes "020304") for a second byte of the warning
    // word.
    if (newer) {
        l.u24(static_cast<int>(s.printStatusBit)).u16(static_cast<int>(s.consumptionWarningStatus3.hi));
    } else {
        l.u32(s.printStatusBit).byte(static_cast<int>(s.consumptionWarningStatus3.hi));
    }
    l.u32(s.consumptionWarningStatus3.lo);
    tonerBlock(l, s);
    // The newer versions carry the remaining time here and once more near the end of the line.
    l.byte(newer ? s.statusRemainingTime : s.lifeOfExposureUnit).byte(s.lifeOfExposureKUnit);
    l.bytes({s.lifeOfExposureCUnit, s.lifeOfExposureMUnit, s.lifeOfExposureYUnit});
    trayBlock(l, s);
    cassetteBlocks(l, s, 4);
    counters(l, s);
    l.byte(flagsA(s)).byte(flagsB(s));
    l.byte(s.transcriptionUnit).byte(newer ? s.lifeOfSecondTranscriptUnit : s.middleTranscriptBelt);
    l.bytes({s.restOfADFUnit, s.restRollOfMPTray, s.restRollOfCassette1, s.restRollOfCassette2, s.restRollOfCassette3,
             s.restRollOfCassette4, s.restOfMaintenance});
    // Each branch writes five bytes, which keeps the remaining time after them at the same place
    // in every version.
    if (version == 0xB1) {
        l.bytes(
            {s.restRollOfCassette5, s.restOfCassette5, s.amountOfCassette5, s.sizeCodeOfCassette5, s.typeOfCassette5});
    } else if (version == 0xA1) {
        l.bytes(
            {s.maintenance1, s.lifeOfDevelopKUnit, s.lifeOfDevelopCUnit, s.lifeOfDevelopMUnit, s.lifeOfDevelopYUnit});
    } else {
        l.bytes({s.maintenance1, s.maintenance2, s.maintenance3, s.maintenance4, s.maintenance5});
    }
    l.byte(s.statusRemainingTime);
    if (version != 0x91) {
        l.bytes({s.paperDirectionMode, s.paperDirectionKind});
    }
}

// Has room for both warning words in full and for the fifth cassette as an ordinary block, which
// makes 77 bytes.
void version193(HexLine& l, const _ZRKStatus& s)
{
    l.u16(s.memorySize).byte(s.printStatus).u32(s.printStatusBit);
    l.u32(s.consumptionWarningStatus3.hi).u32(s.consumptionWarningStatus3.lo);
    tonerBlock(l, s);
    l.byte(s.statusRemainingTime);
    exposureBlock(l, s);
    trayBlock(l, s);
    cassetteBlocks(l, s, 5);
    counters(l, s);
    l.byte(flagsA(s)).byte(flagsB(s));
    l.bytes({s.transcriptionUnit, s.middleTranscriptBelt, s.restOfADFUnit, s.restRollOfMPTray, s.restRollOfCassette1,
             s.restRollOfCassette2, s.restRollOfCassette3, s.restRollOfCassette4, s.restRollOfCassette5,
             s.restOfMaintenance, s.maintenance1, s.maintenance2, s.maintenance3, s.maintenance4, s.maintenance5});
    l.bytes({s.paperDirectionMode, s.paperDirectionKind});
}

// The line grows with the version: 45 bytes for 97 and 98, 46 for 99 to 102, and 47 for 103.
void version97To103(HexLine& l, const _ZRKStatus& s, int version)
{
    l.u16(s.memorySize).u16(s.printStatus).u16(s.consumptionWarningStatus);
    tonerBlock(l, s);
    exposureBlock(l, s);
    trayBlock(l, s);
    cassetteBlocks(l, s, 4);
    counters(l, s);
    l.byte(flagsA(s));
    if (version >= 99) {
        l.byte(flagsB(s));
    }
    if (version == 103) {
        l.byte(s.consumptionWarningStatus2);
    }
}

// The end shared by the older layouts. All three callers write 24 bytes before it, so it starts at
// the same place whatever the version. It takes 23 bytes, or 19 for version 1.
void commonTail(HexLine& l, const _ZRKStatus& s, int version)
{
    l.bytes({s.restOfToner, s.lifeOfExposureUnit, s.restOfTray, s.restOfCassette1, s.restOfCassette2});
    l.u16(s.amountOfTray).u16(s.amountOfCassette1).u16(s.amountOfCassette2);
    l.bytes({s.sizeCodeOfTray, s.sizeCodeOfCassette1, s.sizeCodeOfCassette2});
    // One byte in each case; the two zeros hold the place open so that the later fields do not
    // move.
    if (version == 50) {
        l.fill(2);
    } else if (version == 49) {
        l.byte(s.typeOfCassette4);
    } else {
        l.byte(s.hasBothSide);
    }
    l.bytes({s.fontCardIDA, s.fontCardIDB});
    // Versions 49 and 50 do not carry hasBothSide in the byte above, so it goes in here as bit 2.
    // Both slots and hasBothSide make 7.
    int options = s.slot1Attached | s.slot2Attached << 1;
    if (version == 49 || version == 50) {
        options |= s.hasBothSide << 2 | s.hasHDDUnit << 3;
    }
    l.byte(options);
    // Again one byte whatever the version. The last branch keeps just the low eight bits of the
    // memory size.
    if (version == 17 || version == 33) {
        l.fill(2);
    } else if (version == 49 || version == 50) {
        l.byte(s.typeOfCassette3);
    } else if (version == 34) {
        l.byte(s.hasHDDUnit);
    } else {
        l.byte(s.memorySize);
    }
    if (version != 1) {
        l.byte(s.restOfCassette3).u16(s.amountOfCassette3).byte(s.sizeCodeOfCassette3);
    }
}

void version17To50(HexLine& l, const _ZRKStatus& s, int version)
{
    l.u16(s.memorySize).bytes({s.restOfYToner, s.restOfMToner, s.restOfCToner, s.amountOfWasteToner, s.restOfOilRoll});
    // Either branch is four bytes: a word and two zero bytes, or byte, word and byte.
    if (version == 50) {
        l.u16(s.consumptionWarningStatus).fill(4);
    } else {
        l.byte(s.restOfCassette4).u16(s.amountOfCassette4).byte(s.sizeCodeOfCassette4);
    }
    // Both branches come to 13 bytes: 9 of zeros and a 4-byte counter, or 5 single bytes and two
    // counters. That keeps commonTail at byte 24.
    if (version == 17) {
        l.fill(18).u32(s.numberOfCompletedPaper);
    } else {
        l.bytes({s.printStatus, s.typeOfTray, s.typeOfCassette1, s.typeOfCassette2, s.rateOfColorPrint});
        counters(l, s);
    }
    commonTail(l, s, version);
}

// Holds the whole fifth cassette, while the third is left to commonTail. The bytes here add up to
// the 24 that precede the tail.
void version33Or34(HexLine& l, const _ZRKStatus& s, int version)
{
    l.u16(s.memorySize)
        .bytes({s.typeOfTray, s.typeOfCassette1, s.typeOfCassette2, s.typeOfCassette3, s.typeOfCassette4});
    l.byte(s.restOfCassette4).u16(s.amountOfCassette4).byte(s.sizeCodeOfCassette4);
    l.byte(s.restOfCassette5).u16(s.amountOfCassette5).byte(s.sizeCodeOfCassette5).byte(s.typeOfCassette5);
    l.u32(s.numberOfCompletedPaper).bytes({s.faceUpTrayAttached, s.multibinMode, s.finisherMode, s.printStatus});
    commonTail(l, s, version);
}

void generalLayout(HexLine& l, const _ZRKStatus& s, int version)
{
    // The name always takes 20 bytes, each as two hex digits: 'A' is "41", and unused zero bytes
    // are "00". No terminator is looked for.
    for (size_t i = 0; i < 20; ++i) {
        l.byte(static_cast<unsigned char>(s.jobName[i]));
    }
    l.u32(s.numberOfCompletedPaper);
    commonTail(l, s, version);
}

}  // namespace

// Writes the four header bytes common to all versions, then leaves the rest to the layout of the
// version.
std::string jobLanguageStatusLine(const PrinterState& printer)
{
    const _ZRKStatus& s = printer.status;
    // Cut to what the line can show, so that the layout chosen agrees with the version printed:
    // 0x171 is printed and laid out as 0x71.
    const int version = printer.layoutVersion & 0xFF;
    HexLine l(printer.statusPrefix);
    l.byte(version).byte(s.printerID).u16(s.statusCode);
    switch (version) {
    case 0x71:
        version113(l, s);
        break;
    case 0x81:
        version129(l, s);
        break;
    case 0x91:
    case 0x92:
    case 0xA1:
    case 0xB1:
        version145Family(l, s, version);
        break;
    case 0xC1:
        version193(l, s);
        break;
    case 0x61:
    case 0x62:
    case 0x63:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
        version97To103(l, s, version);
        break;
    case 0x11:
    case 0x31:
    case 0x32:
        version17To50(l, s, version);
        break;
    case 0x21:
    case 0x22:
        version33Or34(l, s, version);
        break;
    // Takes every version without a case of its own, among them 1, for which commonTail leaves out
    // the third cassette.
    default:
        generalLayout(l, s, version);
        break;
    }
    return l.line();
}

// There is one layout here whatever the version; the version byte comes from the status itself,
// not from layoutVersion.
std::string hostBasedStatusLine(const PrinterState& printer)
{
    const _ZRKStatus& s = printer.status;
    // The limit lets a name fill all 64 bytes without a terminator.
    std::string host(s.jobHostName, strnlen(s.jobHostName, 64));
    // The field is 64 characters of plain text, not hex. A name of 10 characters gets 54 spaces,
    // and an empty one is written as 64 '0' characters.
    host = host.empty() ? std::string(64, '0') : host + std::string(64 - host.size(), ' ');
    HexLine l("@ZRK STATUS CODE=");
    // The status is split: of 0x0102 the "02" goes here and the "01" follows the paper sizes
    // further down.
    l.byte(s.version).byte(s.printerID).u16(s.statusCode).byte(s.printStatus & 0xFF).byte(s.protcolErrorCode);
    // Two bytes hold the page count, so 70000 (0x11170) shows as "1170".
    l.u32(s.currentBuffSize).u32(workingStatusWord(s)).u16(s.numberOfCompletedPaper).u16(s.printDocID);
    l.u16(s.printedPaperNum).text(host).u24(s.countOfPrint).u24(s.numberOfColorCompletedPaper);
    l.u16(s.consumptionWarningStatus);
    l.bytes({s.restOfYToner, s.restOfMToner, s.restOfCToner, s.restOfToner, s.lifeOfExposureUnit, s.amountOfWasteToner,
             s.restOfOilRoll, 0xFF});
    l.bytes({s.sizeCodeOfTray, s.sizeCodeOfCassette1, s.sizeCodeOfCassette2, s.sizeCodeOfCassette3,
             s.printStatus >> 8 & 0xFF});
    l.bytes({s.restOfTray, s.restOfCassette1, s.restOfCassette2, s.restOfCassette3, 0xFF});
    l.bytes({s.timeOfSleep, s.priorityMP, s.setTonerOutStop, s.tonerCapacity, 0x00});
    l.u32(s.versionOfROM).u32(s.colorManagerVersion).u32(s.cmTableDataVersion).u16(s.memorySize);
    l.u32(s.sizeOfInitBuff).byte(s.printersInformation).byte(s.maxResolution);
    l.bytes({s.amountOfTray, s.amountOfCassette1, s.amountOfCassette2, s.amountOfCassette3, s.sizeOfBandHead,
             s.amountOfFaseupTray, s.amountOfFasedownTray});
    l.u16(s.optionConstitutionInf).byte(s.sizeCodeOfMaxPaper).byte(s.modeOfInter);
    return l.line();
}

// The two kinds without a line give an empty string, which adds nothing to a reply, so such a
// printer leaves a status request without a status line.
std::string statusLine(const PrinterState& printer)
{
    switch (printer.kind) {
    case PrinterKind::PageLanguage:
        return jobLanguageStatusLine(printer);
    case PrinterKind::HostBased02:
    case PrinterKind::HostBased03:
        return hostBasedStatusLine(printer);
    // Listed by name instead of under a default, so that a compiler can warn when a kind is added
    // and not handled here.
    case PrinterKind::HostBased00:
    case PrinterKind::HostBased01:
        break;
    }
    return {};
}

}  // namespace test_support
