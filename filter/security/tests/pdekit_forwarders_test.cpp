// The Pdekit forwarders bind the framework's forwarders by name at each
// call: the stand-in framework answers through them, and without the
// framework, the forwarder or on OS 10.1.0 each gives 0.

#include <gtest/gtest.h>

#include <cstdint>

#include "filter/security/pdekit_forwarders.h"
#include "pdekit_stub/stage_pdekit_stub.h"
#include "test_support/temp_root.h"

namespace {

void* at(uintptr_t value)
{
    // Turns a plain number into a pointer value. The tests pass and compare such pointers but
    // never dereference them.
    return reinterpret_cast<void*>(value);
}

TEST(PdekitForwarders, EachCallReachesTheFrameworksForwarderWithItsArguments)
{
    test_support::TempRoot root;
    pdekit_stub::stagePdekitStub(root, "pdekit_stub");
    // This call and the next differ only in the boolean, and the stub answers with the first
    // argument or null, which shows that both arguments get through.
    EXPECT_EQ(LoadCGImageCreateWithPNGDataProvider(at(0x7000), nullptr, true, 3), at(0x7000));
    EXPECT_EQ(LoadCGImageCreateWithPNGDataProvider(at(0x7000), nullptr, false, 3), nullptr);
    // Each getter is expected to add its own offset to the argument, 1 to 5, so two forwarders
    // bound to each other's names would be noticed.
    EXPECT_EQ(LoadCGBitmapContextGetBitsPerPixel(at(0x100)), 0x101u);
    EXPECT_EQ(LoadCGBitmapContextGetBitsPerComponent(at(0x100)), 0x102u);
    EXPECT_EQ(LoadCGBitmapContextGetData(at(0x100)), at(0x103));
    EXPECT_EQ(LoadCGBitmapContextGetHeight(at(0x100)), 0x104u);
    EXPECT_EQ(LoadCGBitmapContextGetWidth(at(0x100)), 0x105u);
}

TEST(PdekitForwarders, WithoutTheFrameworkOrItsForwarderEachGivesZero)
{
    struct Row {
        const char* name;
        const char* variant;  // null: no framework
        const char* version;
    };
    const Row rows[] = {
        {"no framework", nullptr, "10.15.7"},
        {"no width forwarder", "pdekit_stub_without_width", "10.15.7"},
        {"OS 10.1.0", "pdekit_stub", "10.1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test_support::TempRoot root;
        root.setOSVersion(row.version);
        // A null variant stages nothing, leaving the root without the framework.
        if (row.variant != nullptr) {
            pdekit_stub::stagePdekitStub(root, row.variant);
        }
        // Zero in all three rows, each for its own reason.
        EXPECT_EQ(LoadCGBitmapContextGetWidth(at(0x100)), 0u);
        // A missing width forwarder must not silence the others, so that row still expects 0x104
        // for the height. On 10.1 the stub is staged, yet every call gives 0.
        const bool stub = row.variant != nullptr && std::string_view(row.version) != "10.1";
        EXPECT_EQ(LoadCGBitmapContextGetHeight(at(0x100)), stub ? 0x104u : 0u);
        EXPECT_EQ(LoadCGImageCreateWithPNGDataProvider(at(0x7000), nullptr, true, 3), stub ? at(0x7000) : nullptr);
    }
}

}  // namespace
