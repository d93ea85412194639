// The status record written back as a host-based status line.

#include "cmdaccess/status_string.h"

#include <cstring>
#include <initializer_list>

namespace {

// The closing '=' is the marker that parseStatusHB looks for when ioType is not 3; the fields
// start right behind it.
constexpr char kPrefix[] = "@ZRK STATUS CODE=";
constexpr size_t kHostNameSlot = 64;

// value must be 0 to 15; 10 gives 'A', so letters come out in upper case.
char hexDigit(unsigned value)
{
    return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10));
}

// digits hex digits of value, most significant first, and a terminator.
char* writeHex(char* out, uint32_t value, int digits)
{
    // Four digits use shifts of 12, 8, 4 and 0, so 0x1A2B gives 1A2B. digits may be 8 at most,
    // since a shift of 32 or more is undefined for a 32-bit value.
    for (int i = digits - 1; i >= 0; --i) {
        *out++ = hexDigit((value >> (4 * i)) & 0x0F);
    }
    *out = '\0';
    // Points at the terminator, so the next field overwrites it and the line grows without gaps.
    return out;
}

char* writeByte(char* out, uint32_t value)
{
    // The mask cuts a sign-extended value to its low byte: -1 is written as FF.
    return writeHex(out, value & 0xFF, 2);
}

char* writeText(char* out, const char* text)
{
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length + 1);
    return out + length;
}

// The host name up to its first zero byte, padded with blanks, so that the
// fields behind the slot stay part of the line; bytes that would end the
// line are blanked too.
char* writeHostName(char* out, const char* name, size_t capacity)
{
    if (name[0] == '\0') {
        // An empty name becomes 64 '0' characters, not blanks.
        std::memset(out, '0', kHostNameSlot);
    } else {
        size_t i = 0;
        // capacity ends the loop for a name that has no terminator.
        for (; i < kHostNameSlot && i < capacity && name[i] != '\0'; ++i) {
            // The signed comparison also catches bytes from 0x80 up, the same test that endsLine
            // makes when the line is parsed.
            out[i] = static_cast<signed char>(name[i]) < 0x20 ? ' ' : name[i];
        }
        std::memset(out + i, ' ', kHostNameSlot - i);
    }
    out[kHostNameSlot] = '\0';
    return out + kHostNameSlot;
}

}  // namespace

// out needs room for 5 bytes, four digits and the terminator; a null out is ignored.
extern "C" void get4DigitHexString(unsigned short value, char* out)
{
    if (out != nullptr) {
        writeHex(out, value, 4);
    }
}

extern "C" void get6DigitHexString(unsigned int value, char* out)
{
    if (out != nullptr) {
        writeHex(out, value & 0xFFFFFF, 6);
    }
}

extern "C" void get8DigitHexString(unsigned int value, char* out)
{
    if (out != nullptr) {
        writeHex(out, value, 8);
    }
}

// Writes fixed-width fields in the order in which readHostBasedLine reads them, so a field added,
// dropped or widened here must change there too. The result has 245 characters, 17 of prefix and
// 228 of fields, so out needs 246 bytes.
extern "C" void makeZRKStatusString(const _ZRKStatus* s, char* out, int32_t colour)
{
    if (s == nullptr || out == nullptr) {
        return;
    }
    const auto u16 = [](int32_t value) { return static_cast<uint32_t>(value) & 0xFFFF; };
    const auto u32 = [](int32_t value) { return static_cast<uint32_t>(value); };
    const auto printStatus = static_cast<uint16_t>(s->printStatus);

    char* p = writeText(out, kPrefix);
    p = writeByte(p, u32(s->version));
    p = writeByte(p, u32(s->printerID));
    p = writeHex(p, u16(s->statusCode), 4);
    // Only the low byte goes here; the high byte follows behind the size codes. 0x0123 is written
    // as 23 here and 01 there.
    p = writeByte(p, printStatus);
    p = writeByte(p, u32(s->protcolErrorCode));
    p = writeHex(p, u32(s->currentBuffSize), 8);
    p = writeHex(p, u32(s->printingStaus), 8);
    p = writeHex(p, u16(s->numberOfPrinted), 4);
    p = writeHex(p, s->printDocID, 4);
    p = writeHex(p, u16(s->printedPaperNum), 4);
    p = writeHostName(p, s->jobHostName, sizeof s->jobHostName);
    p = writeHex(p, u32(s->countOfPrint) & 0xFFFFFF, 6);
    p = writeHex(p, u32(s->numberOfColorCompletedPaper) & 0xFFFFFF, 6);
    p = writeHex(p, u16(s->consumptionWarningStatus), 4);
    for (int16_t value : {s->restOfYToner, s->restOfMToner, s->restOfCToner, s->restOfToner, s->lifeOfExposureUnit,
                          s->amountOfWasteToner, s->restOfOilRoll}) {
        p = writeByte(p, u32(value));
    }
    // Fills a byte that readHostBasedLine skips.
    p = writeText(p, "FF");
    for (int16_t value : {s->sizeCodeOfTray, s->sizeCodeOfCassette1, s->sizeCodeOfCassette2, s->sizeCodeOfCassette3}) {
        p = writeByte(p, u32(value));
    }
    p = writeByte(p, printStatus >> 8);
    for (int16_t value : {s->restOfTray, s->restOfCassette1, s->restOfCassette2, s->restOfCassette3}) {
        p = writeByte(p, u32(value));
    }
    p = writeText(p, "FF");
    for (int16_t value : {s->timeOfSleep, s->priorityMP, s->setTonerOutStop}) {
        p = writeByte(p, u32(value));
    }
    p = writeByte(p, s->tonerCapacity);
    p = writeText(p, "00");
    p = writeHex(p, u32(s->versionOfROM), 8);
    p = writeHex(p, u32(s->colorManagerVersion), 8);
    p = writeHex(p, u32(s->cmTableDataVersion), 8);
    p = writeHex(p, u16(s->memorySize), 4);
    p = writeHex(p, u32(s->sizeOfInitBuff), 8);
    // Only the low byte of colour counts, so 0x100 gives 00.
    p = writeText(p, (colour & 0xFF) != 0 ? "01" : "00");
    p = writeByte(p, u32(s->maxResolution));
    for (int16_t value : {s->amountOfTray, s->amountOfCassette1, s->amountOfCassette2, s->amountOfCassette3,
                          s->sizeOfBandHead, s->amountOfFaseupTray, s->amountOfFasedownTray}) {
        p = writeByte(p, u32(value));
    }
    p = writeHex(p, u16(s->optionConstitutionInf), 4);
    p = writeByte(p, u32(s->sizeCodeOfMaxPaper));
    writeByte(p, u32(s->modeOfInter));
}
