// The sheet's localized texts by string ID.

#include <strings.h>

#include "drawing_state.h"
#include "plugin_bundle.h"

namespace statussheets {

std::string CFStringCreateWithSTR(int16_t id)
{
    return "STR_" + std::to_string(id);
}

std::string CFStringCreateWithSTRS(int16_t id, int16_t index)
{
    return "STRN_" + std::to_string(id) + "_" + std::to_string(index);
}

std::string localizedText(const platform::locale::LocalizedStrings& table, std::string_view key)
{
    const std::string value = table.lookup(key);
    const std::string wanted(key);
    if (value.size() == wanted.size() && ::strcasecmp(value.c_str(), wanted.c_str()) == 0) {
        return {};
    }
    return value;
}

std::string sheetText(std::string_view key)
{
    // The bundle and its table do not change while the plug-in is loaded.
    static const platform::locale::LocalizedStrings table = [] {
        const std::optional<platform::bundle::Bundle> bundle = ownBundle();
        return bundle ? platform::locale::LocalizedStrings::load(*bundle) : platform::locale::LocalizedStrings();
    }();
    return localizedText(table, key);
}

}  // namespace statussheets
