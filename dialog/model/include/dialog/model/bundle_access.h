#pragma once
// The plug-in's own bundle for the rest of the dialog (resources, strings),
// and the host program's bundle at class level.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle/bundle.h"

namespace dialog::model {

class PDEBundleAccess {
public:
    // initWidtBundle: keeps the plug-in bundle for the object's life.
    explicit PDEBundleAccess(std::shared_ptr<const platform::bundle::Bundle> pluginBundle);

    // The kept bundle.
    const std::shared_ptr<const platform::bundle::Bundle>& pluginBundle() const { return bundle_; }
    // A file URL of the kept bundle's resource folder.
    std::string resourceURL() const;

    // Class-level operations on the main bundle, the program that hosts the
    // dialog. The class-level pluginBundle and resourceURL carry "main" in
    // their names here, beside the instance's own.

    // The main bundle; null when the program has none.
    static const platform::bundle::Bundle* mainPluginBundle();
    // The main bundle's string for the key from the table; without a main
    // bundle (or a string for the key), the value, or the key when the value
    // is none.
    static std::string localizedStringForKey(std::string_view key, std::optional<std::string_view> value,
                                             std::string_view table);
    static std::optional<std::string> resourcePath();
    static std::optional<std::string> bundlePath();
    static std::optional<std::string> mainResourceURL();

private:
    std::shared_ptr<const platform::bundle::Bundle> bundle_;
};

// localizedStringForKey of a given bundle (null: none).
std::string localizedStringOf(const platform::bundle::Bundle* bundle, std::string_view key,
                              std::optional<std::string_view> value, std::string_view table);

}  // namespace dialog::model
