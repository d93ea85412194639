// The user's preferred languages: the process's own where it set them, else
// the languages preference where it is set, else the environment's locale
// variables; English where none of them names a language.

#include <cstdlib>

#include "platform/cf/plist.h"
#include "platform/core/root.h"
#include "platform/locale/preferred_languages.h"

namespace platform::locale {

namespace {

// A desktop session always lists at least its system's language; one whose
// locale names none (C, POSIX, unset) reads English.
constexpr std::string_view kFallbackLanguage = "en";

void appendCanonical(std::vector<std::string>& languages, std::string_view name)
{
    if (auto canonical = canonicalLocaleIdentifier(name)) {
        languages.push_back(std::move(*canonical));
    }
}

// nullopt when the preference is not set (no file, no key, not a non-empty
// array), so that the environment decides.
std::optional<std::vector<std::string>> languagesFromPreference()
{
    const std::optional<std::string> file = languagesPreferenceFile();
    if (!file) {
        return std::nullopt;
    }
    const cf::ReadResult read = cf::readPlistFile(core::path(*file));
    const cf::Value* value = read.ok() ? read.value.find(kLanguagesPreferenceKey) : nullptr;
    const cf::Array* entries = value ? value->asArray() : nullptr;
    if (!entries || entries->empty()) {
        return std::nullopt;
    }
    std::vector<std::string> languages;
    for (const cf::Value& entry : *entries) {
        const std::string* name = entry.asString();
        if (!name) {
            break;
        }
        appendCanonical(languages, *name);
    }
    return languages;
}

// The languages of a ':'-separated list of names.
std::vector<std::string> languagesOfList(std::string_view list)
{
    std::vector<std::string> languages;
    while (!list.empty()) {
        const size_t end = list.find(':');
        appendCanonical(languages, list.substr(0, end));
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return languages;
}

std::vector<std::string> languagesFromEnvironment()
{
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || *value == '\0') {
            continue;
        }
        std::vector<std::string> languages = languagesOfList(value);
        if (!languages.empty()) {
            return languages;
        }
    }
    return {};
}

}  // namespace

std::optional<std::string> languagesPreferenceFile()
{
    const std::string user = core::consoleUserName();
    if (user.empty() || user == "." || user == ".." || user.find('/') != std::string::npos) {
        return std::nullopt;
    }
    return "/Users/" + user + "/Library/Preferences/.GlobalPreferences.plist";
}

void setProcessLanguages(std::span<const std::string> names)
{
    std::string list;
    for (const std::string& name : names) {
        if (auto canonical = canonicalLocaleIdentifier(name)) {
            list += list.empty() ? "" : ":";
            list += *canonical;
        }
    }
    if (list.empty()) {
        ::unsetenv(kProcessLanguagesVariable);
    } else {
        ::setenv(kProcessLanguagesVariable, list.c_str(), 1);
    }
}

std::vector<std::string> preferredLanguages()
{
    if (const char* own = std::getenv(kProcessLanguagesVariable); own != nullptr && *own != '\0') {
        if (std::vector<std::string> languages = languagesOfList(own); !languages.empty()) {
            return languages;
        }
    }
    std::optional<std::vector<std::string>> preference = languagesFromPreference();
    std::vector<std::string> languages = preference ? std::move(*preference) : languagesFromEnvironment();
    if (languages.empty()) {
        languages.emplace_back(kFallbackLanguage);
    }
    return languages;
}

}  // namespace platform::locale
