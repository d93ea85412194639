// The staged Quorbel.plugin, loaded by path and bound through its factory
// as a host binds it: its Info.plist, its exported functions, and a panel
// for the plug-in's type over the reference model's queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/os_version.h"
#include "common/versions.h"
#include "dialog/shell/panel_protocol.h"
#include "model_fixture.h"
#include "platform/bundle/bundle.h"
#include "platform/ui/main_loop.h"
#include "test_support/recording_views.h"

namespace {

using dialog::shell::kQuorbelPlugInType;
using dialog_test::kReferenceModel;
using platform::bundle::Bundle;
using platform::bundle::PluginRef;

// Checks the staged bundle from the outside, reaching its code only through bundle loading,
// exported symbols and the plug-in interface. The tests go from the Info.plist and the exports to
// the factory's choice of type, and end with a full binding: instance, interface, entry, panel,
// view. The fixture supplies what a host would, namely a file root, a main loop and recording
// views in which the panel's views can be looked up by name.
constexpr const char* kPlugin = "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin";

class PlugInBundle : public ::testing::Test {
protected:
    PlugInBundle()
    {
        // The version is set before the cache is reset, so that a value cached by an earlier test
        // is not used in its place.
        harness_.root().setOSVersion("10.15.7");
        kernova::resetOSVersionCache();
    }
    // Resets again so that the version faked here does not stay cached for later tests.
    ~PlugInBundle() override { kernova::resetOSVersionCache(); }

    std::string bundlePath() const { return harness_.root().path(kPlugin).string(); }
    // The instance's interface, holding one reference.
    static QuorbelPlugInInterface** interfaceOf(const PluginRef& instance)
    {
        // Starts null because EXPECT_EQ does not stop the test: after a failed query the caller
        // gets null and has to check it. On success the caller owns the added reference.
        void* out = nullptr;
        EXPECT_EQ(platform::bundle::queryInterface(instance.get(), QUORBEL_PLUGIN_INTERFACE_UUID_INIT, &out),
                  PLUGIN_S_OK);
        return static_cast<QuorbelPlugInInterface**>(out);
    }

    dialog_test::ModelHarness harness_;
    platform::ui::MainLoop loop_;
    test_support::RecordingViews views_;
};

TEST_F(PlugInBundle, TheInfoPlistNamesTheTypeThePanelKindAndTheVersion)
{
    const std::optional<Bundle> opened = Bundle::open(bundlePath());
    ASSERT_TRUE(opened.has_value());
    const Bundle& bundle = *opened;
    EXPECT_EQ(bundle.identifier(), dialog::shell::kQuorbelPanelKind);
    EXPECT_EQ(bundle.version(), VORNA_PROJECT_VERSION);
    const platform::cf::Value* types = bundle.infoDictionary().find("CFPlugInTypes");
    ASSERT_NE(types, nullptr);
    ASSERT_NE(types->find(kQuorbelPlugInType), nullptr);
    // Starts at -1, so an output left unwritten cannot pass for a version number of 0.
    int32_t major = -1;
    int32_t minor = -1;
    ASSERT_EQ(getPluginVersion(bundlePath().c_str(), &major, &minor), 0);
    // Joins just two numbers, so it holds only while the project version has the form major.minor.
    EXPECT_EQ(std::to_string(major) + "." + std::to_string(minor), VORNA_PROJECT_VERSION);
    EXPECT_TRUE(std::filesystem::is_regular_file(bundle.resourcesPath() + "/PresetInfo.plist"));
}

TEST_F(PlugInBundle, ExportsTheDialogsPlainFunctionsAndNothingElseOfItsCode)
{
    std::optional<Bundle> opened = Bundle::open(bundlePath());
    ASSERT_TRUE(opened.has_value());
    Bundle& bundle = *opened;
    ASSERT_EQ(bundle.load(), 0);
    // The names are looked up as plain strings, so a function that is renamed, no longer exported
    // or given C++ linkage fails here under its own name.
    for (const char* name :
         {"QuorbelPlugInFactory", "getTicketFromSession", "checkPPDFile", "forCreatePrinterList",
          "getCurrentPrinterIndex", "PDEServerGetPMPrinter", "getCurrentQueueName", "getCurrentPrinterNameIOType",
          "getIndexValueFromList", "isValueFromList", "convertLeftTopYPosition", "getStampmarkDataTo72dpi",
          "getPaperRectScale", "getCenterMarkPoint", "checkRectContainsPointHit", "getCenterPositionRect",
          "userArraySort", "checkImageFileData", "LaunchHelpFile2"}) {
        SCOPED_TRACE(name);
        void* symbol = nullptr;
        EXPECT_EQ(bundle.function(name, &symbol), 0);
        EXPECT_NE(symbol, nullptr);
    }
    void* hidden = nullptr;
    // A nonzero result is the pass here: the lookup of this name has to fail.
    EXPECT_NE(bundle.function("marbexStop", &hidden), 0);
}

TEST_F(PlugInBundle, TheFactoryMakesThePlugInsTypeOnly)
{
    std::optional<Bundle> opened = Bundle::open(bundlePath());
    ASSERT_TRUE(opened.has_value());
    Bundle& bundle = *opened;
    void* other = nullptr;
    // For a type the bundle does not offer, the call has to report the missing factory and leave
    // the output null.
    EXPECT_EQ(platform::bundle::createPluginInstance(bundle, "0A4EA960-53B8-11D6-9E3D-003065F95C1E", &other),
              platform::bundle::kPlugInNoFactoryErr);
    EXPECT_EQ(other, nullptr);

    void* made = nullptr;
    ASSERT_EQ(platform::bundle::createPluginInstance(bundle, kQuorbelPlugInType, &made), 0);
    PluginRef instance(made);
    void* none = nullptr;
    // The plug-in's type UUID is not an interface UUID. The instance answers only to IUnknown and
    // its own interface, so asking for the type is refused and the output is set to null.
    EXPECT_EQ(
        platform::bundle::queryInterface(instance.get(), *platform::bundle::pluginUUID(kQuorbelPlugInType), &none),
        PLUGIN_E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    // The factory called with another type answers nothing.
    PluginFactoryFunction factory = nullptr;
    // Fetching the function by name passes over the bundle's own matching of types, so the
    // factory's check of its argument is what gets tested, including the null type, which it has
    // to refuse before reading it.
    ASSERT_EQ(bundle.function("QuorbelPlugInFactory", &factory), 0);
    const PluginUUID wrong = *platform::bundle::pluginUUID("00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(factory(nullptr, &wrong), nullptr);
    EXPECT_EQ(factory(nullptr, nullptr), nullptr);
}

TEST_F(PlugInBundle, TheBoundEntryHandsOutAPanelShowingTheTabView)
{
    std::optional<Bundle> opened = Bundle::open(bundlePath());
    ASSERT_TRUE(opened.has_value());
    Bundle& bundle = *opened;
    void* made = nullptr;
    ASSERT_EQ(platform::bundle::createPluginInstance(bundle, kQuorbelPlugInType, &made), 0);
    PluginRef instance(made);
    // Owns the reference added by the query, beside the one in instance. Both are declared after
    // the bundle and so are destroyed before it, while the views and the loop, as fixture members,
    // outlive all three.
    PluginRef held(interfaceOf(instance));
    auto** iface = static_cast<QuorbelPlugInInterface**>(held.get());
    ASSERT_NE(iface, nullptr);

    // No bundle can be opened at this path, so the call returns null before an entry is built.
    EXPECT_EQ((*iface)->initWithBundle(iface, harness_.root().path("/Library/Nothing.plugin").c_str(), &views_, &loop_),
              nullptr);
    // The preview's timers need the host's main loop.
    EXPECT_EQ((*iface)->initWithBundle(iface, bundlePath().c_str(), &views_, nullptr), nullptr);
    // This has to be the last initWithBundle call, as each one drops the entry made before it. The
    // instance keeps ownership, so plugIn is used only while instance or held still has a
    // reference.
    dialog::shell::PanelPlugIn* plugIn = (*iface)->initWithBundle(iface, bundlePath().c_str(), &views_, &loop_);
    ASSERT_NE(plugIn, nullptr);

    const auto host = harness_.makeHost(dialog_test::samplePpd(kReferenceModel));
    // The entry checks the type again for itself: the same host gets no panel for a type that is
    // not the plug-in's.
    EXPECT_EQ(plugIn->PDEPanelsForType("00000000-0000-0000-0000-000000000000", host), nullptr);
    dialog::shell::PanelProtocol* panel = plugIn->PDEPanelsForType(kQuorbelPlugInType, host);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->panelKind(), dialog::shell::kQuorbelPanelKind);
    EXPECT_FALSE(panel->panelName().empty());
    const auto keys = panel->supportedPPDOptionKeys();
    // Stops the test when the panel gives no list, because the search below dereferences it.
    ASSERT_TRUE(keys.has_value());
    EXPECT_NE(std::find(keys->begin(), keys->end(), "KlxpageDuplex"), keys->end());
    // The panel area is the tab view, made with the host's views.
    platform::ui::View* view = panel->panelView();
    ASSERT_NE(view, nullptr);
    // Compares addresses, so a view that merely looks the same would not pass: the panel has to
    // return the very box recorded by the fixture's factory.
    EXPECT_EQ(view, views_.find<platform::ui::Box>("PDETabView"));
    EXPECT_TRUE(views_.has("PDEExtendedSetting01"));
    // Beside the panes, the animated page preview; the mark views' canvases
    // take its place on a mark page.
    EXPECT_NE(views_.find<platform::ui::LayerSceneView>("PDETabView/Preview"), nullptr);
    EXPECT_NE(views_.find<platform::ui::CanvasView>("MarkViews/MarkView"), nullptr);
    // The panel is shown before it is asked to save, and has to be listening for the destination
    // by the end.
    panel->willShow();
    EXPECT_TRUE(panel->saveValuesAndReturnError());
    EXPECT_TRUE(panel->isListeningForDestination());
}

}  // namespace
