// The plug-in bundle kept for the dialog, and the host program's bundle.

#include "dialog/model/bundle_access.h"

#include "platform/cf/url.h"
#include "platform/locale/localized_strings.h"

namespace dialog::model {

// The bundle may be null, as in a model made without a plug-in; resourceURL then answers the empty
// text.
PDEBundleAccess::PDEBundleAccess(std::shared_ptr<const platform::bundle::Bundle> pluginBundle)
    : bundle_(std::move(pluginBundle))
{}

std::string PDEBundleAccess::resourceURL() const
{
    return bundle_ ? platform::cf::fileURLFromPath(bundle_->resourcesPath()) : std::string();
}

const platform::bundle::Bundle* PDEBundleAccess::mainPluginBundle()
{
    // The program's own bundle does not change while it runs.
    static const std::optional<platform::bundle::Bundle> main = platform::bundle::Bundle::main();
    // The pointer leads into the function's static, so it stays valid between calls and callers
    // need not free it. Null stands for a program that has no bundle of its own.
    return main ? &*main : nullptr;
}

// Three sources are tried in order: the table's entry, a value that is not empty, and the key
// itself. With no entry for "OK" and an empty value the answer is "OK", so a caller gets the key
// back rather than an empty text.
std::string localizedStringOf(const platform::bundle::Bundle* bundle, std::string_view key,
                              std::optional<std::string_view> value, std::string_view table)
{
    if (bundle != nullptr) {
        const auto strings = platform::locale::LocalizedStrings::load(*bundle, table.empty() ? "Localizable" : table);
        if (const std::optional<std::string_view> found = strings.find(key)) {
            // The text is copied out because strings lives only inside this block.
            return std::string(*found);
        }
    }
    return std::string(value && !value->empty() ? *value : key);
}

std::string PDEBundleAccess::localizedStringForKey(std::string_view key, std::optional<std::string_view> value,
                                                   std::string_view table)
{
    // The lookup goes to the running program's bundle, not to the plug-in bundle held in bundle_.
    return localizedStringOf(mainPluginBundle(), key, value, table);
}

std::optional<std::string> PDEBundleAccess::resourcePath()
{
    const platform::bundle::Bundle* main = mainPluginBundle();
    return main != nullptr ? std::optional<std::string>(main->resourcesPath()) : std::nullopt;
}

std::optional<std::string> PDEBundleAccess::bundlePath()
{
    const platform::bundle::Bundle* main = mainPluginBundle();
    return main != nullptr ? std::optional<std::string>(main->path()) : std::nullopt;
}

std::optional<std::string> PDEBundleAccess::mainResourceURL()
{
    const std::optional<std::string> path = resourcePath();
    return path ? std::optional<std::string>(platform::cf::fileURLFromPath(*path)) : std::nullopt;
}

}  // namespace dialog::model
