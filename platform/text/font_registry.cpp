// Finding fonts through fontconfig and the root's alias table, each file
// loaded once.

#include "font_registry.h"

#include <set>
#include <system_error>
#include <utility>

#include "platform/cf/plist.h"
#include "platform/core/root.h"

namespace platform::text {
namespace {

// Reads the first value of a property and copies it, because the string belongs to the pattern and
// goes away with it. A missing property and an empty one both give an empty string.
std::string patternString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) {
        return {};
    }
    return reinterpret_cast<const char*>(value);
}

// Destroys the pattern at the end of the scope, on early returns too. It must not be copied, as
// both copies would destroy the same pattern.
struct PatternRef {
    FcPattern* p;
    ~PatternRef() { FcPatternDestroy(p); }
};

// Tests for null because the list and sort calls can return no set; the loops over the set make
// the same test.
struct FontSetRef {
    FcFontSet* s;
    ~FontSetRef()
    {
        if (s != nullptr) {
            FcFontSetDestroy(s);
        }
    }
};

}  // namespace

// Built at the first call, which C++ makes safe against several threads arriving at once, and
// destroyed at process exit.
FontRegistry& FontRegistry::instance()
{
    static FontRegistry registry;
    return registry;
}

// The configuration is loaded once and can come back null. The methods that query fontconfig test
// for that and report no font.
FontRegistry::FontRegistry() : config_(FcInitLoadConfigAndFonts())
{}

FontRegistry::~FontRegistry()
{
    if (config_ != nullptr) {
        FcConfigDestroy(config_);
    }
}

// Turns a fontconfig pattern into a loaded face, or returns the one already loaded for the same
// file and index. Like exact and aliasesFor it takes no lock: the public caller must hold mutex_,
// which is not recursive.
std::shared_ptr<const FaceData> FontRegistry::loadFrom(FcPattern* pattern)
{
    const std::string file = patternString(pattern, FC_FILE);
    // Stays 0, the first face of the file, when the pattern carries no index.
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    if (file.empty()) {
        return nullptr;
    }
    // The same font may be reachable through links under several names.
    std::error_code ec;
    std::string canonical = std::filesystem::canonical(file, ec).string();
    // When the path cannot be resolved, the result is empty, so the path as fontconfig gave it
    // serves as the key and goes to the loader.
    if (ec) {
        canonical = file;
    }
    // The index is part of the key because one collection file holds several faces.
    const auto key = std::make_pair(canonical, index);
    if (auto it = byFile_.find(key); it != byFile_.end()) {
        return it->second;
    }
    auto face =
        FaceData::load(canonical, index, patternString(pattern, FC_POSTSCRIPT_NAME), patternString(pattern, FC_FAMILY));
    // A failed load is stored as well, so the file is not tried again.
    byFile_[key] = face;
    return face;
}

// Looks up one name without aliases. Hits and misses both stay in byName_ for the life of the
// registry, so a font installed later under a name that was already missed is not noticed. The
// caller must hold mutex_.
std::shared_ptr<const FaceData> FontRegistry::exact(const std::string& name)
{
    if (auto it = byName_.find(name); it != byName_.end()) {
        return it->second;
    }
    std::shared_ptr<const FaceData> found;
    if (config_ != nullptr) {
        PatternRef query{FcPatternCreate()};
        FcPatternAddString(query.p, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(name.c_str()));
        // Limits the listed patterns to these properties. loadFrom reads all four, so removing one
        // here would leave its value empty there.
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, FC_FAMILY, nullptr);
        FontSetRef fonts{FcFontList(config_, query.p, objects)};
        FcObjectSetDestroy(objects);
        // Goes on to the next pattern when a face of the right name fails to load, so a second
        // copy of the font can still serve.
        for (int i = 0; fonts.s != nullptr && i < fonts.s->nfont && !found; ++i) {
            // fontconfig compares names without case; PostScript names are exact.
            if (patternString(fonts.s->fonts[i], FC_POSTSCRIPT_NAME) == name) {
                found = loadFrom(fonts.s->fonts[i]);
            }
        }
    }
    byName_[name] = found;
    return found;
}

// Refreshes the parsed table if needed, then returns the entry's names in table order. Without a
// hold the file's state is checked at each call. Under a hold the first call checks it and later
// ones go straight to the parsed table. The caller must hold mutex_.
std::vector<std::string> FontRegistry::aliasesFor(std::string_view name)
{
    if (lookupsHeld_ == 0 || !aliasesReadHeld_) {
        // Set before the file is touched, so a missing table also counts as read for the rest of
        // the hold.
        aliasesReadHeld_ = lookupsHeld_ > 0;
        const std::string file = core::path(kFontAliasesPath);
        std::error_code ec;
        const auto time = std::filesystem::last_write_time(file, ec);
        // Skipped after a failed time query, so that its error is not overwritten. The test below
        // then covers both calls.
        const uintmax_t size = ec ? 0 : std::filesystem::file_size(file, ec);
        if (ec) {
            aliases_ = cf::Value{};
            // Forgetting the path makes the comparison below fail once the file is back, which
            // forces a fresh read.
            aliasFile_.clear();
            return {};
        }
        if (file != aliasFile_ || time != aliasTime_ || size != aliasSize_) {
            const cf::ReadResult table = cf::readPlistFile(file);
            // A table that does not parse becomes an empty value, and its time and size are still
            // recorded, so it is not parsed again until the file changes.
            aliases_ = table.ok() ? table.value : cf::Value{};
            aliasFile_ = file;
            aliasTime_ = time;
            aliasSize_ = size;
        }
    }
    std::vector<std::string> names;
    const cf::Value* entry = aliases_.find(name);
    if (entry == nullptr) {
        return names;
    }
    // An entry may be one string or an array of them. Other types give no names, and array members
    // that are not strings are skipped.
    if (const std::string* single = entry->asString()) {
        names.push_back(*single);
    } else if (const cf::Array* list = entry->asArray()) {
        for (const cf::Value& v : *list) {
            if (const std::string* s = v.asString()) {
                names.push_back(*s);
            }
        }
    }
    return names;
}

std::shared_ptr<const FaceData> FontRegistry::find(std::string_view postScriptName)
{
    // A name with a NUL inside would be cut short by c_str() in exact and query a different font.
    if (postScriptName.empty() || postScriptName.find('\0') != std::string_view::npos) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    // Under a hold a kept answer wins over everything else, null included, so a repeated miss does
    // not reach the alias table.
    if (lookupsHeld_ > 0) {
        if (auto it = heldAnswers_.find(postScriptName); it != heldAnswers_.end()) {
            return it->second;
        }
    }
    std::shared_ptr<const FaceData> found = exact(std::string(postScriptName));
    if (!found) {
        // Aliases are tried in order until one loads. They go through exact and not through find,
        // so an alias that is itself only an alias is not followed and a table that refers to
        // itself cannot loop.
        for (const std::string& alias : aliasesFor(postScriptName)) {
            if (alias.find('\0') == std::string::npos && (found = exact(alias))) {
                break;
            }
        }
    }
    if (lookupsHeld_ > 0) {
        heldAnswers_.emplace(postScriptName, found);
    }
    return found;
}

// Answers start to be kept from the next find on. With two holds the count is 2, and one release
// leaves 1 with the answers intact.
void FontRegistry::holdLookups()
{
    std::lock_guard lock(mutex_);
    ++lookupsHeld_;
}

void FontRegistry::releaseLookups()
{
    std::lock_guard lock(mutex_);
    // The test for a positive count comes first, so a release without a hold does not take the
    // count below zero.
    if (lookupsHeld_ > 0 && --lookupsHeld_ == 0) {
        heldAnswers_.clear();
        aliasesReadHeld_ = false;
    }
}

// Sorts the installed fonts by closeness to primary's family and takes the first usable one that
// has c. The answer, null included, is kept per pair of primary and character, so the sort runs
// once for each pair.
std::shared_ptr<const FaceData> FontRegistry::fallbackFor(char32_t c, const FaceData& primary)
{
    std::lock_guard lock(mutex_);
    const auto key = std::make_pair(&primary, c);
    if (auto it = fallbacks_.find(key); it != fallbacks_.end()) {
        return it->second;
    }
    std::shared_ptr<const FaceData> found;
    if (config_ != nullptr) {
        PatternRef query{FcPatternCreate()};
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, c);
        FcPatternAddCharSet(query.p, FC_CHARSET, wanted);
        // The pattern keeps its own reference to the set, so this one can be dropped at once.
        FcCharSetDestroy(wanted);
        if (!primary.family().empty()) {
            FcPatternAddString(query.p, FC_FAMILY, reinterpret_cast<const FcChar8*>(primary.family().c_str()));
        }
        // Substitution applies the configuration's rules and the next call fills in missing
        // properties. Fontconfig expects both before a sort or match, in this order.
        FcConfigSubstitute(config_, query.p, FcMatchPattern);
        FcDefaultSubstitute(query.p);
        FcResult result = FcResultNoMatch;
        // FcFalse asks for the untrimmed list. Trimming would drop fonts that add no characters
        // beyond those ranked before them.
        FontSetRef sorted{FcFontSort(config_, query.p, FcFalse, nullptr, &result)};
        for (int i = 0; sorted.s != nullptr && i < sorted.s->nfont && !found; ++i) {
            FcPattern* candidate = sorted.s->fonts[i];
            FcCharSet* charset = nullptr;
            // The charset in the pattern is checked first because it costs no file access; faces
            // are loaded only for candidates that claim the character.
            if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch ||
                !FcCharSetHasChar(charset, c)) {
                continue;
            }
            auto face = loadFrom(candidate);
            // The loaded face is asked again, since its own character map decides what can be
            // drawn. Comparing addresses recognises primary because loadFrom returns one shared
            // face per file and index.
            if (face && face.get() != &primary && face->hasCharacter(c)) {
                found = face;
            }
        }
    }
    fallbacks_[key] = found;
    return found;
}

// Fontconfig picks the closest font, not an exact one, so an unknown family usually yields the
// name of a substitute. No face is loaded here.
std::string FontRegistry::matchFamily(std::string_view family)
{
    std::lock_guard lock(mutex_);
    if (config_ == nullptr) {
        return {};
    }
    PatternRef query{FcPatternCreate()};
    // The temporary string supplies the ending NUL that a string_view may lack. It lives until the
    // end of this statement, and fontconfig copies the text.
    FcPatternAddString(query.p, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
    FcConfigSubstitute(config_, query.p, FcMatchPattern);
    FcDefaultSubstitute(query.p);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config_, query.p, &result);
    if (match == nullptr) {
        return {};
    }
    const PatternRef matched{match};
    return patternString(matched.p, FC_POSTSCRIPT_NAME);
}

// Lists with an empty pattern, which matches every font, and takes the first family name of each.
// The set does the sorting and drops repeats.
std::vector<std::string> FontRegistry::families()
{
    std::lock_guard lock(mutex_);
    std::set<std::string> names;
    if (config_ == nullptr) {
        return {};
    }
    const PatternRef query{FcPatternCreate()};
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    const FontSetRef set{FcFontList(config_, query.p, objects)};
    FcObjectSetDestroy(objects);
    for (int i = 0; set.s != nullptr && i < set.s->nfont; ++i) {
        if (std::string name = patternString(set.s->fonts[i], FC_FAMILY); !name.empty()) {
            names.insert(std::move(name));
        }
    }
    return {names.begin(), names.end()};
}

// Lists the fonts whose family matches and reads names from the patterns alone, without loading
// faces. Unlike matchFamily it makes no substitution, so an unknown family gives an empty list.
std::vector<std::pair<std::string, std::string>> FontRegistry::familyMembers(std::string_view family)
{
    std::lock_guard lock(mutex_);
    if (config_ == nullptr) {
        return {};
    }
    const std::string name(family);
    const PatternRef query{FcPatternCreate()};
    FcPatternAddString(query.p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_STYLE, FC_POSTSCRIPT_NAME, nullptr);
    const FontSetRef set{FcFontList(config_, query.p, objects)};
    FcObjectSetDestroy(objects);
    std::set<std::pair<std::string, std::string>> members;
    std::set<std::string> seen;
    for (int i = 0; set.s != nullptr && i < set.s->nfont; ++i) {
        std::string postScript = patternString(set.s->fonts[i], FC_POSTSCRIPT_NAME);
        // The first pattern with a given PostScript name decides its style. Without seen, one name
        // listed under two styles would appear twice, because the set below compares the whole
        // pair.
        if (!postScript.empty() && seen.insert(postScript).second) {
            members.emplace(patternString(set.s->fonts[i], FC_STYLE), std::move(postScript));
        }
    }
    return {members.begin(), members.end()};
}

// Walks fontconfig's sorted list and judges each candidate by its pattern, so no font file is
// loaded here. A candidate that passes but has no PostScript name is skipped, as the loop runs
// while found is empty.
std::string FontRegistry::fontWithCharacters(const std::u32string& characters, std::string_view language)
{
    std::lock_guard lock(mutex_);
    if (config_ == nullptr) {
        return {};
    }
    const std::string lang(language);
    FcCharSet* wanted = FcCharSetCreate();
    for (const char32_t c : characters) {
        FcCharSetAddChar(wanted, c);
    }
    PatternRef query{FcPatternCreate()};
    FcPatternAddCharSet(query.p, FC_CHARSET, wanted);
    FcPatternAddString(query.p, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
    FcConfigSubstitute(config_, query.p, FcMatchPattern);
    FcDefaultSubstitute(query.p);
    FcResult result = FcResultNoMatch;
    FontSetRef sorted{FcFontSort(config_, query.p, FcFalse, nullptr, &result)};
    std::string found;
    for (int i = 0; sorted.s != nullptr && i < sorted.s->nfont && found.empty(); ++i) {
        FcPattern* candidate = sorted.s->fonts[i];
        FcCharSet* charset = nullptr;
        FcLangSet* langs = nullptr;
        if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) == FcResultMatch &&
            FcCharSetIsSubset(wanted, charset) && FcPatternGetLangSet(candidate, FC_LANG, 0, &langs) == FcResultMatch &&
            FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang.c_str())) == FcLangEqual) {
            found = patternString(candidate, FC_POSTSCRIPT_NAME);
        }
    }
    // Released after the loop and not when added to the query, because the subset test above still
    // reads it.
    FcCharSetDestroy(wanted);
    return found;
}

}  // namespace platform::text
