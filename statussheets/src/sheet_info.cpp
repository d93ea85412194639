// Family A's sheet information, decoded from the printer's total-status
// text, and the reply marker in front of it.

#include <algorithm>
#include <array>
#include <cstring>

#include "common/hex_text.h"
#include "sheet_data.h"
#include "statussheets/status_sheet_plugin.h"

namespace statussheets {
namespace {

// Every hex item stops at the text's NUL, and raw fields advance by their
// width only: 260 characters at most are ever read.
class TotalStatusReader {
public:
    TotalStatusReader(const char* text, uint8_t* record) : at_(text), record_(record) {}

    // The byte is widened with its sign, so 0xFF is stored as the 16-bit value -1 and not 255.
    void byteTo(size_t position)
    {
        uint8_t value = 0;
        at_ = getCharFromHexstr(&value, at_);
        putShort(position, static_cast<int8_t>(value));
    }
    void skipByte()
    {
        uint8_t value = 0;
        at_ = getCharFromHexstr(&value, at_);
    }
    void wordTo(size_t position)
    {
        uint16_t value = 0;
        at_ = getShortFromHexstr(&value, at_);
        putShort(position, static_cast<int16_t>(value));
    }
    void skipWord()
    {
        uint16_t value = 0;
        at_ = getShortFromHexstr(&value, at_);
    }
    // Takes four bytes, eight digits, where wordTo takes two, and fills four bytes of the record:
    // position 24 covers 24..27.
    void countTo(size_t position)
    {
        uint32_t value = 0;
        at_ = getFromHexstr(&value, at_, 4);
        const auto count = static_cast<int32_t>(value);
        std::memcpy(record_ + position, &count, sizeof count);
    }
    // Raw fields are taken as they stand, NULs included.
    void rawTo(size_t position, size_t width)
    {
        // Nothing here looks for the end of the text, so the source must still hold width
        // characters.
        std::memcpy(record_ + position, at_, width);
        at_ += width;
    }

private:
    void putShort(size_t position, int16_t value) { std::memcpy(record_ + position, &value, sizeof value); }

    const char* at_;
    uint8_t* record_;
};

}  // namespace

// Copies bytes because the record is a plain byte buffer with no promise of alignment; the host
// byte order matches what putShort wrote.
int16_t sheetInfoShort(const uint8_t* information, size_t position)
{
    int16_t value = 0;
    std::memcpy(&value, information + position, sizeof value);
    return value;
}

int32_t sheetInfoLong(const uint8_t* information, size_t position)
{
    int32_t value = 0;
    std::memcpy(&value, information + position, sizeof value);
    return value;
}

// A field that fills its width has no NUL of its own, so out needs width + 1 bytes: 17 for a
// 16-character field.
const char* sheetInfoText(const uint8_t* information, size_t position, size_t width, char* out)
{
    const auto* text = reinterpret_cast<const char*>(information + position);
    const size_t length = strnlen(text, width);
    std::memcpy(out, text, length);
    out[length] = '\0';
    return out;
}

int32_t GetStatusSheetInfoSize()
{
    return thisSheet().family == SheetFamily::A ? static_cast<int32_t>(kSheetInfoSize) : 0;
}

void parseTotalStatusFromCommon(const char* text, uint8_t* information)
{
    // Positions that no read below fills, such as 22, 56 and 60, stay 0 through this.
    std::memset(information, 0, kSheetInfoSize);
    // Raw fields go on past a NUL: they are read from a copy that is zero
    // behind the text.
    std::array<char, kTotalStatusBytes + 1> copy{};
    std::memcpy(copy.data(), text, strnlen(text, kTotalStatusBytes));
    TotalStatusReader read(copy.data(), information);
    // The calls follow the order of the text, while the positions follow the record. Each call
    // moves the reader on, so dropping or reordering one, even a skip, shifts every later field.
    read.byteTo(0);
    read.skipByte();
    read.skipWord();
    read.skipWord();
    read.countTo(24);
    read.countTo(28);
    read.wordTo(156);
    for (size_t position = 2; position <= 16; position += 2) {
        read.byteTo(position);
    }
    read.skipByte();
    for (size_t position = 36; position <= 42; position += 2) {
        read.byteTo(position);
    }
    read.wordTo(54);
    read.byteTo(58);
    read.skipByte();
    read.byteTo(62);
    read.byteTo(64);
    read.byteTo(52);
    for (size_t position = 66; position <= 76; position += 2) {
        read.byteTo(position);
    }
    for (size_t position = 44; position <= 50; position += 2) {
        read.byteTo(position);
    }
    // The largest raw field ends at byte 249, so the record must hold at least 250 bytes.
    read.rawTo(160, 90);
    read.byteTo(78);
    read.byteTo(18);
    read.byteTo(20);
    read.wordTo(112);
    read.byteTo(114);
    read.rawTo(120, 16);
    read.rawTo(138, 16);
    read.wordTo(92);
    read.wordTo(108);
    read.wordTo(110);
    read.rawTo(94, 12);
    read.rawTo(80, 10);
}

// Looks for the first "ST:" or '=' and moves what follows it to the front, zeroing the freed tail:
// "AB=12" with size 5 becomes "12" and three zeros. Returns 1 when a marker was found, otherwise 0
// with the buffer unchanged.
int32_t commandCheck(char* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const auto length = static_cast<size_t>(size);
    for (size_t i = 0; i < length; ++i) {
        size_t skip = 0;
        if (i + 3 <= length && buffer[i] == 'S' && buffer[i + 1] == 'T' && buffer[i + 2] == ':') {
            skip = 3;
        } else if (buffer[i] == '=') {
            // The signed comparison also catches bytes from 0x80 up, so a control character, a NUL
            // or a non-ASCII byte ahead of the marker ends the search.
            skip = 1;
        } else if (static_cast<signed char>(buffer[i]) < ' ') {
            return 0;
        } else {
            continue;
        }
        const size_t from = i + skip;
        std::memmove(buffer, buffer + from, length - from);
        std::memset(buffer + (length - from), 0, from);
        return 1;
    }
    return 0;
}

int32_t GetStatusSheetInfo(const _ZRKStatus* status, uint8_t* information)
{
    if (thisSheet().family != SheetFamily::A) {
        return 0;
    }
    // The launch record's text need not end in a NUL: the work copy does.
    std::array<char, kTotalStatusBytes + 1> text{};
    std::memcpy(text.data(), launchParam().StatusInfo, kTotalStatusBytes);
    // Only type 1 needs the marker and has it removed; other types are parsed from the first
    // character. On the error return, information has not been written.
    if (status->pIOXType == 1 && commandCheck(text.data(), kTotalStatusBytes) == 0) {
        return SS_ERR_NO_REPLY_MARKER;
    }
    parseTotalStatusFromCommon(text.data(), information);
    return 0;
}

// The name is the same for every family; the caller's buffer needs 11 bytes with the NUL.
void GetStatusFileName(const _ZRKStatus*, const uint8_t*, char* name)
{
    std::strcpy(name, "STATUS.pdf");
}

}  // namespace statussheets
