// COM-style plug-ins: factories from Info.plist, interfaces and references.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/cf/plist.h"
#include "platform/cf/url.h"
#include "platform/core/errors.h"
#include "test_plugin_ids.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
namespace cf = platform::cf;
namespace core = platform::core;
namespace pb = platform::bundle;
using pb::Bundle;

// VORNA_TEST_BUNDLES_DIR has to be defined as a string literal for the build. The first two tests
// open this plug-in in place.
const fs::path kPlugin = fs::path(VORNA_TEST_BUNDLES_DIR) / "VornaTestPlugin.plugin";
// FactoryLookupResults copies this binary into the bundles it generates, so those run the same
// factory code under a different Info.plist.
const fs::path kPluginExecutable = kPlugin / "Contents" / "MacOS" / "VornaTestPlugin";
// A well-formed UUID that the test plug-in neither answers as an interface nor builds as a type.
// The tests use it as an unknown interface, an undeclared type and a second factory.
constexpr const char* kOtherUUID = "6E6A22E6-3845-4858-A802-59C8BC5FB0E5";
// Listed under a type in some cases but absent from every factories dictionary, so a lookup has to
// pass over it.
constexpr const char* kUnregisteredFactory = "11111111-2222-3333-4444-555555555555";

// Has to keep the same slots in the same order as the AdderTable in test_plugin.c, because calls
// go through this layout into functions compiled there.
struct AdderTable {
    PLUGIN_IUNKNOWN_SLOTS;
    int32_t (*Add)(void* self, int32_t a, int32_t b);
};

// Asks the plug-in itself how many instances it has not yet freed, through a function looked up by
// name. A failed lookup gives -1, which can't pass for one of the counts the tests expect.
int liveInstances(const Bundle& bundle)
{
    int (*live)() = nullptr;
    if (bundle.function("vorna_test_plugin_live_instances", &live) != 0)
        return -1;
    return live();
}

TEST(Plugin, FactoryMakesInstanceThatCountsReferences)
{
    auto bundle = Bundle::open(kPlugin.string());
    ASSERT_TRUE(bundle);
    void* instance = nullptr;
    // Nothing loads the bundle explicitly before this call, so the isLoaded() check below shows
    // that creating an instance does it.
    ASSERT_EQ(pb::createPluginInstance(*bundle, TEST_PLUGIN_TYPE_TEXT, &instance), 0);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(bundle->isLoaded());
    EXPECT_EQ(liveInstances(*bundle), 1);

    const PluginUUID adderID = TEST_PLUGIN_ADDER_INIT;
    void* adder = nullptr;
    ASSERT_EQ(pb::queryInterface(instance, adderID, &adder), PLUGIN_S_OK);
    ASSERT_NE(adder, nullptr);
    // An interface pointer points to an object whose first field is the table pointer, hence the
    // double indirection. The object is passed again as self because these are plain C function
    // pointers.
    EXPECT_EQ((*static_cast<AdderTable**>(adder))->Add(adder, 40, 2), 42);

    const PluginUUID unknownID = PLUGIN_IUNKNOWN_UUID_INIT;
    void* unknown = nullptr;
    EXPECT_EQ(pb::queryInterface(instance, unknownID, &unknown), PLUGIN_S_OK);
    // In COM, asking for IUnknown has to give the same pointer each time, which makes it usable as
    // the object's identity.
    EXPECT_EQ(unknown, instance);

    // Starts out non-null so that the null check below proves the refused query cleared it.
    void* other = instance;
    EXPECT_EQ(pb::queryInterface(instance, *pb::pluginUUID(kOtherUUID), &other), PLUGIN_E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    // One reference from the factory and one from each answered query.
    EXPECT_EQ(pb::addRef(instance), 4u);
    // instance, adder and unknown all point to one object, so it doesn't matter through which of
    // them a reference is dropped. The count runs 4, 3, 2, 1, and the object stays alive until the
    // release that returns 0; none of the pointers may be used after that.
    EXPECT_EQ(pb::release(instance), 3u);
    EXPECT_EQ(pb::release(adder), 2u);
    EXPECT_EQ(pb::release(unknown), 1u);
    EXPECT_EQ(liveInstances(*bundle), 1);
    EXPECT_EQ(pb::release(instance), 0u);
    EXPECT_EQ(liveInstances(*bundle), 0);
}

TEST(Plugin, PluginRefReleasesItsReference)
{
    auto bundle = Bundle::open(cf::fileURLFromPath(kPlugin.string()));
    ASSERT_TRUE(bundle);
    {
        // Declared outside the inner block so that the instance has to survive the destruction of
        // the PluginRef that first owned it.
        pb::PluginRef held;
        {
            void* instance = nullptr;
            ASSERT_EQ(pb::createPluginInstance(*bundle, TEST_PLUGIN_TYPE_TEXT, &instance), 0);
            pb::PluginRef made(instance);
            // The move has to leave made empty. If it still owned the reference, its destructor
            // would free the instance at the end of this block and the live count below would be 0
            // instead of 1.
            held = std::move(made);
            EXPECT_FALSE(made);
        }
        ASSERT_TRUE(held);
        EXPECT_EQ(liveInstances(*bundle), 1);
        // reset() takes over a reference without adding one, so resetting to the same pointer
        // needs a second reference first. The count then goes from 2 to 1; without this call it
        // would go from 1 to 0 and held would keep a freed object.
        EXPECT_EQ(pb::addRef(held.get()), 2u);
        held.reset(held.get());  // adopts the extra reference, releases the old one
        EXPECT_EQ(liveInstances(*bundle), 1);
    }
    EXPECT_EQ(liveInstances(*bundle), 0);
}

// The counts are keyed by factory UUID alone, with no bundle involved. Each added instance is
// removed again, so both counts are back at zero when the test ends.
TEST(Plugin, FactoriesCountTheirRegisteredInstancesEachOnItsOwn)
{
    const PluginUUID factory = *pb::pluginUUID(TEST_PLUGIN_FACTORY_TEXT);
    const PluginUUID other = *pb::pluginUUID(kOtherUUID);
    EXPECT_EQ(pb::instancesForFactory(factory), 0u);
    EXPECT_FALSE(pb::removeInstanceForFactory(factory));
    pb::addInstanceForFactory(factory);
    pb::addInstanceForFactory(factory);
    pb::addInstanceForFactory(other);
    EXPECT_EQ(pb::instancesForFactory(factory), 2u);
    EXPECT_TRUE(pb::removeInstanceForFactory(factory));
    EXPECT_TRUE(pb::removeInstanceForFactory(factory));
    // Two additions allow exactly two removals; the third has to report failure and leave the
    // count at 0 rather than wrap the unsigned number.
    EXPECT_FALSE(pb::removeInstanceForFactory(factory));
    EXPECT_EQ(pb::instancesForFactory(factory), 0u);
    EXPECT_EQ(pb::instancesForFactory(other), 1u);
    EXPECT_TRUE(pb::removeInstanceForFactory(other));
}

cf::Value stringArray(std::initializer_list<const char*> texts)
{
    cf::Array array;
    for (const char* text : texts)
        array.emplace_back(text);
    return array;
}

// Takes both entries as plain values rather than dictionaries of arrays, so a case can also supply
// a wrongly shaped entry, such as a string where an array of factories belongs.
cf::Value pluginInfo(cf::Value types, cf::Value factories)
{
    cf::Dict info{{"CFBundleExecutable", "VornaTestPlugin"}};
    info.emplace("CFPlugInTypes", std::move(types));
    info.emplace("CFPlugInFactories", std::move(factories));
    return info;
}

TEST(Plugin, FactoryLookupResults)
{
    const cf::Value factories(cf::Dict{{TEST_PLUGIN_FACTORY_TEXT, "VornaTestPluginFactory"}});
    struct Case {
        const char* name;
        cf::Value info;
        const char* type;
        int32_t expected;
        // Left out by the cases that need the binary; only "executable missing" sets it to false.
        bool withExecutable = true;
    };
    // Each row changes one thing about a working bundle. The first lists an unregistered factory
    // ahead of the registered one, so success means the lookup went on to the second. "Factory
    // makes no instance of the type" declares kOtherUUID for the real factory, which loads and
    // runs but returns NULL for any type except its own.
    const std::vector<Case> cases = {
        {"first registered factory of the type",
         pluginInfo(cf::Dict{{TEST_PLUGIN_TYPE_TEXT, stringArray({kUnregisteredFactory, TEST_PLUGIN_FACTORY_TEXT})}},
                    factories),
         TEST_PLUGIN_TYPE_TEXT, 0},
        {"type not declared",
         pluginInfo(cf::Dict{{TEST_PLUGIN_TYPE_TEXT, stringArray({TEST_PLUGIN_FACTORY_TEXT})}}, factories), kOtherUUID,
         pb::kPlugInNoFactoryErr},
        {"only unregistered factories",
         pluginInfo(cf::Dict{{TEST_PLUGIN_TYPE_TEXT, stringArray({kUnregisteredFactory})}}, factories),
         TEST_PLUGIN_TYPE_TEXT, pb::kPlugInNoFactoryErr},
        {"factories not an array", pluginInfo(cf::Dict{{TEST_PLUGIN_TYPE_TEXT, TEST_PLUGIN_FACTORY_TEXT}}, factories),
         TEST_PLUGIN_TYPE_TEXT, pb::kPlugInNoFactoryErr},
        {"no plug-in keys", cf::Value(cf::Dict{{"CFBundleExecutable", "VornaTestPlugin"}}), TEST_PLUGIN_TYPE_TEXT,
         pb::kPlugInNoFactoryErr},
        {"factory function missing",
         pluginInfo(cf::Dict{{TEST_PLUGIN_TYPE_TEXT, stringArray({TEST_PLUGIN_FACTORY_TEXT})}},
                    cf::Dict{{TEST_PLUGIN_FACTORY_TEXT, "NoSuchFactory"}}),
         TEST_PLUGIN_TYPE_TEXT, core::kCfragNoSymbolErr},
        {"factory makes no instance of the type",
         pluginInfo(cf::Dict{{kOtherUUID, stringArray({TEST_PLUGIN_FACTORY_TEXT})}}, factories), kOtherUUID,
         pb::kPlugInNoInstanceErr},
        {"executable missing",
         pluginInfo(cf::Dict{{TEST_PLUGIN_TYPE_TEXT, stringArray({TEST_PLUGIN_FACTORY_TEXT})}}, factories),
         TEST_PLUGIN_TYPE_TEXT, core::kCFBundleLoadErr, false},
        {"malformed type", pluginInfo(cf::Dict{}, factories), "6CA6470C-A509", core::kParamErr},
    };

    test_support::TempRoot root;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, Case0.plugin, Case1.plugin and so on, so no bundle path
        // is used twice.
        const std::string folder = "/Case" + std::to_string(i) + ".plugin";
        root.writeFile(folder + "/Contents/Info.plist", cf::writeXmlPlist(c.info));
        if (c.withExecutable) {
            fs::create_directories(root.path(folder + "/Contents/MacOS"));
            fs::copy_file(kPluginExecutable, root.path(folder + "/Contents/MacOS/VornaTestPlugin"));
        }
        auto bundle = Bundle::open(root.path(folder).string());
        ASSERT_TRUE(bundle);
        // Points at itself just to be non-null. A failing call has to overwrite it with null, or
        // the check below fails.
        void* instance = &instance;
        EXPECT_EQ(pb::createPluginInstance(*bundle, c.type, &instance), c.expected);
        // Takes over the factory's reference, so a created instance is released at the end of each
        // round.
        pb::PluginRef held(instance);
        EXPECT_EQ(held.get() != nullptr, c.expected == 0);
    }
}

}  // namespace
