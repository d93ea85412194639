// Cutting a line of text to its field.

#include "platform/ui/text_cut.h"

#include "platform/base/utf8_text.h"

namespace platform::ui {

std::string cutToWidth(std::string_view text, double width, const TextMeasure& measure)
{
    if (measure(text) <= width) {
        return std::string(text);
    }
    const double room = width - measure("...");
    std::string_view rest = text;
    while (!rest.empty() && measure(rest) >= room) {
        rest = rest.substr(0, platform::base::utf8CutLength(rest, rest.size() - 1));
    }
    return std::string(rest) + "...";
}

}  // namespace platform::ui
