// Cutting a line of text to its field's width.

#include "platform/ui/text_cut.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::cutToWidth;

// Six points a byte, as the recording views measure.
double sixEach(std::string_view text)
{
    return 6.0 * static_cast<double>(text.size());
}

TEST(TextCut, LongTextsKeepTheirStartAndEndInDots)
{
    struct Case {
        const char* text;
        double width;
        const char* shown;
    };
    const Case cases[] = {
        {"Letter", 36, "Letter"},                // fits exactly
        {"Letter", 35, "Le..."},                 // the rest must be narrower than 35 - 18
        {"Letter", 18, "..."},                   // no room beside the dots
        {"", 0, ""},                             // nothing to cut
        {"A4 \xc3\xa9t\xc3\xa9", 46, "A4 ..."},  // never inside a character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cutToWidth(c.text, c.width, sixEach), c.shown);
    }
}

}  // namespace
