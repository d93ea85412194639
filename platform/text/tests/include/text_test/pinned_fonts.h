#pragma once
// Linking vorna_text_pinned_fonts makes a test program see only these font
// files, whatever the machine has installed: fontconfig reads a private
// configuration written at start-up, before any font is looked up.

#include <string_view>

namespace text_test {

// The pinned files' PostScript names.
inline constexpr std::string_view kPinnedFonts[] = {
    "DejaVuSans", "LiberationSans", "LiberationSerif", "IPAGothic",
    "IPAPGothic", "IPAMincho",      "IPAPMincho",      "DroidSansFallback",
};

}  // namespace text_test
