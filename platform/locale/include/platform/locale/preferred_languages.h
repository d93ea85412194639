#pragma once
// The user's preferred languages as canonical locale identifiers.
//
// A process that set its own languages (setProcessLanguages, an
// application's own "AppleLanguages") gets those. Otherwise the list comes
// from the "AppleLanguages" array of the console user's global preferences,
// "/Users/<user>/Library/Preferences/.GlobalPreferences.plist" below the
// root. Where that preference is not a non-empty array, the environment gives
// it instead: LANGUAGE (a ':'-separated list), else LC_ALL, else LC_MESSAGES,
// else LANG. Where the one that decides names no language, the list is
// English alone, as a desktop session always lists one.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::locale {

// The preference's key and the file that holds it (a system path, not yet
// below the root); nullopt when the console user's name cannot form a path.
inline constexpr std::string_view kLanguagesPreferenceKey = "AppleLanguages";
std::optional<std::string> languagesPreferenceFile();

// A language or locale name in canonical form: the language in lower case,
// a script after '-' in title case, a region after '_' in upper case
// ("pt-BR" -> "pt_BR", "zh-hans" -> "zh-Hans", "en_US.UTF-8" -> "en_US",
// "Japanese" -> "ja"). A codeset, a modifier and variants are dropped.
// nullopt for "C", "POSIX" and anything that names no language.
std::optional<std::string> canonicalLocaleIdentifier(std::string_view name);

// Sets the process's own languages (names as canonicalLocaleIdentifier
// takes them; those that name no language are dropped), for this process and
// every library it loads: they are kept in its environment, under
// kProcessLanguagesVariable, which all of its modules share. An empty list,
// or one that names no language, clears them. Call it before other threads
// start.
inline constexpr const char* kProcessLanguagesVariable = "VORNA_PROCESS_LANGUAGES";
void setProcessLanguages(std::span<const std::string> names);

// Most preferred first, never empty. The preference's entries are read up to
// the first one that is not a text; entries that name no language are
// skipped. English ("en") alone when nothing names a language.
std::vector<std::string> preferredLanguages();

}  // namespace platform::locale
