// Trust patterns from the model's pattern table: the table's path, the
// selection request and the lookup through the common library.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "filter/job/global_vp_params.h"
#include "filter/security/security.h"
#include "mark_names.h"
#include "platform/core/unique_fd.h"

namespace filter::security {
namespace {

constexpr size_t kMostPathBytes = 255;
// Longer language names are cut to their first 31 bytes before the name is checked.
constexpr size_t kMostLanguageBytes = 31;
constexpr std::string_view kBundleSuffix = ".bundle";
constexpr const char* kDefaultLanguage = "English";
constexpr int kPrintModePageLanguage = 3;
constexpr int32_t kLutOutRateConvertsGray = 2;
constexpr int32_t kPixelKindPattern = 8;
constexpr int32_t kPixelKindGray = 0;
constexpr int32_t kStringKindChosen = 2;

}  // namespace

// Joins folder and pattern name, a null part counting as empty. A result ending in ".bundle" names
// a folder, so the table inside it is chosen by language and printer: printer 12 without a
// language gives "<name>.bundle/Contents/Resources/English.lproj/VPPTB12.tbl". Any other result is
// used as it stands.
Security::PatternPath Security::patternTablePath() const
{
    const filter::job::GlobalVPParams& g = params_;
    PatternPath out;
    const char* folder = g.getDependResourceURL();
    const char* name = g.getDependPatternName();
    std::string path = std::string(folder != nullptr ? folder : "") + (name != nullptr ? name : "");
    if (path.size() >= kBundleSuffix.size() && path.compare(path.size() - kBundleSuffix.size(), std::string::npos,
                                                            kBundleSuffix.data(), kBundleSuffix.size()) == 0) {
        const char* localized = g.getPDETrustLocalizeNamePtr();
        std::string_view language(localized != nullptr ? localized : "");
        language = language.substr(0, std::min(language.find('\0'), kMostLanguageBytes));
        if (language.empty()) {
            language = kDefaultLanguage;
        }
        // The language becomes a folder name within the path, so a name that is refused ends the
        // lookup here instead of steering it elsewhere.
        if (!plainFileName(language)) {
            out.error = PatternPathError::BadLanguage;
            return out;
        }
        char file[32];
        std::snprintf(file, sizeof file, "VPPTB%d.tbl", static_cast<int>(static_cast<int16_t>(g.getPrinterID())));
        path += "/Contents/Resources/";
        path += language;
        path += ".lproj/";
        path += file;
    }
    // A cut path would name another file.
    if (path.size() > kMostPathBytes) {
        out.error = PatternPathError::TooLong;
        return out;
    }
    out.path = std::move(path);
    return out;
}

// Turns the job's settings into one request and returns the library's result unchanged. A refused
// path and a file that cannot be opened or measured both give kTintBlockDataOpenErr, with the
// record pointer untouched.
int Security::getTrustPattern(unsigned char** record, int form)
{
    const filter::job::GlobalVPParams& g = params_;
    const PatternPath table = patternTablePath();
    if (table.error) {
        return kTintBlockDataOpenErr;
    }
    TintBlockDataRequest request{};
    request.inMemory = 0;
    request.format = kPixelKindPattern;
    request.colour = 0;
    if (g.isPDEcolor() != 0) {
        const int colour = g.getPDEtrustMarkColor();
        // Only a colour job can ask for colour 1 or 2; everything else asks for 0.
        request.colour = colour == 1 || colour == 2 ? colour : 0;
    }
    const int resolution = g.getResolution();
    request.resolution = resolution == 600 || resolution == 1200 ? resolution : 300;
    request.variant = g.getPDEtrustMarkString() == kStringKindChosen ? 1 : 2;
    // Gray needs both rate conditions, and besides them either a model without the KLXPAGES04
    // dependency or print mode 3.
    if ((g.isDependKLXPAGES04() == 0 || g.getCurrentPrintMode() == kPrintModePageLanguage) &&
        g.getDependLUTOutRateSupportMode() == kLutOutRateConvertsGray && g.getPDELutOutRate() == 0) {
        request.format = kPixelKindGray;
    }

    {
        const platform::core::UniqueFd fd(::open(table.path.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
            return kTintBlockDataOpenErr;
        }
        // The cap comes before the narrowing, since a larger size would otherwise wrap to a small
        // length.
        request.length = static_cast<uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX));
    }
    // The request borrows the path's characters, so the table object must outlive the call below.
    request.pathOrData = table.path.c_str();
    return getTintBlockDataForCompress(&request, reinterpret_cast<TintBlockDataImage**>(record), form);
}

}  // namespace filter::security
