// The user's first language against a list, and resource paths of any
// bundle. Nothing in the library calls these; other code binds them by name.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/system_queries.h"
#include "mark_folders.h"
#include "platform/bundle/bundle.h"
#include "platform/cf/url.h"
#include "platform/core/root.h"
#include "platform/locale/localization.h"
#include "platform/locale/preferred_languages.h"
#include "results.h"
#include "sedlow/mark_resources.h"

namespace {

namespace cf = platform::cf;
namespace locale = platform::locale;

constexpr std::string_view kLocalhostURL = "file://localhost";
// 10.4.1 in full: systems before it compare locale identifiers.
constexpr uint32_t kLanguageIdentifierSystem = 0x100401;

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The canonical locale identifier ("pt_BR"), or as a language identifier
// ("pt-BR"); a name that names no language is compared as it is.
std::string canonicalName(std::string_view name, bool languageIdentifier)
{
    std::string canonical = locale::canonicalLocaleIdentifier(name).value_or(std::string(name));
    if (languageIdentifier) {
        std::replace(canonical.begin(), canonical.end(), '_', '-');
    }
    return canonical;
}

bool usesLanguageIdentifiers()
{
    uint32_t full = 0;
    const uint32_t version = getOSVersion(&full);
    return version == UINT32_MAX || full >= kLanguageIdentifierSystem;
}

// The resource's path is taken from its URL, so a resource that is no local
// file gives no path.
int32_t GetLocalizedResourceFolderFromBundle(const char* resourceName, const char* bundlePath, char* path)
{
    if (!bundlePath || *bundlePath != '/') {
        return sedlow::kNoBundleURL;
    }
    const std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::open(platform::core::path(bundlePath));
    if (!bundle) {
        return sedlow::kNoBundle;
    }
    const std::optional<std::string> resource =
        resourceName ? locale::localizedResourcePath(*bundle, resourceName) : std::nullopt;
    if (!resource) {
        return sedlow::kNoResource;
    }
    const std::string url = cf::fileURLFromPath(*resource);
    if (!url.starts_with(kLocalhostURL)) {
        return sedlow::kNotLocalURL;
    }
    const std::optional<std::string> text = cf::pathFromFileURL(url);
    if (!path || !text || text->empty() || text->size() >= sedlow::kOutTextSize) {
        return sedlow::kNoPathText;
    }
    sedlow::copyOutText(path, *text);
    return 0;
}

}  // namespace

extern "C" {

bool OSF_ISAppleLanguegeUpest(const platform::cf::Value* languages)
{
    const cf::Array* list = languages ? languages->asArray() : nullptr;
    const std::string* first = list && !list->empty() ? list->front().asString() : nullptr;
    if (!first) {
        return false;
    }
    const std::vector<std::string> preferred = locale::preferredLanguages();
    if (preferred.empty()) {
        return false;
    }
    const bool languageIdentifiers = usesLanguageIdentifiers();
    return equalsIgnoringCase(canonicalName(*first, languageIdentifiers),
                              canonicalName(preferred.front(), languageIdentifiers));
}

int32_t getLocalizedResourceFolder(const char* resourceName, const char* bundlePath, char* path)
{
    return GetLocalizedResourceFolderFromBundle(resourceName, bundlePath, path);
}
}
