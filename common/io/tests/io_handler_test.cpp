// The handler's calls of the I/O interface, shown with a spy interface, and
// the plug-in loader with a spy plug-in.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/io_handler.h"
#include "common/xplugin.h"
#include "platform/bundle/bundle.h"
#include "platform/core/root.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// An I/O interface that notes the slot of every call and answers with the
// results the test sets.
struct SpyInterface {
    // The table pointer stays the first member, so a pointer to the spy also points at its table
    // pointer, which is how a COM-style interface object is laid out.
    const XIOIOInterfaceTable* table;
    std::vector<int> slots;
    int32_t setupResult = 0;
    int32_t openResult = 0;
    int32_t result = 0;  // of every other slot
    // Null until slot 2 receives a record that passes every check there.
    const CIOAddress* boundAddress = nullptr;
};

SpyInterface& spy(void* self)
{
    // The pointer that SpyInstance hands out is the address of a SpyInterface, so this cast only
    // restores the type that void* dropped.
    return *static_cast<SpyInterface*>(self);
}

// The slot is noted even when the answer is a failure, so a test can tell a refused call from one
// that reached the interface and failed.
int32_t note(void* self, int slot)
{
    spy(self).slots.push_back(slot);
    return spy(self).result;
}

// Each function notes its own index in the table, with the null entry as 0, so a list such as {2,
// 4, 5} reads as table positions. Slots 2 and 4 drop the result of note() and answer with results
// of their own, which lets a test fail the set-up or the opening alone.
const XIOIOInterfaceTable kSpyTable = {
    nullptr,
    [](void* self) { return note(self, 1); },
    [](void* self, int32_t selector, const XIOSetupRecord* record) {
        note(self, 2);
        // The address is kept only for selector 1 with both contexts and the first two reserved
        // fields empty. One comparison of boundAddress in the test therefore checks the whole
        // record.
        spy(self).boundAddress = selector == 1 && record->context1 == nullptr && record->context2 == nullptr &&
                                         record->reserved[0] == 0 && record->reserved[1] == 0
                                     ? record->address
                                     : nullptr;
        return spy(self).setupResult;
    },
    [](void* self) { return note(self, 3); },
    [](void* self) {
        note(self, 4);
        return spy(self).openResult;
    },
    [](void* self) { return note(self, 5); },
    [](void* self, long, void*) { return note(self, 6); },
    [](void* self) { return note(self, 7); },
    [](void* self, char*, long*) { return note(self, 8); },
    [](void* self, uint8_t) { return note(self, 9); },
    [](void* self) { return note(self, 10); },
    [](void* self, char*) { return note(self, 11); },
    [](void* self, char*, long*) { return note(self, 12); },
    [](void* self, ControlElement*) { return note(self, 13); },
    [](void* self, XIOXInfo*) { return note(self, 14); },
};

// A plug-in instance that hands out the spy for the I/O interface UUID.
struct SpyInstance {
    // The callback casts the XIOInstance pointer straight back to SpyInstance without an offset,
    // so base has to remain the first member.
    XIOInstance base{[](XIOInstance* self, const char* uuid) -> void* {
        auto* owner = reinterpret_cast<SpyInstance*>(self);
        return std::string(uuid) == XIO_IO_INTERFACE_UUID ? &owner->interface : nullptr;
    }};
    // The members not listed take their defaults, so a fresh spy answers 0 from every slot.
    SpyInterface interface {
        &kSpyTable, {}
    };
};

const CIOAddress kAddress{4, {'a', 'd', 'd', 'r'}};

TEST(CIOHandler, SetUpBindsTheAddressAndPreconditionsGuardEverySlot)
{
    // The spy is declared outside the inner block because the slots noted by the handler's
    // destructor are read after the block ends.
    SpyInstance instance;
    {
        CIOHandler handler(&kAddress, &instance.base);
        EXPECT_EQ(instance.interface.boundAddress, &kAddress);
        char buffer[8];
        long length = 8;
        XIOXInfo info{};
        ControlElement element{};
        // Not open yet: every byte-stream operation refuses without a call.
        EXPECT_EQ(handler.Write(buffer, &length), -1);
        EXPECT_EQ(handler.Flush(0), -1);
        EXPECT_EQ(handler.Tab(), -1);
        EXPECT_EQ(handler.Read(buffer, &length), -1);
        EXPECT_EQ(handler.Status(buffer), -1);
        EXPECT_EQ(handler.Control(&element), -1);
        EXPECT_EQ(handler.GetInfo(&info), -1);
        // Closing a handler that is not open succeeds and makes no call, as the list checked next
        // shows.
        EXPECT_EQ(handler.Close(), 0);
        // The single 2 comes from the constructor, so the set-up happens there and not at Open.
        EXPECT_EQ(instance.interface.slots, (std::vector<int>{2}));

        // Set up is enough for these.
        instance.interface.result = 33;
        // 33 is neither success nor the handler's own -1, so getting it back shows that the
        // interface was called and its answer passed on unchanged.
        EXPECT_EQ(handler.Cancel(), 33);
        EXPECT_EQ(handler.IOCTL(4, nullptr), 33);
        // A failed opening returns the interface's 1 as it is and leaves the handler not open, so
        // the Write that follows is still refused.
        instance.interface.openResult = 1;
        EXPECT_EQ(handler.Open(), 1);
        EXPECT_EQ(handler.Write(buffer, &length), -1);
        instance.interface.openResult = 0;
        ASSERT_EQ(handler.Open(), 0);

        instance.interface.slots.clear();
        EXPECT_EQ(handler.Write(buffer, &length), 33);
        EXPECT_EQ(handler.Flush(1), 33);
        EXPECT_EQ(handler.Tab(), 33);
        EXPECT_EQ(handler.Status(buffer), 33);
        EXPECT_EQ(handler.Read(buffer, &length), 33);
        EXPECT_EQ(handler.Control(&element), 33);
        EXPECT_EQ(handler.GetInfo(&info), 33);
        // The numbers follow the order of the calls above, from Write as 8 to GetInfo as 14, with
        // Status as 11 before Read as 12.
        EXPECT_EQ(instance.interface.slots, (std::vector<int>{8, 9, 10, 11, 12, 13, 14}));
        instance.interface.slots.clear();
    }
    // Destroying an open handler closes it, ends the set-up and releases.
    EXPECT_EQ(instance.interface.slots, (std::vector<int>{5, 3, 1}));
}

TEST(CIOHandler, CloseTwiceThenDestroy)
{
    SpyInstance instance;
    {
        CIOHandler handler(&kAddress, &instance.base);
        ASSERT_EQ(handler.Open(), 0);
        // Slot 5 now answers 9, yet Close returns 0, so the interface's result of closing is not
        // passed on.
        instance.interface.result = 9;
        EXPECT_EQ(handler.Close(), 0);
        EXPECT_EQ(handler.Close(), 0);
        char buffer[4];
        long length = 4;
        EXPECT_EQ(handler.Write(buffer, &length), -1);
    }
    // There is one 5 for two calls of Close and the destructor together. The destructor still ends
    // the set-up with 3 and releases with 1.
    EXPECT_EQ(instance.interface.slots, (std::vector<int>{2, 4, 5, 3, 1}));
}

TEST(CIOHandler, FailedSetUpOnlyReleasesAndNoInstanceRefusesEverything)
{
    SpyInstance instance;
    // This must be set before the handler exists, because the constructor already calls slot 2.
    instance.interface.setupResult = -1;
    {
        CIOHandler handler(&kAddress, &instance.base);
        EXPECT_EQ(handler.Open(), -1);
        EXPECT_EQ(handler.Cancel(), -1);
        EXPECT_EQ(handler.IOCTL(2, nullptr), -1);
    }
    // The interface was obtained before its set-up failed, so it is still released, but 3 is left
    // out because there is no set-up to end.
    EXPECT_EQ(instance.interface.slots, (std::vector<int>{2, 1}));

    // Without an instance there is no interface to call, so the operations give -1 while Close
    // still gives 0.
    CIOHandler orphan(&kAddress, nullptr);
    char buffer[4];
    long length = 4;
    XIOXInfo info{};
    EXPECT_EQ(orphan.Open(), -1);
    EXPECT_EQ(orphan.Cancel(), -1);
    EXPECT_EQ(orphan.IOCTL(4, nullptr), -1);
    EXPECT_EQ(orphan.Write(buffer, &length), -1);
    EXPECT_EQ(orphan.GetInfo(&info), -1);
    EXPECT_EQ(orphan.Close(), 0);
}

// The spy plug-in notes 'F' factory, 'Q' QueryInterface, 'A' AddRef and
// 'R' Release.
class XPluginLoader : public ::testing::Test {
protected:
    static constexpr const char* kPath = "/Library/Printers/VORNA/Test/SpyPlugin.plugin";
    static constexpr const char* kType = "5E1D0A3B-7C44-4F0E-9A61-2B8D3C4E5F60";

    void SetUp() override
    {
        fs::create_directories(root_.path("/Library/Printers/VORNA/Test"));
        // The link puts the built bundle at kPath below the temporary root, where
        // platform::core::path leads the loader under test.
        fs::create_directory_symlink(fs::path(VORNA_TEST_BUNDLES_DIR) / "SpyPlugin.plugin", root_.path(kPath));
        // The test's own hold on the plug-in keeps its notes readable.
        spyBundle_ = platform::bundle::Bundle::open(platform::core::path(kPath));
        ASSERT_TRUE(spyBundle_);
        ASSERT_EQ(spyBundle_->load(), 0);
        ASSERT_EQ(spyBundle_->function("SpyPluginLog", &log_), 0);
        ASSERT_EQ(spyBundle_->function("SpyPluginClearLog", &clear_), 0);
        ASSERT_EQ(spyBundle_->function("SpyPluginInterfaceObject", &interfaceObject_), 0);
        clear_();
    }

    std::string events()
    {
        // The text is copied before the clearing, because log_ returns the plug-in's own buffer,
        // which clear_ empties.
        std::string text = log_();
        clear_();
        return text;
    }

    // Members are destroyed in reverse order, so the root outlives the bundle opened below it.
    test_support::TempRoot root_;
    std::optional<platform::bundle::Bundle> spyBundle_;
    // These three point into the loaded plug-in and are usable only while spyBundle_ holds it.
    const char* (*log_)() = nullptr;
    void (*clear_)() = nullptr;
    void* (*interfaceObject_)() = nullptr;
};

TEST_F(XPluginLoader, AddRefComesFirstExceptForIUnknown)
{
    {
        XPlugin plugin(kPath, kType);
        EXPECT_EQ(events(), "F");
        void* unknown = plugin.GetInterface("00000000-0000-0000-C000-000000000046");
        EXPECT_NE(unknown, nullptr);
        // The query for IUnknown itself raises the count from 1 to 2 and the release brings it
        // back to 1, so no AddRef is needed.
        EXPECT_EQ(events(), "QR");
        EXPECT_EQ(plugin.GetInterface("0aebc5d8-53b8-11d6-8667-003065f95c1e"), interfaceObject_());
        // The spy does not count a query for its I/O interface, so the AddRef before it balances
        // the release. The lower-case UUID also shows that the text is compared as bytes, not
        // letter by letter.
        EXPECT_EQ(events(), "AQR");
        // The spy does not offer this UUID. The release still follows the failed query, so the
        // count stays level.
        EXPECT_EQ(plugin.GetInterface("AA40FA4A-54F3-11D6-B856-003065F95C1E"), nullptr);
        EXPECT_EQ(events(), "AQR");
        EXPECT_EQ(plugin.GetInterface("not a uuid"), nullptr);
        EXPECT_EQ(plugin.GetInterface(nullptr), nullptr);
        EXPECT_EQ(events(), "");
    }
    // The instance is released when the loader goes.
    EXPECT_EQ(events(), "R");
}

TEST_F(XPluginLoader, NoPluginOrNoInstanceGivesNoInterfaces)
{
    // The cases are an unknown type, a missing bundle, a relative path, a path with a parent step
    // and an empty type.
    for (const auto& [path, type] :
         {std::pair{kPath, "11111111-2222-3333-4444-555555555555"},
          std::pair{"/Library/Printers/VORNA/Test/Missing.plugin", kType},
          std::pair{"Library/Printers/VORNA/Test/SpyPlugin.plugin", kType},
          std::pair{"/Library/Printers/VORNA/Test/../Test/SpyPlugin.plugin", kType}, std::pair{kPath, ""}}) {
        XPlugin plugin(path, type);
        EXPECT_EQ(plugin.GetInterface("00000000-0000-0000-C000-000000000046"), nullptr) << path << " " << type;
    }
    // The empty log shows that not even the factory ran.
    EXPECT_EQ(events(), "");
}

TEST(PMCheckConnectionCIO, ChecksThroughTheFramework)
{
    PMCheckConnectionCIO check;
    EXPECT_EQ(check.Check("socket://127.0.0.1:9100", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(check.Check("ipp://127.0.0.1/ipp/print", nullptr, nullptr, nullptr), -1);
}

}  // namespace
