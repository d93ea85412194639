// Hex dumps and one-line prints of common values, written without time stamp.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "debug_writer.h"

namespace kernova::debug {
namespace {

// Turns memory and common value types into readable text and passes it to writeMessage with
// stamping disallowed. Short prints are formatted by piece, while hex rows and strings are built
// by hand, since they carry bytes that need filtering or an explicit length. A hex dump is a
// series of separate messages, and the configuration is read again for each one, so a change to it
// can take effect in the middle of a dump.
constexpr int kRowBytes = 16;

// Formats one piece (cut to the piece buffer) and writes it.
void KERNOVA_PRINTF(1, 2) piece(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    const bool formatted = formatInto(text, kPieceBuffer, format, args);
    va_end(args);
    // A piece that cannot be formatted is dropped without notice.
    if (formatted) {
        writeMessage(text, false);
    }
}

std::string hexRow(const unsigned char* row, int count, long offset)
{
    char text[kPieceBuffer];
    // The newline leads the row, so the title line before it needs none and DebugHex ends the last
    // row itself. The prefix and 16 columns of three characters take 54 characters for offsets of
    // up to four digits, well inside the buffer.
    int used = std::snprintf(text, sizeof text, "\n%04lx:", offset);
    for (int i = 0; i < kRowBytes; ++i) {
        if (i < count) {
            used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "%s%02lX", i == 8 ? "-" : " ",
                                  static_cast<unsigned long>(row[i]));
        } else {
            // Three blanks stand for each absent byte to keep the ASCII column aligned: a row of 5
            // bytes gets 33 blanks.
            used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "   ");
        }
    }
    std::string line(text, static_cast<size_t>(used));
    line += "     ";
    for (int i = 0; i < count; ++i) {
        line += row[i] < 0x20 || row[i] > 0x7E ? '.' : static_cast<char>(row[i]);
    }
    return line;
}

}  // namespace
}  // namespace kernova::debug

using namespace kernova::debug;

extern "C" void DebugHex(const char* label, int32_t size, const void* data)
{
    // The pieces carry no stamps, so the time goes in a line of its own before the dump.
    if (readConfig().insertTime != 0) {
        DebugDate();
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Null data or a negative size gives no rows, though the header still prints the size as
    // passed.
    const int32_t length = bytes == nullptr || size < 0 ? 0 : size;
    // The header shows the first byte; there is none to show for no data.
    const unsigned first = length > 0 ? bytes[0] : 0;
    piece("%s(size=%d,adr=%#x)[%s]\n", labelOr(label, "").c_str(), size, first, "1Byte");
    piece("%s", "ADDR  +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F        - ASCII -");
    for (int32_t offset = 0; offset < length; offset += kRowBytes) {
        // The last row may be short: 20 bytes give rows at offsets 0 and 16 with 16 and 4 bytes.
        const int count = std::min<int32_t>(kRowBytes, length - offset);
        writeMessage(hexRow(bytes + offset, count, offset), false);
    }
    if (size != 0) {
        piece("%s", "\n");
    }
}

extern "C" void DebugSignature(const char* label, uint32_t code)
{
    // The lowest byte is printed first: 0x64636261 gives [abcd].
    piece("%s = [%c%c%c%c]\n", labelOr(label, "Signature").c_str(), static_cast<int>(code & 0xFF),
          static_cast<int>((code >> 8) & 0xFF), static_cast<int>((code >> 16) & 0xFF),
          static_cast<int>((code >> 24) & 0xFF));
}

extern "C" void DebugPString(const char* label, const unsigned char* text)
{
    std::string line = labelOr(label, "NoTitle =") + " [";
    if (text != nullptr) {
        // The first byte holds the length, up to 255, and no terminator is needed: 3, 'a', 'b',
        // 'c' gives [abc].
        line.append(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    line += "]\n";
    writeMessage(line, false);
}

extern "C" void DebugCFString(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    const bool formatted = formatInto(text, kMessageBuffer, format, args);
    va_end(args);
    if (!formatted) {
        return;
    }
    // Bytes that are not UTF-8 (the system encoding) are shown as '?'.
    std::string shown;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
        // character, such as a stray continuation byte.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // The length test comes before the continuation bytes are read, so a character cut off at
        // the end of the text is not read past it.
        bool valid = length != 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        if (valid) {
            shown.append(text, i, length);
            i += length;
        } else {
            shown += '?';
            // Only one byte is skipped, so valid text after it survives: C3 28 becomes "?(".
            ++i;
        }
    }
    shown += '\n';
    writeMessage(shown, false);
}

extern "C" void DebugCGPoint(const char* label, double x, double y)
{
    // The temporary label string lives until the whole call ends, so its c_str() stays valid while
    // piece formats.
    piece("%s = (x = %f y = %f)\n", labelOr(label, "CGPoint").c_str(), x, y);
}

extern "C" void DebugCGSize(const char* label, double width, double height)
{
    piece("%s = (width = %f height = %f)\n", labelOr(label, "CGSize").c_str(), width, height);
}

extern "C" void DebugCGRect(const char* label, KernovaCGRect rect)
{
    piece("%s = (x = %f y = %f width = %f height = %f)\n", labelOr(label, "CGRect").c_str(), rect.x, rect.y, rect.width,
          rect.height);
}

extern "C" void DebugRect(const char* label, KernovaQDRect rect)
{
    // W and H are derived here and may be negative: left 20 and right 120 give W = 100, and
    // swapped they give -100.
    piece("%s = (top = %d left = %d right = %d bottom = %d : W = %d H = %d)\n", labelOr(label, "Rect").c_str(),
          rect.top, rect.left, rect.right, rect.bottom, rect.right - rect.left, rect.bottom - rect.top);
}

extern "C" void DebugCTM(const char* label, KernovaCGAffineTransform transform)
{
    piece("%s = (a = %f b = %f c = %f d = %f tx = %f ty = %f)\n", labelOr(label, "CTM").c_str(), transform.a,
          transform.b, transform.c, transform.d, transform.tx, transform.ty);
}
