// Choosing a bundle's localization by the user's preferred languages, and
// finding resources in it.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/locale/localization.h"
#include "platform/locale/preferred_languages.h"

namespace platform::locale {

namespace fs = std::filesystem;

namespace {

// Reduces the names of a bundle's .lproj folders and the user's languages to language, script and
// region, and scores them against each other. The first preferred language with any match decides.
// Where none matches, the development region from the bundle's info dictionary does, and after
// that the first name in the list. Resource lookup runs on the same choice and turns a bare file
// name into the path of an existing file. Listings are not kept between calls, so the lookups by
// bundle read the directory again.
constexpr std::string_view kLprojExtension = ".lproj";

struct LocaleParts {
    std::string language;
    std::string script;
    std::string region;
};

// Parts of a canonical identifier ("ll-Ssss_RR"). Chinese regions imply
// their script, so that "zh_CN" and "zh-Hans" meet.
std::optional<LocaleParts> localeParts(std::string_view name)
{
    const std::optional<std::string> canonical = canonicalLocaleIdentifier(name);
    if (!canonical) {
        return std::nullopt;
    }
    std::string_view rest(*canonical);
    LocaleParts parts;
    // The region is cut off first, so that what is left holds language and script: "zh-Hant_TW"
    // gives "TW", then "Hant", then "zh".
    const size_t regionStart = rest.find('_');
    if (regionStart != std::string_view::npos) {
        parts.region = rest.substr(regionStart + 1);
        rest = rest.substr(0, regionStart);
    }
    const size_t scriptStart = rest.find('-');
    if (scriptStart != std::string_view::npos) {
        parts.script = rest.substr(scriptStart + 1);
        rest = rest.substr(0, scriptStart);
    }
    parts.language = rest;
    // A script given in the name wins over the region's. Bare "zh" keeps an empty script, which
    // matchScore accepts beside either one.
    if (parts.language == "zh" && parts.script.empty()) {
        if (parts.region == "CN" || parts.region == "SG") {
            parts.script = "Hans";
        } else if (parts.region == "TW" || parts.region == "HK" || parts.region == "MO") {
            parts.script = "Hant";
        }
    }
    return parts;
}

// 0: no match; 3: same language, script and region; 2: the bare language;
// 1: the language with another region.
int matchScore(const LocaleParts& wanted, const LocaleParts& offered)
{
    if (wanted.language != offered.language) {
        return 0;
    }
    // Scripts clash only when both are known: "zh-Hans" never gets "zh_TW" (Hant), while plain
    // "zh" may.
    if (!wanted.script.empty() && !offered.script.empty() && wanted.script != offered.script) {
        return 0;
    }
    if (wanted.script == offered.script && wanted.region == offered.region) {
        return 3;
    }
    // Only the offered region counts here. For "pt_AO", "pt" scores 2 and "pt_BR" 1; for "zh_CN",
    // an offered "zh-Hans" scores 2 as well.
    return offered.region.empty() ? 2 : 1;
}

// A missing key and a value that is not text both give an empty view, which
// developmentLocalization takes as no region. The view refers to the stored text and must not
// outlive it.
std::string_view infoString(const bundle::Bundle& bundle, std::string_view key)
{
    const cf::Value* value = bundle.infoDictionary().find(key);
    const std::string* text = value ? value->asString() : nullptr;
    return text ? std::string_view(*text) : std::string_view();
}

// The localization that stands for the development region, if any.
std::optional<std::string> developmentLocalization(std::span<const std::string> localizations,
                                                   std::string_view developmentRegion)
{
    if (developmentRegion.empty()) {
        return std::nullopt;
    }
    const std::optional<std::string> wanted = canonicalLocaleIdentifier(developmentRegion);
    for (const std::string& name : localizations) {
        // The literal comparison lets a region without a canonical form still find its folder.
        // Without the test of wanted, two names that both lack a canonical form would compare
        // equal as nullopts.
        if (name == developmentRegion || (wanted && canonicalLocaleIdentifier(name) == wanted)) {
            return name;
        }
    }
    return std::nullopt;
}

// Keeps a joined path directly inside its folder. A name starting with '/' would replace the whole
// path in fs::path's operator/, and a NUL would cut it short in system calls.
bool isPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

std::vector<std::string> bundleLocalizations(const bundle::Bundle& bundle)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overloads, a missing or unreadable directory ends the loop instead of
    // throwing. is_directory writes to the same ec, but increment sets it anew before the loop
    // tests it.
    for (fs::directory_iterator it(bundle.resourcesPath(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // The strict size test skips a folder called just ".lproj", which would give an empty
        // name.
        if (file.size() > kLprojExtension.size() && file.ends_with(kLprojExtension) && it->is_directory(ec)) {
            names.push_back(file.substr(0, file.size() - kLprojExtension.size()));
        }
    }
    // Directory order is unspecified; sorting makes ties and the fallback to the first name
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives nullopt only for an empty list. The result keeps the spelling of the list, "Portuguese"
// and not "pt", so that it can be turned back into a folder name.
std::optional<std::string> preferredLocalization(std::span<const std::string> localizations,
                                                 std::span<const std::string> languages,
                                                 std::string_view developmentRegion)
{
    if (localizations.empty()) {
        return std::nullopt;
    }
    std::vector<std::optional<LocaleParts>> offered;
    offered.reserve(localizations.size());
    for (const std::string& name : localizations) {
        // Names without a canonical form stay as nullopt, so that an index means the same in
        // offered and localizations.
        offered.push_back(localeParts(name));
    }
    // Order beats score: with "pt_PT" and "en" offered, the languages "pt_BR", "en" give "pt_PT"
    // at score 1, though "en" would score 3.
    for (const std::string& language : languages) {
        const std::optional<LocaleParts> wanted = localeParts(language);
        if (!wanted) {
            continue;
        }
        int bestScore = 0;
        size_t best = 0;
        for (size_t i = 0; i < offered.size(); ++i) {
            const int score = offered[i] ? matchScore(*wanted, *offered[i]) : 0;
            // Strictly greater, so the earliest of equal scores wins.
            if (score > bestScore) {
                bestScore = score;
                best = i;
            }
        }
        if (bestScore > 0) {
            return localizations[best];
        }
    }
    if (auto development = developmentLocalization(localizations, developmentRegion)) {
        return development;
    }
    return localizations.front();
}

std::optional<std::string> preferredLocalization(const bundle::Bundle& bundle)
{
    const std::vector<std::string> localizations = bundleLocalizations(bundle);
    const std::vector<std::string> languages = preferredLanguages();
    return preferredLocalization(localizations, languages, infoString(bundle, "CFBundleDevelopmentRegion"));
}

std::optional<std::string> localizedResourcePath(const bundle::Bundle& bundle, std::string_view name)
{
    if (!isPlainFileName(name)) {
        return std::nullopt;
    }
    const fs::path resources(bundle.resourcesPath());
    // The unlocalized file comes first and hides files of the same name in the .lproj folders.
    std::vector<fs::path> candidates{resources / name};
    const std::vector<std::string> localizations = bundleLocalizations(bundle);
    const std::vector<std::string> languages = preferredLanguages();
    const std::string_view developmentRegion = infoString(bundle, "CFBundleDevelopmentRegion");
    // The development region serves files that the preferred localization lacks. Both may name the
    // same folder, which only repeats a failed test.
    for (const auto& localization : {preferredLocalization(localizations, languages, developmentRegion),
                                     developmentLocalization(localizations, developmentRegion)}) {
        if (localization) {
            candidates.push_back(resources / (*localization + std::string(kLprojExtension)) / name);
        }
    }
    std::error_code ec;
    for (const fs::path& candidate : candidates) {
        // False for a missing file and for a directory of that name, so the search goes on to the
        // next candidate.
        if (fs::is_regular_file(candidate, ec)) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

}  // namespace platform::locale
