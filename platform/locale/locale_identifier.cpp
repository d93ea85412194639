// Canonical locale identifiers from the names that preferences, the
// environment and ".lproj" folders use.

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/locale/preferred_languages.h"

namespace platform::locale {

namespace {

// Older preference values and ".lproj" folders name languages in English.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kLanguageNames = {{
    {"English", "en"},
    {"Japanese", "ja"},
    {"French", "fr"},
    {"German", "de"},
    {"Italian", "it"},
    {"Spanish", "es"},
    {"Dutch", "nl"},
    {"Portuguese", "pt"},
    {"Korean", "ko"},
}};

bool isAlpha(std::string_view part)
{
    // The character type is unsigned because isalpha is undefined for negative values, which bytes
    // above 127 can be in a plain char. An empty part passes this test, so callers check the
    // length or emptiness themselves.
    return std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}

bool isDigits(std::string_view part)
{
    return std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Giving both ends of both ranges makes texts of different length unequal, so "Germ" does not
    // match "German".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The first character has its own case rule: false and false give "pt", true and false give
// "Hans", true and true give "BR".
std::string withCase(std::string_view part, bool firstUpper, bool restUpper)
{
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
        const auto c = static_cast<unsigned char>(part[i]);
        const bool upper = i == 0 ? firstUpper : restUpper;
        out += static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
    }
    return out;
}

}  // namespace

std::optional<std::string> canonicalLocaleIdentifier(std::string_view name)
{
    // "ll_RR.codeset@modifier": the codeset and the modifier name no language.
    name = name.substr(0, name.find_first_of(".@"));
    // Tested after the cut, so "C.UTF-8" is refused like "C". A name that starts with '.' or '@'
    // is empty by now.
    if (name.empty() || name == "C" || name == "POSIX") {
        return std::nullopt;
    }
    // Full names have to be recognised before the split, where "Japanese" would fail the check for
    // a language of two or three letters. The whole name must match, so "English_US" is not found
    // here.
    for (const auto& [english, code] : kLanguageNames) {
        if (equalsIgnoringCase(name, english)) {
            return std::string(code);
        }
    }

    std::string language;
    std::string script;
    std::string region;
    size_t index = 0;
    // Takes one part per turn, with '-' and '_' as equal separators. For "zh-hans_cn.UTF-8" the
    // codeset is already gone; the turns give "zh", "Hans" and "CN", and the result is
    // "zh-Hans_CN".
    while (!name.empty()) {
        const size_t end = name.find_first_of("-_");
        const std::string_view part = name.substr(0, end);
        name = end == std::string_view::npos ? std::string_view() : name.substr(end + 1);
        if (end != std::string_view::npos && name.empty()) {
            return std::nullopt;  // a trailing separator
        }
        if (index++ == 0) {
            if ((part.size() != 2 && part.size() != 3) || !isAlpha(part)) {
                return std::nullopt;
            }
            language = withCase(part, false, false);
        } else if (part.empty() || !(isAlpha(part) || isDigits(part))) {
            // An empty part between two separators, as in "en--US", makes the whole name invalid.
            return std::nullopt;
        } else if (part.size() == 4 && isAlpha(part) && script.empty() && region.empty()) {
            // A script counts only before the region and only once: "zh_CN_Hans" gives "zh_CN".
            script = withCase(part, true, false);
        } else if (((part.size() == 2 && isAlpha(part)) || (part.size() == 3 && isDigits(part))) && region.empty()) {
            // Two letters or three digits make a region, so "es-419" gives "es_419". Parts that
            // fit no branch are passed over: "en_US_POSIX" gives "en_US".
            region = withCase(part, true, true);
        }
        // Variants and extensions are dropped.
    }
    // The separators are fixed here whatever the input used, so "pt-BR" and "pt_br" both give
    // "pt_BR" and can be compared as plain text.
    std::string canonical = language;
    if (!script.empty()) {
        canonical += '-' + script;
    }
    if (!region.empty()) {
        canonical += '_' + region;
    }
    return canonical;
}

}  // namespace platform::locale
