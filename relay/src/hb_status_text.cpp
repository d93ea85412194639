// The host-based status text "ST:" and its push to the status file, only
// when it changed.

#include <cstring>
#include <initializer_list>

#include "cmdaccess/status_string.h"
#include "hb_replies.h"

namespace ferlay {

namespace {

// Turns the decoded printer status into a fixed-width line of hex fields and hands it to the write
// function when it differs from the line last sent. pushStatusText builds the line from the shared
// protocol record, compares it with the copy kept there, stores the new copy and sends it. Fields
// are found by offset alone, with no separators, so moving or widening one shifts the meaning of
// what follows.
class TextWriter {
public:
    explicit TextWriter(char* out) : out_(out) {}

    void hex(size_t at, uint32_t value, int digits)
    {
        // Eight digits and a NUL are the longest result. Only the digits are copied on, so no NUL
        // lands inside the line.
        char field[9]{};
        if (digits == 2) {
            // The two-digit form is the tail of a four-digit one: 0x51 gives "0051" and "51" is
            // copied. The mask drops the sign extension of negative 16-bit values, so -1 becomes
            // FF.
            get4DigitHexString(static_cast<unsigned short>(value & 0xFF), field);
            std::memcpy(out_ + at, field + 2, 2);
        } else if (digits == 4) {
            get4DigitHexString(static_cast<unsigned short>(value), field);
            std::memcpy(out_ + at, field, 4);
        } else if (digits == 6) {
            get6DigitHexString(value, field);
            std::memcpy(out_ + at, field, 6);
        } else {
            get8DigitHexString(value, field);
            std::memcpy(out_ + at, field, 8);
        }
    }
    // A run of two-digit fields from at on.
    void hexBytes(size_t at, std::initializer_list<int16_t> values)
    {
        for (const int16_t value : values) {
            hex(at, static_cast<uint32_t>(value), 2);
            at += 2;
        }
    }
    void text(size_t at, const char* characters) { std::memcpy(out_ + at, characters, std::strlen(characters)); }

private:
    char* out_;
};

// The printer's host-name bytes stand in the text as they are, except those
// that would end or break the line (NUL, control bytes, bytes from 0x80).
char hostNameByte(char c)
{
    // Plain char may be signed; the cast makes the range test work on byte values 0 to 255.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u >= 0x7F ? ' ' : c;
}

}  // namespace

void MakeStatusString(const _ZRKStatus& s, uint8_t colour, char* out)
{
    std::memset(out, '0', kStatusTextLength);
    // 232 counts the bytes after this one, from "ST:" through the closing NUL.
    out[0] = static_cast<char>(kStatusTextLength - 1);
    TextWriter w(out);
    w.text(1, "ST:");
    w.hex(4, static_cast<uint32_t>(s.version), 2);
    w.hex(6, static_cast<uint32_t>(s.printerID), 2);
    w.hex(8, static_cast<uint16_t>(s.statusCode), 4);
    // Only the low byte of printStatus fits here; the high byte goes to offset 148. A value of
    // 0x1234 puts 34 here and 12 there.
    w.hex(12, static_cast<uint32_t>(s.printStatus), 2);
    w.hex(14, static_cast<uint32_t>(s.protcolErrorCode), 2);
    w.hex(16, static_cast<uint32_t>(s.currentBuffSize), 8);
    w.hex(24, static_cast<uint32_t>(s.printingStaus), 8);
    w.hex(32, static_cast<uint16_t>(s.numberOfPrinted), 4);
    w.hex(36, s.printDocID, 4);
    w.hex(40, static_cast<uint16_t>(s.printedPaperNum), 4);
    // The name fills offsets 44 to 107 at full width, with no terminator, so the next field stays
    // at 108.
    for (size_t i = 0; i < 64; ++i) {
        out[44 + i] = hostNameByte(s.jobHostName[i]);
    }
    w.hex(108, static_cast<uint32_t>(s.countOfPrint), 6);
    w.hex(114, static_cast<uint32_t>(s.numberOfColorCompletedPaper), 6);
    w.hex(120, static_cast<uint16_t>(s.consumptionWarningStatus), 4);
    w.hexBytes(124, {s.restOfYToner, s.restOfMToner, s.restOfCToner, s.restOfToner, s.lifeOfExposureUnit,
                     s.amountOfWasteToner, s.restOfOilRoll});
    w.text(138, "FF");
    w.hexBytes(140, {s.sizeCodeOfTray, s.sizeCodeOfCassette1, s.sizeCodeOfCassette2, s.sizeCodeOfCassette3});
    w.hex(148, static_cast<uint32_t>(static_cast<uint16_t>(s.printStatus) >> 8), 2);
    w.hexBytes(150, {s.restOfTray, s.restOfCassette1, s.restOfCassette2, s.restOfCassette3});
    w.text(158, "FF");
    w.hexBytes(160, {s.timeOfSleep, s.priorityMP, s.setTonerOutStop, s.tonerCapacity});
    w.text(168, "00");
    w.hex(170, static_cast<uint32_t>(s.versionOfROM), 8);
    w.hex(178, static_cast<uint32_t>(s.colorManagerVersion), 8);
    w.hex(186, static_cast<uint32_t>(s.cmTableDataVersion), 8);
    w.hex(194, static_cast<uint16_t>(s.memorySize), 4);
    w.hex(198, static_cast<uint32_t>(s.sizeOfInitBuff), 8);
    // The sense is inverted: a colour model writes 00, any other 01.
    w.text(206, colour != 0 ? "00" : "01");
    w.hex(208, static_cast<uint32_t>(s.maxResolution), 2);
    w.hexBytes(210, {s.amountOfTray, s.amountOfCassette1, s.amountOfCassette2, s.amountOfCassette3, s.sizeOfBandHead,
                     s.amountOfFasedownTray, s.amountOfFaseupTray});
    w.hex(224, static_cast<uint16_t>(s.optionConstitutionInf), 4);
    w.hex(228, static_cast<uint32_t>(s.sizeCodeOfMaxPaper), 2);
    w.hex(230, static_cast<uint32_t>(s.modeOfInter), 2);
    out[kStatusTextLength - 1] = '\0';
}

int16_t SendStatus(const char* text)
{
    HBProtocol& p = protocol();
    if (p.gPMProc == nullptr || text == nullptr) {
        return 0;
    }
    // Read as unsigned, since 232 in a signed char would give -24.
    long length = static_cast<unsigned char>(text[0]);
    // The length byte travels too: the status-file reader looks for "ST:" after it.
    return p.gPMProc(const_cast<char*>(text), &length, kPMStoreStatusText);
}

void pushStatusText(bool force)
{
    HBProtocol& p = protocol();
    char text[kStatusTextLength];
    MakeStatusString(p.status, p.colour, text);
    // The comparison covers the finished text, so a status change that no field shows causes no
    // write.
    if (!force && p.lastTextLength == kStatusTextLength &&
        std::memcmp(p.lastText.data(), text, kStatusTextLength) == 0) {
        return;
    }
    std::memcpy(p.lastText.data(), text, kStatusTextLength);
    p.lastTextLength = kStatusTextLength;
    SendStatusString(text);
}

}  // namespace ferlay
