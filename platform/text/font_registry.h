#pragma once
// The process's fonts: the fontconfig configuration (FONTCONFIG_FILE
// chooses another one), the alias table of the root, and the faces loaded
// so far, each file loaded once.

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "face_data.h"
#include "platform/cf/value.h"

namespace platform::text {

// Where the alias table lies below the root.
inline constexpr std::string_view kFontAliasesPath =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/FontAliases.plist";

class FontRegistry {
public:
    static FontRegistry& instance();

    // The face of that exact PostScript name, else of the first installed
    // name the alias table lists for it; nullptr when none.
    std::shared_ptr<const FaceData> find(std::string_view postScriptName);
    // A face other than primary that holds c, preferring ones like primary;
    // nullptr when no installed font has it.
    std::shared_ptr<const FaceData> fallbackFor(char32_t c, const FaceData& primary);
    // The PostScript name of the font fontconfig chooses for a family
    // ("sans-serif"); empty when it chooses none.
    std::string matchFamily(std::string_view family);
    // The PostScript name of the first font, in fontconfig's order of
    // preference, that has every character and supports the language; empty
    // when none does.
    std::string fontWithCharacters(const std::u32string& characters, std::string_view language);
    // The family names of the installed fonts, sorted, each once.
    std::vector<std::string> families();
    // The installed faces of a family: style and PostScript name, sorted by
    // style, each PostScript name once.
    std::vector<std::pair<std::string, std::string>> familyMembers(std::string_view family);

    // While held (a job runs), find reads the alias table once and keeps
    // every name's answer, misses too; held again, the count goes up.
    void holdLookups();
    // The last release drops the kept answers: the table is checked again.
    void releaseLookups();

    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

private:
    FontRegistry();
    ~FontRegistry();

    std::shared_ptr<const FaceData> exact(const std::string& name);
    std::shared_ptr<const FaceData> loadFrom(FcPattern* pattern);
    std::vector<std::string> aliasesFor(std::string_view name);

    std::mutex mutex_;
    FcConfig* config_ = nullptr;
    std::map<std::string, std::shared_ptr<const FaceData>, std::less<>> byName_;  // misses kept as nullptr
    std::map<std::pair<std::string, int>, std::shared_ptr<const FaceData>> byFile_;
    std::map<std::pair<const FaceData*, char32_t>, std::shared_ptr<const FaceData>> fallbacks_;

    // Held: answers of find by name, misses kept as nullptr.
    int lookupsHeld_ = 0;
    std::map<std::string, std::shared_ptr<const FaceData>, std::less<>> heldAnswers_;
    bool aliasesReadHeld_ = false;

    // The alias table, read again when its file changes.
    std::string aliasFile_;
    std::filesystem::file_time_type aliasTime_{};
    uintmax_t aliasSize_ = 0;
    cf::Value aliases_;
};

}  // namespace platform::text
