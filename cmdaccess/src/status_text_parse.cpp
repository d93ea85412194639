// The printer's status line: fixed-width hex fields behind a marker, laid out
// by the record version that the line itself states.

#include "cmdaccess/status_text_parse.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "cmdaccess/binary_status.h"
#include "common/hex_text.h"
#include "results.h"

namespace {

// Longest text looked at: the print system's status message.
constexpr size_t kTextMax = 1023;
// The byte at kOrgDataIOTypeByte lies inside this range, so parseStatusHB replaces one character
// of a text longer than 253.
constexpr size_t kOrgDataTextMax = 263;
constexpr size_t kOrgDataIOTypeByte = 253;

bool endsLine(char c)
{
    // NUL, control characters and, through the signed comparison, bytes from 0x80 up end a line.
    return static_cast<signed char>(c) < 0x20;
}

// A bounded, terminated copy of the caller's text.
class LineCopy {
public:
    LineCopy(const char* text, int32_t length)
    {
        // bytes_ starts zeroed, so a null text or a length of 0 or less leaves a valid empty
        // string.
        if (text == nullptr || length <= 0) {
            return;
        }
        // A length of 5000 is cut to 1023; the array has one byte more, so a zero always remains
        // behind the text.
        const size_t limit = std::min(static_cast<size_t>(length), kTextMax);
        size_t count = 0;
        while (count < limit && text[count] != '\0') {
            ++count;
        }
        std::memcpy(bytes_.data(), text, count);
        size_ = count;
    }

    const char* data() const { return bytes_.data(); }
    size_t size() const { return size_; }

    // Ends the copy at the first character that ends the line from start on.
    void cutLineFrom(size_t start)
    {
        for (size_t i = start; i < size_; ++i) {
            if (endsLine(bytes_[i])) {
                bytes_[i] = '\0';
                // The size shrinks with the text, so size() and the terminator agree.
                size_ = i;
                return;
            }
        }
    }

private:
    std::array<char, kTextMax + 1> bytes_{};
    size_t size_ = 0;
};

void copyToOrgData(const LineCopy& line, _ZRKStatus* status)
{
    // Cleared first, so that a shorter line leaves nothing of an earlier one behind.
    std::memset(status->orgData, 0, sizeof status->orgData);
    std::memcpy(status->orgData, line.data(), std::min(line.size(), kOrgDataTextMax));
}

// The offset of the data behind the marker (searched from the second
// character; CR is passed over), or -1 when a character that ends the line
// comes first.
long findData(const LineCopy& line, const char* marker)
{
    const size_t markerLength = std::strlen(marker);
    // Because the search starts at 1, a marker that opens the text is not found: "=12" gives -1,
    // while "@ZRK STATUS CODE=12" matches at 16 and gives 17.
    for (size_t i = 1; i < line.size(); ++i) {
        // Near the end strncmp stops at the copy's terminator, so a marker that is cut short needs
        // no bounds check.
        if (std::strncmp(line.data() + i, marker, markerLength) == 0) {
            return static_cast<long>(i + markerLength);
        }
        if (line.data()[i] != '\r' && endsLine(line.data()[i])) {
            return cmdaccess::kNotFound;
        }
    }
    return cmdaccess::kNotFound;
}

// Reads fields along a terminated line whose only terminator is its NUL: a
// field at the end gives 0 and nothing moves past the end.
class Fields {
public:
    explicit Fields(const char* text) : at_(text) {}

    const char* position() const { return at_; }
    bool atEnd() const { return *at_ == '\0'; }

    uint8_t byte()
    {
        uint8_t value = 0;
        at_ = getCharFromHexstr(&value, at_);
        return value;
    }
    // Signed byte: 64 gives 100 and FF gives -1.
    int16_t s8() { return static_cast<int8_t>(byte()); }
    // Unsigned byte kept in 16 bits, so FF gives 255.
    int16_t u8() { return byte(); }
    // An amount: unsigned, but FF means -1.
    int16_t a8()
    {
        // Values from 80 to FE stay positive, unlike in s8: FE is 254 here and -2 there.
        const uint8_t value = byte();
        return value == 0xFF ? int16_t{-1} : int16_t{value};
    }
    uint16_t u16()
    {
        uint16_t value = 0;
        at_ = getShortFromHexstr(&value, at_);
        return value;
    }
    uint32_t u24()
    {
        uint32_t value = 0;
        at_ = getFromHexstr(&value, at_, 3);
        return value;
    }
    uint32_t u32()
    {
        uint32_t value = 0;
        at_ = getLongFromHexstr(&value, at_);
        return value;
    }
    void skip(size_t characters)
    {
        // Counts characters, not bytes, so callers pass two for each byte of the layout.
        for (; characters > 0 && *at_ != '\0'; --characters) {
            ++at_;
        }
    }
    // count characters as they stand; what is missing stays zero.
    void raw(char* out, size_t count)
    {
        // Adds no terminator; readHostBasedLine sets it behind the copied characters.
        std::memset(out, 0, count);
        for (size_t i = 0; i < count && *at_ != '\0'; ++i) {
            out[i] = *at_++;
        }
    }
    // Two nibbles times ten; a nibble F means -1.
    void tens(int16_t& high, int16_t& low)
    {
        // A5 gives 100 and 50; F3 gives -1 and 30.
        const uint8_t value = byte();
        high = tensOf(value >> 4);
        low = tensOf(value & 0x0F);
    }
    void nibbles(int16_t& high, int16_t& low)
    {
        // Plain values, so F stays 15 here, unlike in tens.
        const uint8_t value = byte();
        high = static_cast<int16_t>(value >> 4);
        low = static_cast<int16_t>(value & 0x0F);
    }

private:
    static int16_t tensOf(int nibble) { return nibble == 0x0F ? int16_t{-1} : static_cast<int16_t>(nibble * 10); }

    const char* at_;
};

// Six signed bytes with C, M, Y in this order, whereas readVersion17To50 and readHostBasedLine
// read Y first.
void readTonerBlock(Fields& f, _ZRKStatus* s)
{
    s->restOfToner = f.s8();
    s->restOfCToner = f.s8();
    s->restOfMToner = f.s8();
    s->restOfYToner = f.s8();
    s->amountOfWasteToner = f.s8();
    s->restOfOilRoll = f.s8();
}

void readExposureBlock(Fields& f, _ZRKStatus* s)
{
    s->lifeOfExposureUnit = f.s8();
    s->lifeOfExposureCUnit = f.s8();
    s->lifeOfExposureMUnit = f.s8();
    s->lifeOfExposureYUnit = f.s8();
}

// The amount is a signed byte here but goes through a8 for the cassettes: FE is -2 for the tray
// and 254 for a cassette.
void readTrayBlock(Fields& f, _ZRKStatus* s)
{
    s->restOfTray = f.s8();
    s->amountOfTray = f.s8();
    s->sizeCodeOfTray = f.s8();
    s->typeOfTray = f.s8();
}

// Pointers to the record fields of one cassette, so that one reader can fill any of the numbered
// field sets by index.
struct Cassette {
    int16_t _ZRKStatus::*rest;
    int16_t _ZRKStatus::*amount;
    int16_t _ZRKStatus::*sizeCode;
    int16_t _ZRKStatus::*type;
};

// Index 0 is cassette 1, so the indexes passed to the readers below are one less than the number
// in the field name.
constexpr std::array<Cassette, 5> kCassettes{{
    {&_ZRKStatus::restOfCassette1, &_ZRKStatus::amountOfCassette1, &_ZRKStatus::sizeCodeOfCassette1,
     &_ZRKStatus::typeOfCassette1},
    {&_ZRKStatus::restOfCassette2, &_ZRKStatus::amountOfCassette2, &_ZRKStatus::sizeCodeOfCassette2,
     &_ZRKStatus::typeOfCassette2},
    {&_ZRKStatus::restOfCassette3, &_ZRKStatus::amountOfCassette3, &_ZRKStatus::sizeCodeOfCassette3,
     &_ZRKStatus::typeOfCassette3},
    {&_ZRKStatus::restOfCassette4, &_ZRKStatus::amountOfCassette4, &_ZRKStatus::sizeCodeOfCassette4,
     &_ZRKStatus::typeOfCassette4},
    {&_ZRKStatus::restOfCassette5, &_ZRKStatus::amountOfCassette5, &_ZRKStatus::sizeCodeOfCassette5,
     &_ZRKStatus::typeOfCassette5},
}};

// Four bytes per cassette, starting with cassette 1. count may be 5 at most, the size of
// kCassettes; cassettes beyond count keep what the record held.
void readCassetteBlocks(Fields& f, _ZRKStatus* s, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Cassette& c = kCassettes[i];
        s->*c.rest = f.s8();
        s->*c.amount = f.a8();
        s->*c.sizeCode = f.s8();
        s->*c.type = f.s8();
    }
}

// rest s8, amount a8, size code s8: one cassette without its type.
void readCassetteWithoutType(Fields& f, _ZRKStatus* s, size_t index)
{
    const Cassette& c = kCassettes[index];
    s->*c.rest = f.s8();
    s->*c.amount = f.a8();
    s->*c.sizeCode = f.s8();
}

// rest s8, amount 16, size code s8, as the older layouts have it.
void readWideCassette(Fields& f, _ZRKStatus* s, size_t index)
{
    const Cassette& c = kCassettes[index];
    s->*c.rest = f.s8();
    s->*c.amount = static_cast<int16_t>(f.u16());
    s->*c.sizeCode = f.s8();
}

void readCounters(Fields& f, _ZRKStatus* s)
{
    s->numberOfCompletedPaper = static_cast<int32_t>(f.u32());
    s->numberOfColorCompletedPaper = static_cast<int32_t>(f.u32());
}

uint8_t bit(uint8_t value, int number)
{
    return static_cast<uint8_t>((value >> number) & 1);
}

// A byte of 0x11 sets slot1Attached and hasBothSide to 1 and the other flags read here to 0.
void readOptionFlagsA(Fields& f, _ZRKStatus* s)
{
    const uint8_t v = f.byte();
    s->slot1Attached = bit(v, 0);
    s->slot2Attached = bit(v, 1);
    s->optionCard = bit(v, 2);
    s->multibin = bit(v, 3);
    s->hasBothSide = bit(v, 4);
    s->hasHDDUnit = bit(v, 5);
    s->copia = bit(v, 6);
    s->faceUpTrayAttached = bit(v, 7);
}

// Option flags B; older versions carry only the first flags.
enum class FlagsB { Basic, Network, UsbHost, All };

// Flags beyond extent are not written and keep the record's old value. The comparisons rely on the
// enumerators standing in order from the smallest extent to the largest.
void readOptionFlagsB(Fields& f, _ZRKStatus* s, FlagsB extent)
{
    const uint8_t v = f.byte();
    // Bits 0 and 1 together form a number from 0 to 3, not two flags.
    s->optionPrintMode = static_cast<int16_t>(v & 0x03);
    s->hasFaxUnit = bit(v, 3);
    s->hasADFUnit = bit(v, 4);
    if (extent >= FlagsB::Network) {
        s->hasNetworkUnit = bit(v, 5);
    }
    if (extent >= FlagsB::UsbHost) {
        s->hasUSBHost = bit(v, 6);
    }
    if (extent >= FlagsB::All) {
        s->hasRAMDisk = bit(v, 7);
    }
}

// printStatusBit and, unless the line ends right behind it,
// consumptionWarningStatus3 with a high half of highDigits digits.
void readStatusBits(Fields& f, _ZRKStatus* s, bool wideStatusBits, int highDigits)
{
    // Version 145 takes 8 + 2 + 8 digits and version 161 takes 6 + 4 + 8, so both fill nine bytes
    // and the fields behind stay at the same offsets.
    s->printStatusBit = wideStatusBits ? f.u32() : f.u24();
    // A line that stops here gives no status bits at all: the value just read is dropped and
    // consumptionWarningStatus3 keeps its old content.
    if (f.atEnd()) {
        s->printStatusBit = 0;
        return;
    }
    uint32_t high = 0;
    switch (highDigits) {
    case 2:
        high = f.byte();
        break;
    case 4:
        high = f.u16();
        break;
    default:
        high = f.u32();
        break;
    }
    s->consumptionWarningStatus3.hi = high;
    s->consumptionWarningStatus3.lo = f.u32();
}

void readVersion113(Fields& f, _ZRKStatus* s)
{
    // Taken before anything is read, because the last byte of the layout may overwrite this very
    // field. The record's earlier value decides: 1 makes that byte the new
    // consumptionWarningStatus2, any other value makes it two roll amounts in tens.
    const bool lastIsWarning = s->consumptionWarningStatus2 == 1;
    s->memorySize = static_cast<int16_t>(f.u16());
    s->printStatus = static_cast<int16_t>(f.u16());
    s->consumptionWarningStatus = static_cast<int16_t>(f.u16());
    s->restOfToner = f.s8();
    s->restOfCToner = f.s8();
    s->restOfMToner = f.s8();
    s->restOfYToner = f.s8();
    // This layout packs two amounts into one byte: 73 gives amountOfWasteToner 70 and
    // restOfOilRoll 30.
    f.tens(s->amountOfWasteToner, s->restOfOilRoll);
    f.tens(s->lifeOfExposureUnit, s->lifeOfExposureCUnit);
    f.tens(s->lifeOfExposureMUnit, s->lifeOfExposureYUnit);
    s->restOfOotMPTray = f.s8();
    s->amountOfOotMPTray = f.s8();
    s->sizeCodeOfOptMPTray = f.s8();
    s->restOfTray = f.s8();
    s->amountOfTray = f.s8();
    s->sizeCodeOfTray = f.s8();
    // One byte carries the types of the tray and of cassette 1, ahead of that cassette's own
    // fields; this is why the cassettes here are read without a type.
    f.nibbles(s->typeOfTray, s->typeOfCassette1);
    readCassetteWithoutType(f, s, 0);
    f.tens(s->restOfMaintenance, s->restOfADFUnit);
    readCassetteWithoutType(f, s, 1);
    f.nibbles(s->typeOfCassette2, s->typeOfCassette3);
    readCassetteWithoutType(f, s, 2);
    f.tens(s->restRollOfMPTray, s->restRollOfCassette1);
    readCassetteWithoutType(f, s, 3);
    f.nibbles(s->typeOfCassette4, s->typeOfOptMPTray);
    readCounters(f, s);
    readOptionFlagsA(f, s);
    readOptionFlagsB(f, s, FlagsB::All);
    if (lastIsWarning) {
        s->consumptionWarningStatus2 = f.s8();
    } else {
        f.tens(s->restRollOfCassette2, s->restRollOfCassette3);
    }
}

void readVersion129(Fields& f, _ZRKStatus* s)
{
    s->memorySize = static_cast<int16_t>(f.u16());
    s->printStatus = static_cast<int16_t>(f.u16());
    s->consumptionWarningStatus = static_cast<int16_t>(f.u16());
    readTonerBlock(f, s);
    readExposureBlock(f, s);
    readTrayBlock(f, s);
    readCassetteBlocks(f, s, 4);
    readCounters(f, s);
    readOptionFlagsA(f, s);
    readOptionFlagsB(f, s, FlagsB::All);
    // One signed byte per field, in the order of the line; moving an entry stores other bytes in
    // the fields it passes.
    for (int16_t _ZRKStatus::*field :
         {&_ZRKStatus::consumptionWarningStatus2, &_ZRKStatus::transcriptionUnit, &_ZRKStatus::restOfADFUnit,
          &_ZRKStatus::restRollOfMPTray, &_ZRKStatus::restRollOfCassette1, &_ZRKStatus::restRollOfCassette2,
          &_ZRKStatus::restRollOfCassette3, &_ZRKStatus::restOfMaintenance, &_ZRKStatus::maintenance1,
          &_ZRKStatus::maintenance2, &_ZRKStatus::maintenance3, &_ZRKStatus::maintenance4, &_ZRKStatus::maintenance5,
          &_ZRKStatus::maintenance6, &_ZRKStatus::maintenance7, &_ZRKStatus::maintenance8, &_ZRKStatus::maintenance9,
          &_ZRKStatus::maintenanceA, &_ZRKStatus::statusRemainingTime}) {
        s->*field = f.s8();
    }
}

void readVersion145(Fields& f, _ZRKStatus* s)
{
    s->memorySize = static_cast<int16_t>(f.u16());
    // A single signed byte here, where version 129 has 16 bits.
    s->printStatus = f.s8();
    readStatusBits(f, s, true, 2);
    readTonerBlock(f, s);
    s->lifeOfExposureUnit = f.s8();
    // FF in the first byte makes the second one the value of lifeOfExposureUnit; otherwise the
    // second goes to lifeOfExposureKUnit. FF 32 gives lifeOfExposureUnit 50, while 28 32 gives 40
    // and 50.
    const int16_t next = f.s8();
    if (s->lifeOfExposureUnit == -1) {
        s->lifeOfExposureUnit = next;
    } else {
        s->lifeOfExposureKUnit = next;
    }
    s->lifeOfExposureCUnit = f.s8();
    s->lifeOfExposureMUnit = f.s8();
    s->lifeOfExposureYUnit = f.s8();
    readTrayBlock(f, s);
    readCassetteBlocks(f, s, 4);
    readCounters(f, s);
    readOptionFlagsA(f, s);
    readOptionFlagsB(f, s, FlagsB::All);
    for (int16_t _ZRKStatus::*field :
         {&_ZRKStatus::transcriptionUnit, &_ZRKStatus::middleTranscriptBelt, &_ZRKStatus::restOfADFUnit,
          &_ZRKStatus::restRollOfMPTray, &_ZRKStatus::restRollOfCassette1, &_ZRKStatus::restRollOfCassette2,
          &_ZRKStatus::restRollOfCassette3, &_ZRKStatus::restRollOfCassette4, &_ZRKStatus::restOfMaintenance,
          &_ZRKStatus::maintenance1, &_ZRKStatus::maintenance2, &_ZRKStatus::maintenance3, &_ZRKStatus::maintenance4,
          &_ZRKStatus::maintenance5, &_ZRKStatus::statusRemainingTime}) {
        s->*field = f.s8();
    }
}

void readVersion146(const char* data, _ZRKStatus* s)
{
    Fields f(data);
    readVersion145(f, s);
    // Drops what readVersion145 took from its last byte; readVersion161 later fills this field
    // from another place.
    s->statusRemainingTime = 0;
    Fields tail(data);
    // The version 145 layout is 68 bytes long at two digits each, so the two bytes added here
    // start at character 136.
    tail.skip(2 * 68);
    s->paperDirectionMode = tail.u8();
    s->paperDirectionKind = tail.u8();
}

// The second pass of versions 161 and 177 over the bytes they lay out anew.
void readVersion161(const char* data, _ZRKStatus* s, bool cassette5)
{
    // Has to come first, since the second pass overwrites only some fields. Others, such as
    // lifeOfExposureUnit and maintenance2, keep what the first pass made of the same bytes.
    readVersion146(data, s);
    Fields f(data);
    // Passes memorySize and printStatus, two bytes and one.
    f.skip(2 * 3);
    readStatusBits(f, s, false, 4);
    // Passes the toner block and reaches bytes 18 and 19, counted from 0, which the first pass
    // read as its pair of exposure values.
    f.skip(2 * 6);
    s->statusRemainingTime = f.s8();
    s->lifeOfExposureKUnit = f.s8();
    // 20 + 34 leads to byte 54, where the first pass read middleTranscriptBelt.
    f.skip(2 * 34);
    s->lifeOfSecondTranscriptUnit = f.s8();
    if (cassette5) {
        // 55 + 7 leads to byte 62, where the first pass read maintenance1; the five fields run up
        // to byte 66.
        f.skip(2 * 7);
        s->restRollOfCassette5 = f.s8();
        s->restOfCassette5 = f.s8();
        s->amountOfCassette5 = f.s8();
        s->sizeCodeOfCassette5 = f.s8();
        s->typeOfCassette5 = f.s8();
    } else {
        // 55 + 8 leads to byte 63, where the first pass read maintenance2; the four fields also
        // end at byte 66.
        f.skip(2 * 8);
        s->lifeOfDevelopKUnit = f.s8();
        s->lifeOfDevelopCUnit = f.s8();
        s->lifeOfDevelopMUnit = f.s8();
        s->lifeOfDevelopYUnit = f.s8();
    }
}

void readVersion193(Fields& f, _ZRKStatus* s)
{
    s->memorySize = static_cast<int16_t>(f.u16());
    s->printStatus = f.s8();
    // The high half has eight digits here, so this block takes twelve bytes instead of nine and
    // the offsets used for versions 146 and 161 do not apply.
    readStatusBits(f, s, true, 8);
    readTonerBlock(f, s);
    // Stands ahead of the exposure block here, not at the end as in version 145.
    s->statusRemainingTime = f.s8();
    readExposureBlock(f, s);
    readTrayBlock(f, s);
    readCassetteBlocks(f, s, 5);
    readCounters(f, s);
    readOptionFlagsA(f, s);
    readOptionFlagsB(f, s, FlagsB::All);
    for (int16_t _ZRKStatus::*field :
         {&_ZRKStatus::transcriptionUnit, &_ZRKStatus::middleTranscriptBelt, &_ZRKStatus::restOfADFUnit,
          &_ZRKStatus::restRollOfMPTray, &_ZRKStatus::restRollOfCassette1, &_ZRKStatus::restRollOfCassette2,
          &_ZRKStatus::restRollOfCassette3, &_ZRKStatus::restRollOfCassette4, &_ZRKStatus::restRollOfCassette5,
          &_ZRKStatus::restOfMaintenance, &_ZRKStatus::maintenance1, &_ZRKStatus::maintenance2,
          &_ZRKStatus::maintenance3, &_ZRKStatus::maintenance4, &_ZRKStatus::maintenance5}) {
        s->*field = f.s8();
    }
    s->paperDirectionMode = f.u8();
    s->paperDirectionKind = f.u8();
}

void readVersion97To103(Fields& f, _ZRKStatus* s, int version)
{
    s->memorySize = static_cast<int16_t>(f.u16());
    s->printStatus = static_cast<int16_t>(f.u16());
    s->consumptionWarningStatus = static_cast<int16_t>(f.u16());
    readTonerBlock(f, s);
    readExposureBlock(f, s);
    readTrayBlock(f, s);
    readCassetteBlocks(f, s, 4);
    readCounters(f, s);
    readOptionFlagsA(f, s);
    // Versions 97 and 98 end with option flags A and leave the fields of flags B as they were.
    if (version < 99) {
        return;
    }
    // Version 99 reads the basic flags, 100 adds hasNetworkUnit, 101 adds hasUSBHost, and 102 and
    // 103 read them all.
    const FlagsB extent = version >= 102   ? FlagsB::All
                          : version == 101 ? FlagsB::UsbHost
                          : version == 100 ? FlagsB::Network
                                           : FlagsB::Basic;
    readOptionFlagsB(f, s, extent);
    if (version == 103) {
        s->consumptionWarningStatus2 = f.s8();
    }
}

// The tail that versions 17, 33, 34, 49, 50 and the general layout share.
void readCommonTail(Fields& f, _ZRKStatus* s, int version)
{
    // The calling layouts all reach this point after 24 bytes, so a change of width in one of them
    // would shift its whole tail.
    s->restOfToner = f.s8();
    s->lifeOfExposureUnit = f.s8();
    s->restOfTray = f.s8();
    s->restOfCassette1 = f.s8();
    s->restOfCassette2 = f.s8();
    s->amountOfTray = static_cast<int16_t>(f.u16());
    s->amountOfCassette1 = static_cast<int16_t>(f.u16());
    s->amountOfCassette2 = static_cast<int16_t>(f.u16());
    s->sizeCodeOfTray = f.s8();
    s->sizeCodeOfCassette1 = f.s8();
    s->sizeCodeOfCassette2 = f.s8();
    // Each branch consumes one byte, which keeps the fields behind in step. Versions 49 and 50
    // take hasBothSide from the option bits below instead.
    if (version == 50) {
        f.skip(2);
    } else if (version == 49) {
        s->typeOfCassette4 = f.s8();
    } else {
        s->hasBothSide = f.byte();
    }
    s->fontCardIDA = f.u8();
    s->fontCardIDB = f.u8();
    const uint8_t options = f.byte();
    s->slot1Attached = bit(options, 0);
    s->slot2Attached = bit(options, 1);
    if (version == 49 || version == 50) {
        s->hasBothSide = bit(options, 2);
        s->hasHDDUnit = bit(options, 3);
    }
    // Again one byte whichever branch runs. The last branch serves the general layout only,
    // because the versions of the other callers are handled above it.
    if (version == 17 || version == 33) {
        f.skip(2);
    } else if (version == 49 || version == 50) {
        s->typeOfCassette3 = f.s8();
    } else if (version == 34) {
        s->hasHDDUnit = f.byte();
    } else {
        s->memorySize = f.s8();
    }
    // Version 1, which arrives through the general layout, ends without a third cassette and
    // leaves those fields untouched.
    if (version != 1) {
        readWideCassette(f, s, 2);
    }
}

void readVersion17To50(Fields& f, _ZRKStatus* s, int version)
{
    s->memorySize = static_cast<int16_t>(f.u16());
    s->restOfYToner = f.s8();
    s->restOfMToner = f.s8();
    s->restOfCToner = f.s8();
    s->amountOfWasteToner = f.s8();
    s->restOfOilRoll = f.s8();
    // Two bytes of warnings and two skipped take the same room as the wide cassette of the other
    // versions, 1 + 2 + 1 bytes.
    if (version == 50) {
        s->consumptionWarningStatus = static_cast<int16_t>(f.u16());
        f.skip(4);
    } else {
        readWideCassette(f, s, 3);
    }
    if (version == 17) {
        // Nine bytes skipped and four read make 13, as do the five single bytes and two counters
        // of the other branch. Version 17 thus has numberOfCompletedPaper where the others have
        // numberOfColorCompletedPaper.
        f.skip(18);
        s->numberOfCompletedPaper = static_cast<int32_t>(f.u32());
    } else {
        s->printStatus = f.s8();
        s->typeOfTray = f.s8();
        s->typeOfCassette1 = f.s8();
        s->typeOfCassette2 = f.s8();
        s->rateOfColorPrint = f.s8();
        readCounters(f, s);
    }
    readCommonTail(f, s, version);
}

void readVersion33Or34(Fields& f, _ZRKStatus* s, int version)
{
    s->memorySize = static_cast<int16_t>(f.u16());
    s->typeOfTray = f.s8();
    s->typeOfCassette1 = f.s8();
    s->typeOfCassette2 = f.s8();
    s->typeOfCassette3 = f.s8();
    s->typeOfCassette4 = f.s8();
    // Indexes 3 and 4 are cassettes 4 and 5; cassette 3 follows in readCommonTail.
    readWideCassette(f, s, 3);
    readWideCassette(f, s, 4);
    s->typeOfCassette5 = f.s8();
    s->numberOfCompletedPaper = static_cast<int32_t>(f.u32());
    s->faceUpTrayAttached = f.byte();
    s->multibinMode = f.s8();
    s->finisherMode = f.s8();
    s->printStatus = f.s8();
    readCommonTail(f, s, version);
}

void readGeneralLayout(Fields& f, _ZRKStatus* s, int version)
{
    constexpr size_t kJobNameBytes = 20;
    static_assert(kJobNameBytes < sizeof s->jobName);
    // The name comes as hex, 40 digits for 20 characters; a line that ends early fills the rest
    // with zeros.
    for (size_t i = 0; i < kJobNameBytes; ++i) {
        s->jobName[i] = static_cast<char>(f.byte());
    }
    s->jobName[kJobNameBytes] = '\0';
    s->numberOfCompletedPaper = static_cast<int32_t>(f.u32());
    readCommonTail(f, s, version);
}

void decodeLayout(const char* data, _ZRKStatus* s)
{
    Fields f(data);
    // The version must be set before this call, and unsigned: 0xC1 has to arrive as 193, since -63
    // would fall through to the default.
    const int version = s->version;
    switch (version) {
    case 0x71:
        readVersion113(f, s);
        break;
    case 0x81:
        readVersion129(f, s);
        break;
    case 0x91:
        readVersion145(f, s);
        break;
    case 0x92:
        // Gets the start of the data rather than f, because it sets up more than one reader over
        // it.
        readVersion146(data, s);
        break;
    case 0xA1:
        readVersion161(data, s, false);
        break;
    case 0xB1:
        readVersion161(data, s, true);
        break;
    case 0xC1:
        readVersion193(f, s);
        break;
    case 0x61:
    case 0x62:
    case 0x63:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
        readVersion97To103(f, s, version);
        break;
    case 0x11:
    case 0x31:
    case 0x32:
        readVersion17To50(f, s, version);
        break;
    case 0x21:
    case 0x22:
        readVersion33Or34(f, s, version);
        break;
    // Takes versions without a case of their own, 1 among them.
    default:
        readGeneralLayout(f, s, version);
        break;
    }
}

void readHostBasedLine(Fields& f, _ZRKStatus* s)
{
    s->version = f.s8();
    s->printerID = f.u8();
    s->statusCode = static_cast<int16_t>(f.u16());
    // Kept aside because the high byte comes only behind the size codes, where the two are joined.
    const uint8_t printStatusLow = f.byte();
    s->printStatus = printStatusLow;
    s->protcolErrorCode = f.s8();
    s->currentBuffSize = static_cast<int32_t>(f.u32());
    s->printingStaus = static_cast<int32_t>(f.u32());
    // Works from the value read just above, so it has to follow that read.
    parseWorkingStatus(s->printingStaus, s);
    // Sign-extended from 16 bits, so FFFF is stored as -1.
    s->numberOfCompletedPaper = static_cast<int16_t>(f.u16());
    s->printDocID = f.u16();
    s->printedPaperNum = static_cast<int16_t>(f.u16());
    constexpr size_t kHostNameCharacters = 64;
    static_assert(kHostNameCharacters < sizeof s->jobHostName);
    // Taken as characters, not as hex. The name takes 64 places whatever its length, so a shorter
    // one must be padded or the fields behind it shift; writeHostName does this.
    f.raw(s->jobHostName, kHostNameCharacters);
    s->jobHostName[kHostNameCharacters] = '\0';
    s->countOfPrint = static_cast<int32_t>(f.u24());
    s->numberOfColorCompletedPaper = static_cast<int32_t>(f.u24());
    s->consumptionWarningStatus = static_cast<int16_t>(f.u16());
    s->restOfYToner = f.s8();
    s->restOfMToner = f.s8();
    s->restOfCToner = f.s8();
    s->restOfToner = f.s8();
    s->lifeOfExposureUnit = f.s8();
    s->amountOfWasteToner = f.s8();
    s->restOfOilRoll = f.s8();
    // Passes the byte that makeZRKStatusString writes as a fixed FF.
    f.skip(2);
    s->sizeCodeOfTray = f.s8();
    s->sizeCodeOfCassette1 = f.s8();
    s->sizeCodeOfCassette2 = f.s8();
    s->sizeCodeOfCassette3 = f.s8();
    // A high byte of 01 with a low byte of 23 gives 0x0123.
    s->printStatus = static_cast<int16_t>(f.byte() << 8 | printStatusLow);
    s->restOfTray = f.s8();
    s->restOfCassette1 = f.s8();
    s->restOfCassette2 = f.s8();
    s->restOfCassette3 = f.s8();
    f.skip(2);
    s->timeOfSleep = f.s8();
    s->priorityMP = f.s8();
    s->setTonerOutStop = f.s8();
    s->tonerCapacity = f.byte();
    f.skip(2);
    s->versionOfROM = static_cast<int32_t>(f.u32());
    s->colorManagerVersion = static_cast<int32_t>(f.u32());
    s->cmTableDataVersion = static_cast<int32_t>(f.u32());
    s->memorySize = static_cast<int16_t>(f.u16());
    s->sizeOfInitBuff = static_cast<int32_t>(f.u32());
    s->printersInformation = f.s8();
    s->maxResolution = static_cast<int8_t>(f.byte());
    s->amountOfTray = f.s8();
    s->amountOfCassette1 = f.s8();
    s->amountOfCassette2 = f.s8();
    s->amountOfCassette3 = f.s8();
    s->sizeOfBandHead = f.s8();
    s->amountOfFaseupTray = f.s8();
    s->amountOfFasedownTray = f.s8();
    const uint16_t options = f.u16();
    s->optionConstitutionInf = static_cast<int16_t>(options);
    // Only the low byte is split into flags, at other positions than in readOptionFlagsA: 0x0005
    // sets hasBothSide and hasHDDUnit.
    const auto low = static_cast<uint8_t>(options);
    s->hasBothSide = bit(low, 0);
    s->slot1Attached = bit(low, 1);
    s->hasHDDUnit = bit(low, 2);
    s->hasROMDIMMA = bit(low, 3);
    s->hasROMDIMMB = bit(low, 4);
    s->hasFaceUpTray = bit(low, 5);
    s->hasEnvelopeFeeder = bit(low, 6);
    s->sizeCodeOfMaxPaper = static_cast<int8_t>(f.byte());
    s->modeOfInter = f.s8();
}

}  // namespace

// data begins behind the header, at memorySize, so no marker is searched, and version, printerID,
// statusCode and orgData stay as the caller left them. Null or empty data still runs through the
// layout and stores zeros.
extern "C" void parseStatusVersion145(const char* data, int32_t length, _ZRKStatus* status)
{
    if (status == nullptr) {
        return;
    }
    LineCopy line(data, length);
    line.cutLineFrom(0);
    Fields f(line.data());
    readVersion145(f, status);
}

// Expects data from memorySize on, like parseStatusVersion145, and leaves the header fields and
// orgData alone.
extern "C" void parseStatusVersion146(const char* data, int32_t length, _ZRKStatus* status)
{
    if (status == nullptr) {
        return;
    }
    LineCopy line(data, length);
    line.cutLineFrom(0);
    readVersion146(line.data(), status);
}

extern "C" void parseStatus(const char* text, int32_t length, _ZRKStatus* status)
{
    if (status == nullptr) {
        return;
    }
    LineCopy line(text, length);
    // Done before the marker is searched, so the raw text is kept even when no fields can be
    // decoded.
    copyToOrgData(line, status);
    long start = findData(line, "ST:");
    // Tried only when "ST:" is missing, so "ST:" wins even if a "=" stands ahead of it.
    if (start < 0) {
        start = findData(line, "=");
    }
    if (start < 0) {
        return;
    }
    // Cut only from the data on: findData passes over CR, and a cut from 0 would end the line at
    // such a CR, ahead of the marker.
    line.cutLineFrom(static_cast<size_t>(start));
    Fields header(line.data() + start);
    status->version = header.u8();
    status->printerID = header.u8();
    status->statusCode = static_cast<int16_t>(header.u16());
    // The layout continues where the header stopped, eight digits behind the marker.
    decodeLayout(header.position(), status);
}

extern "C" void parseStatusHB(const char* text, int32_t length, _ZRKStatus* status, int32_t ioType)
{
    if (status == nullptr) {
        return;
    }
    LineCopy line(text, length);
    copyToOrgData(line, status);
    // Must follow copyToOrgData, which clears the buffer.
    status->orgData[kOrgDataIOTypeByte] = static_cast<uint8_t>(ioType);
    // One marker per ioType, without the second try that parseStatus makes; if it is missing, only
    // orgData has changed.
    const long start = findData(line, ioType == 3 ? "ST:" : "=");
    if (start < 0) {
        return;
    }
    line.cutLineFrom(static_cast<size_t>(start));
    Fields f(line.data() + start);
    readHostBasedLine(f, status);
}
