// The plug-in's factory and instances, called in this process: the two
// accepted interfaces, the refused ones, the registration for the factory
// and the one release that frees.

#include <gtest/gtest.h>

#include "platform/bundle/bundle.h"
#include "plugin_entry.h"

namespace {

namespace pb = platform::bundle;

// Two ids with different roles: kType is what the factory must be asked for, kFactory is the key
// under which live instances are counted.
const PluginUUID kType = SS_PLUGIN_TYPE_INIT;
const PluginUUID kFactory = SS_FACTORY_INIT;

TEST(PlugInFactory, AnotherTypeGivesNoInstanceAndRegistersNothing)
{
    // These ids are valid in other roles, as factory, interface and base interface, but none of
    // them names the plug-in type.
    const PluginUUID others[] = {kFactory, SS_INTERFACE_INIT, PLUGIN_IUNKNOWN_UUID_INIT};
    for (const PluginUUID& other : others) {
        EXPECT_EQ(MyStatusSheetFactory(nullptr, &other), nullptr);
    }
    EXPECT_EQ(MyStatusSheetFactory(nullptr, nullptr), nullptr);
    // The count belongs to the whole process, so it is zero here only while the other tests
    // release what they create.
    EXPECT_EQ(pb::instancesForFactory(kFactory), 0u);
}

TEST(PlugInFactory, AnInstanceAnswersTwoInterfacesAndOneReleaseFreesIt)
{
    void* instance = MyStatusSheetFactory(nullptr, &kType);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(pb::instancesForFactory(kFactory), 1u);

    // The handle points to a pointer to the function table, hence the cast to a pointer to a table
    // pointer and the single dereference.
    const auto* table = *static_cast<const SSPlugInInterface* const*>(instance);
    EXPECT_EQ(table->reserved, nullptr);
    for (const PluginUUID& accepted : {PluginUUID(SS_INTERFACE_INIT), PluginUUID(PLUGIN_IUNKNOWN_UUID_INIT)}) {
        void* out = nullptr;
        EXPECT_EQ(pb::queryInterface(instance, accepted, &out), PLUGIN_S_OK);
        EXPECT_EQ(out, instance);
    }
    for (const PluginUUID& refused : {kType, kFactory, *pb::pluginUUID("00000000-0000-0000-0000-000000000000")}) {
        // Starts non-null so that the null below proves a refused query clears the result.
        void* out = instance;
        EXPECT_EQ(pb::queryInterface(instance, refused, &out), PLUGIN_E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    // Queries add no reference: the host's one release frees the instance.
    EXPECT_EQ(pb::addRef(instance), 2u);
    // The 2 above is the creation's reference plus addRef's; counting the two accepted queries
    // would have given 4. This release undoes addRef, so the registration must survive it.
    EXPECT_EQ(pb::release(instance), 1u);
    EXPECT_EQ(pb::instancesForFactory(kFactory), 1u);
    EXPECT_EQ(pb::release(instance), 0u);
    EXPECT_EQ(pb::instancesForFactory(kFactory), 0u);
}

TEST(PlugInFactory, PrintingWithoutALaunchRecordIsRefused)
{
    void* instance = MyStatusSheetFactory(nullptr, &kType);
    ASSERT_NE(instance, nullptr);
    const auto* table = *static_cast<const SSPlugInInterface* const*>(instance);
    EXPECT_EQ(table->PrintStatusSheet(nullptr, nullptr), SS_ERR_PARAM);
    EXPECT_EQ(pb::release(instance), 0u);
}

}  // namespace
