// The handler, connection checker and queries over the I/O plug-in that the
// library loads itself, with the loopback printer.

#include "cmdaccess/io_handler.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "direct_test_support.h"
#include "platform/iolink/iolink.h"
#include "test_support/printer_sim.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using cmdaccess_test::Address;
using test_support::PrinterSim;

// The tests pass this path through root.path, so removing or replacing the bundle touches only the
// staged root of the running test.
constexpr const char* kIopex = "/Library/Printers/VORNA/ZavadEduzero/Common/Iopex.plugin";

// Runs one whole session in call order: a Write before Open fails, the prepare control is accepted
// before Open, and after Close the bytes the simulated printer received are compared with the
// request.
TEST(CmdaxaIOHandler, TalksToThePrinterThroughItsOwnPlugin)
{
    test_support::TempRoot root;
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setStatusReplies({"@ZRK INFO STATUS=ST:0102\r\n"});
    const Address address(IolinkCreateCIOAddressFromDeviceURI(printer.deviceUri().c_str()));

    IOHandler handler(address.get(), nullptr, nullptr);
    // One byte more than the longest status text, for the terminator that EXPECT_STREQ relies on.
    char status[XIO_STATUS_TEXT_MAX + 1];
    EXPECT_EQ(handler.Write(nullptr, nullptr), -1) << "not open yet";
    EXPECT_EQ(handler.IOCTL(kXIOControlPrepare, nullptr), 0);
    ASSERT_EQ(handler.Open(), 0);
    XIOXInfo info{};
    EXPECT_EQ(handler.GetInfo(&info), 0);
    EXPECT_EQ(info.ioType, kXIOTypeTCPIP);

    std::string request(test_support::StatusRequestHandler::kRequest);
    // Write takes the length by pointer, so it is checked again after the call: a value below the
    // request size would mean a short write.
    long length = static_cast<long>(request.size());
    EXPECT_EQ(handler.Write(request.data(), &length), 0);
    EXPECT_EQ(length, static_cast<long>(request.size()));
    EXPECT_EQ(handler.Flush(0), 0);
    ASSERT_EQ(handler.Status(status), 0);
    EXPECT_STREQ(status, "@ZRK INFO STATUS=ST:0102\r\n");
    EXPECT_EQ(handler.Close(), 0);
    // Closing twice returns 0 both times, so a caller may close without tracking whether the
    // handler is still open.
    EXPECT_EQ(handler.Close(), 0);
    // Equality also shows that the refused Write and the prepare control put no bytes of their own
    // on the connection.
    EXPECT_EQ(printer.received(), request);
}

TEST(CmdaxaIOHandler, WithoutThePluginEveryOperationButCloseFails)
{
    test_support::TempRoot root;
    // The bundle has to go before the handler is built, so that no moment of its life finds a
    // plug-in to load.
    fs::remove_all(root.path(kIopex));
    const Address address(IolinkCreateCIOAddressFromDeviceURI("socket://127.0.0.1:9100"));
    IOHandler handler(address.get(), nullptr, nullptr);
    EXPECT_EQ(handler.IOCTL(kXIOControlPrepare, nullptr), -1);
    EXPECT_EQ(handler.Cancel(), -1);
    EXPECT_EQ(handler.Open(), -1);
    char status[XIO_STATUS_TEXT_MAX + 1];
    EXPECT_EQ(handler.Status(status), -1);
    // Close succeeds even though Open failed, so clean-up code needs no special case for a handler
    // that never opened.
    EXPECT_EQ(handler.Close(), 0);

    // The stale values 7 and "old" show that the failing query itself clears its outputs;
    // variables that started at zero would pass either way.
    uint32_t ioType = 7;
    char name[XIO_DEVICE_NAME_BYTES] = "old";
    EXPECT_EQ(GetPrinterInfo(address.get(), &ioType, name), -1);
    EXPECT_EQ(ioType, 0u);
    EXPECT_STREQ(name, "");
    PMCheckConnection checker;
    // The checker answers with a code of its own, not the handler's -1. The same value comes back
    // below for a plug-in without the connection-check interface.
    EXPECT_EQ(checker.Check("socket://127.0.0.1", nullptr, nullptr, nullptr), -9786);
}

TEST(CmdaxaIOHandler, QueriesOfAnAddress)
{
    test_support::TempRoot root;
    const Address address(IolinkCreateCIOAddressFromDeviceURI("socket://192.168.1.2:9100"));
    uint32_t ioType = 0;
    char name[XIO_DEVICE_NAME_BYTES];
    EXPECT_EQ(GetPrinterInfo(address.get(), &ioType, name), 0);
    EXPECT_EQ(ioType, static_cast<uint32_t>(kXIOTypeTCPIP));
    EXPECT_STREQ(name, "192.168.1.2");
    uint32_t ipv4 = 0;
    EXPECT_EQ(GetIPAddress(address.get(), &ipv4), 0);
    // The first octet sits in the highest byte: 192 is 0xC0, 168 is 0xA8, then 0x01 and 0x02.
    EXPECT_EQ(ipv4, 0xC0A80102u);
    char entity[XIO_ENTITY_NAME_BYTES];
    // Filling the buffer with 'x' leaves no terminator in it, so the '\0' checked below can only
    // come from the call.
    std::memset(entity, 'x', sizeof entity);
    EXPECT_EQ(GetAppleTalkEntity(address.get(), entity), kXIOUnimpErr);
    EXPECT_EQ(entity[0], '\0');

    // A missing address or output pointer gives -1, which keeps it apart from kXIOUnimpErr for a
    // query that this kind of address does not support.
    EXPECT_EQ(GetPrinterInfo(nullptr, &ioType, name), -1);
    EXPECT_EQ(GetPrinterInfo(address.get(), nullptr, name), -1);
    EXPECT_EQ(GetPrinterInfo(address.get(), &ioType, nullptr), -1);
    EXPECT_EQ(GetIPAddress(address.get(), nullptr), -1);
    EXPECT_EQ(GetAppleTalkEntity(nullptr, entity), -1);

    // A failed query leaves its outputs cleared.
    const Address other(IolinkCreateCIOAddressFromDeviceURI("ipp://127.0.0.1/ipp/print"));
    ioType = 9;
    std::strcpy(name, "old");
    EXPECT_EQ(GetPrinterInfo(other.get(), &ioType, name), -1);
    EXPECT_EQ(ioType, 0u);
    EXPECT_STREQ(name, "");

    char copy[8];
    // The result points at the copied terminator, here three characters in, so a further piece can
    // be appended there. A null source gives null instead.
    EXPECT_EQ(IOHandlerStrCopy(copy, "abc"), copy + 3);
    EXPECT_STREQ(copy, "abc");
    EXPECT_EQ(IOHandlerStrCopy(copy, nullptr), nullptr);
}

// With the plug-in present, a URI it does not accept gives -1, unlike the -9786 for a plug-in that
// cannot be asked at all.
TEST(CmdaxaIOHandler, ConnectionCheckerAsksThePlugin)
{
    test_support::TempRoot root;
    PMCheckConnection checker;
    EXPECT_EQ(checker.Check("socket://127.0.0.1:9100", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(checker.Check("ipp://127.0.0.1/ipp/print", nullptr, nullptr, nullptr), -1);
}

// A plug-in of the right type that offers no connection-check interface:
// the checker lets its loader go at once and never touches it again.
TEST(CmdaxaIOHandler, CheckerWithoutInterfaceLetsThePluginGoOnce)
{
    test_support::TempRoot root;
    const fs::path bundle = root.path(kIopex);
    fs::remove_all(bundle);
    fs::create_directories(bundle / "Contents/MacOS");
    // The file name has to match CFBundleExecutable in the property list written next, since the
    // loader finds the binary by that entry.
    fs::copy_file(CMDAXA_SPY_PLUGIN, bundle / "Contents/MacOS/SpyPlugin");
    // The factories entry maps a factory UUID to the function SpyPluginFactory, and the types
    // entry lists that UUID under the plug-in type the library asks for. Both are needed for a
    // lookup by type to reach the spy.
    root.writeFile(std::string(kIopex) + "/Contents/Info.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>CFBundleExecutable</key><string>SpyPlugin</string>"
                   "<key>CFPlugInFactories</key><dict><key>8D2F4A61-0B3C-4E7D-9F18-6A5B4C3D2E1F</key>"
                   "<string>SpyPluginFactory</string></dict>"
                   "<key>CFPlugInTypes</key><dict><key>" XIO_PLUGIN_TYPE_UUID "</key>"
                   "<array><string>8D2F4A61-0B3C-4E7D-9F18-6A5B4C3D2E1F</string></array></dict>"
                   "</dict></plist>\n");
    // Held open here so that its log outlives the checker's loader.
    void* spy = ::dlopen((bundle / "Contents/MacOS/SpyPlugin").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(spy, nullptr) << ::dlerror();
    const auto log = reinterpret_cast<const char* (*)()>(::dlsym(spy, "SpyPluginLog"));
    const auto clearLog = reinterpret_cast<void (*)()>(::dlsym(spy, "SpyPluginClearLog"));
    ASSERT_TRUE(log && clearLog);
    // Starts from an empty log, so that everything read later comes from the checker.
    clearLog();
    std::string afterConstruction;
    {
        PMCheckConnection checker;
        // Kept as a string copy, because log() returns a pointer into the plug-in, whose text may
        // change with later calls.
        afterConstruction = log();
        EXPECT_EQ(checker.Check("socket://127.0.0.1", nullptr, nullptr, nullptr), -9786);
    }
    EXPECT_EQ(afterConstruction.front(), 'F');
    EXPECT_EQ(afterConstruction.back(), 'R') << "the instance is released at once";
    // Read after the checker's scope has ended, so an extra call made by Check or by the
    // destructor, such as a second release, would make the two logs differ.
    EXPECT_EQ(log(), afterConstruction);
    ::dlclose(spy);
}

}  // namespace
