// PDEBundleAccess: the plug-in's bundle for the instance, the host
// program's at class level, and localized strings with their fallbacks.

#include "dialog/model/bundle_access.h"

#include <gtest/gtest.h>

#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using dialog::model::localizedStringOf;
using dialog::model::PDEBundleAccess;

// Builds a small plug-in on disk for each test. Members are destroyed in reverse order, so the
// bundle is released before the temporary root that holds its files.
class PluginBundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The property list and the strings are written before the bundle is opened, so that
        // opening finds them in place.
        root_.writeFile("/Plug.plugin/Contents/Info.plist",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                        "<key>CFBundleDevelopmentRegion</key><string>English</string></dict></plist>\n");
        root_.writeFile("/Plug.plugin/Contents/Resources/English.lproj/Localizable.strings", "\"Key\" = \"Value\";\n");
        bundle_ = std::make_shared<const platform::bundle::Bundle>(
            *platform::bundle::Bundle::open(root_.path("/Plug.plugin").string()));
    }

    test_support::TempRoot root_;
    // Set when the fixture is constructed, hence already in force when SetUp opens the bundle.
    test_support::ScopedEnv language_{"LANGUAGE", "en_US"};
    std::shared_ptr<const platform::bundle::Bundle> bundle_;
};

TEST_F(PluginBundle, TheInstancePointsIntoThePluginAndTheClassIntoTheHost)
{
    const PDEBundleAccess access(bundle_);
    EXPECT_EQ(access.pluginBundle(), bundle_);
    EXPECT_EQ(access.resourceURL(), "file://localhost" + root_.path("/Plug.plugin/Contents/Resources").string());
    // Asserted rather than expected, because the lines below dereference the pointer.
    const platform::bundle::Bundle* main = PDEBundleAccess::mainPluginBundle();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(PDEBundleAccess::bundlePath(), main->path());
    EXPECT_EQ(PDEBundleAccess::resourcePath(), main->resourcesPath());
    EXPECT_EQ(PDEBundleAccess::mainResourceURL(), "file://localhost" + main->resourcesPath());
    EXPECT_NE(PDEBundleAccess::mainResourceURL(), access.resourceURL());
}

TEST_F(PluginBundle, StringsFallBackToTheValueThenTheKey)
{
    struct Case {
        const platform::bundle::Bundle* bundle;
        const char* key;
        std::optional<std::string_view> value;
        const char* answer;
    };
    // A present key wins. For a missing key the given value is the answer, and an empty value
    // counts like none, so the key itself comes back. A null bundle takes the same path as a
    // missing key.
    const Case cases[] = {
        {bundle_.get(), "Key", std::nullopt, "Value"},
        {bundle_.get(), "Missing", "Given", "Given"},
        {bundle_.get(), "Missing", std::nullopt, "Missing"},
        {bundle_.get(), "Missing", "", "Missing"},
        {nullptr, "Key", "Given", "Given"},
        {nullptr, "Key", std::nullopt, "Key"},
    };
    for (const Case& c : cases) {
        // The "(none)" label keeps an absent value apart from an empty one in a failure message.
        SCOPED_TRACE(::testing::Message() << c.key << " " << c.value.value_or("(none)") << " " << c.bundle);
        EXPECT_EQ(localizedStringOf(c.bundle, c.key, c.value, "Localizable"), c.answer);
    }
    // The key exists in Localizable but the plug-in has no "Other" table, so the lookup falls
    // through to the key.
    EXPECT_EQ(localizedStringOf(bundle_.get(), "Key", std::nullopt, "Other"), "Key");
    // The class-level call takes no bundle and still applies the given value as fallback.
    EXPECT_EQ(PDEBundleAccess::localizedStringForKey("NoSuchKey", "Given", "Localizable"), "Given");
}

}  // namespace
