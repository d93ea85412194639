// The I/O plug-in bundle as a host loads it from its fixed folder.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/bundle/bundle.h"
#include "platform/core/root.h"
#include "test_support/temp_root.h"
#include "xio_client.h"

namespace {

namespace bundle = platform::bundle;
using iolink_test::addressOf;
using iolink_test::IO;

constexpr const char* kIopex = "/Library/Printers/VORNA/ZavadEduzero/Common/Iopex.plugin";

TEST(IopexPlugin, InstanceHandsOutTheInterfacesByUUID)
{
    test_support::TempRoot root;
    std::optional<bundle::Bundle> iopex = bundle::Bundle::open(platform::core::path(kIopex));
    ASSERT_TRUE(iopex);
    void* instance = nullptr;
    ASSERT_EQ(bundle::createPluginInstance(*iopex, XIO_PLUGIN_TYPE_UUID, &instance), 0);
    // Holds the reference from creation for the rest of the test. Each successful query below adds
    // a reference of its own, which has to be given back separately.
    bundle::PluginRef owner(instance);

    void* unknown = nullptr;
    const PluginUUID iunknown = PLUGIN_IUNKNOWN_UUID_INIT;
    ASSERT_EQ(bundle::queryInterface(instance, iunknown, &unknown), PLUGIN_S_OK);
    // Asking for the unknown interface gives the very pointer that creation returned, the identity
    // rule of COM-style plug-ins. Hosts may compare such pointers to tell whether two interfaces
    // belong to one object.
    EXPECT_EQ(unknown, instance);
    bundle::release(unknown);

    // Starts as some non-null address, so the null check below proves that a failed query clears
    // the result and does not merely leave it untouched.
    void* none = &root;
    EXPECT_EQ(bundle::queryInterface(instance, *bundle::pluginUUID("11111111-2222-3333-4444-555555555555"), &none),
              PLUGIN_E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    void* object = nullptr;
    ASSERT_EQ(bundle::queryInterface(instance, *bundle::pluginUUID("0aebc5d8-53b8-11d6-8667-003065f95c1e"), &object),
              PLUGIN_S_OK);
    // Takes over the reference from the query and releases it through the interface's own table.
    // Being declared after owner, it is destroyed first, while the instance is still held.
    const IO io(object);
    const std::filesystem::path capture = root.dir() / "job.prn";
    const auto address = addressOf("file://" + capture.string());
    ASSERT_EQ(io.setup(address.get()), kXIONoErr);
    ASSERT_EQ(io.open(), kXIONoErr);
    long taken = 0;
    EXPECT_EQ(io.write("through the plug-in", &taken), kXIONoErr);
    EXPECT_EQ(io.close(), kXIONoErr);
    std::ifstream in(capture);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "through the plug-in");

    // Both interfaces are released through the layout of XIOInformationTable, so Release has to
    // stand at the same place in the connection check table. COM-style tables ensure this by
    // starting with the same entries.
    for (const char* uuid : {XIO_INFORMATION_INTERFACE_UUID, XIO_CONNECTION_CHECK_INTERFACE_UUID}) {
        void* other = nullptr;
        ASSERT_EQ(bundle::queryInterface(instance, *bundle::pluginUUID(uuid), &other), PLUGIN_S_OK) << uuid;
        (*static_cast<const XIOInformationTable* const*>(other))->Release(other);
    }
}

TEST(IopexPlugin, FactoryMakesOnlyTheIOPluginType)
{
    test_support::TempRoot root;
    std::optional<bundle::Bundle> iopex = bundle::Bundle::open(platform::core::path(kIopex));
    ASSERT_TRUE(iopex);
    void* instance = nullptr;
    EXPECT_EQ(bundle::createPluginInstance(*iopex, "11111111-2222-3333-4444-555555555555", &instance),
              bundle::kPlugInNoFactoryErr);
    // The call above fails because no factory is registered for the type. Here the factory
    // function is fetched and called directly, to test its own check of the type, including a null
    // one.
    ASSERT_EQ(iopex->load(), 0);
    PluginFactoryFunction factory = nullptr;
    ASSERT_EQ(iopex->function("IopexFactory", &factory), 0);
    const PluginUUID other = *bundle::pluginUUID("11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(factory(nullptr, &other), nullptr);
    EXPECT_EQ(factory(nullptr, nullptr), nullptr);
}

}  // namespace
