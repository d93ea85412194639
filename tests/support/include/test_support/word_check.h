#pragma once
// Whether a text a window or a PPD shows is a word for the user: not a
// keyword (one run of letters joined in camel case), not a key of a strings
// table, not a title without its text.

#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

// What makes the text no word; empty when it is one.
inline std::string notAWord(std::string_view text)
{
    if (text.empty()) {
        return "no text";
    }
    if (text == ":") {
        return "a title without its text";
    }
    const bool oneRun = text.find(' ') == std::string_view::npos;
    for (size_t i = 1; oneRun && i < text.size(); ++i) {
        if (std::islower(static_cast<unsigned char>(text[i - 1])) != 0 &&
            std::isupper(static_cast<unsigned char>(text[i])) != 0) {
            return "a keyword";
        }
    }
    if (text.find('_') != std::string_view::npos || text.find("%@") != std::string_view::npos) {
        return "a key";
    }
    return {};
}

// A whole number, maybe negative: a code where the choices need words.
inline bool isBareNumber(std::string_view text)
{
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace test_support
