// Watermark file names and bounded out texts.

#include "mark_folders.h"

#include "common/text_strings.h"

namespace sedlow {

// Builds watermark file names from mark numbers and copies texts whole or not at all into
// fixed-size buffers.
std::string waterMarkFileName(uint16_t markNumber)
{
    const unsigned number = markNumber & 0xFFu;
    const unsigned place = markNumber >> 14;  // 3 overseas, 1 domestic
    // 0x400E has place 1 and number 14, giving "1400.pdf"; 0x4005 gives "5.pdf".
    const bool hundreds = place == 3 || (place == 1 && number == 14);
    return std::to_string(number) + (hundreds ? "00.pdf" : ".pdf");
}

void copyOutText(char* out, std::string_view text)
{
    // At most 255 bytes fit beside the terminator. A text with an inner NUL would be cut there by
    // the C string copy.
    if (text.size() >= kOutTextSize || text.find('\0') != std::string_view::npos) {
        return;
    }
    const std::string terminated(text);
    strnCopy(out, terminated.c_str(), static_cast<int32_t>(kOutTextSize - 1));
}

}  // namespace sedlow
