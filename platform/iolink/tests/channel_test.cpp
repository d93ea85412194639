// The I/O interface of the framework on capture files and on the loopback
// printer: its preconditions, status lines, the back channel, cancel and a
// printer that goes away.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "test_support/printer_sim.h"
#include "test_support/temp_root.h"
#include "xio_client.h"

namespace {

namespace fs = std::filesystem;
using iolink_test::Address;
using iolink_test::addressOf;
using iolink_test::Instance;
using iolink_test::IO;
using test_support::PrinterSim;

const std::string kRequest(test_support::StatusRequestHandler::kRequest);

// The IO objects are locals of the test bodies, so they give back their interface references
// before the fixture lets go of instance_. Keep that order when adding a test: an IO held as a
// member declared before instance_ would be destroyed after it.
class IolinkChannel : public ::testing::Test {
protected:
    // The reference that GetInterface returns passes straight into the IO, which releases it in
    // its destructor. A null result is held as well and shows as a false IO, so a test can assert
    // on it before calling through the table.
    IO makeIO() const { return IO(instance_->GetInterface(instance_.get(), XIO_IO_INTERFACE_UUID)); }

    // Reads in binary so that line ends come back as written. A file that cannot be opened gives
    // an empty string, so comparing with non-empty text also catches a file that was never made.
    std::string readFile(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Instance instance_{IolinkIopexInstanceSetup(nullptr, nullptr, nullptr)};
    test_support::TempRoot root_;
};

TEST_F(IolinkChannel, NothingWorksBeforeSetUpAndForeignDevicesAreNotSetUp)
{
    const IO io = makeIO();
    ASSERT_TRUE(io);
    char text[XIO_STATUS_TEXT_MAX + 1] = "x";
    long length = 4;
    EXPECT_EQ(io.open(), kXIOErr);
    EXPECT_EQ(io.cancel(), kXIOErr);
    EXPECT_EQ(io.control(kXIOControlPrepare), kXIOErr);
    EXPECT_EQ(io.write("data", &length), kXIOErr);
    EXPECT_EQ(io.status(text), kXIOErr);
    // Closing a channel that was never opened counts as success, unlike the calls above, so a host
    // can close unconditionally when it cleans up.
    EXPECT_EQ(io.close(), kXIONoErr);

    const Address ipp = addressOf("ipp://127.0.0.1/ipp/print");
    // An address of a foreign scheme is refused here, and the open that follows must still fail: a
    // refused setup leaves the object as if none had been tried.
    EXPECT_EQ(io.setup(ipp.get()), kXIOErr);
    EXPECT_EQ(io.open(), kXIOErr);
    // The record holds the same ipp address that has just given kXIOErr. Getting kXIOParamErr for
    // a count of 2 therefore shows that the count is judged ahead of the address.
    const XIOSetupRecord record{ipp.get(), nullptr, nullptr, {0, 0}};
    EXPECT_EQ(io.table().Setup(io.get(), 2, &record), kXIOParamErr);
    EXPECT_EQ(io.table().Setup(io.get(), 1, nullptr), kXIOParamErr);
}

TEST_F(IolinkChannel, CaptureFileAppendsEveryJob)
{
    const fs::path capture = root_.dir() / "capture.prn";
    const Address address = addressOf("file://" + capture.string());
    const IO io = makeIO();
    ASSERT_EQ(io.setup(address.get()), kXIONoErr);
    // One setup serves both rounds: close ends the job but keeps the address, and the second open
    // must add to the file instead of truncating it.
    for (const std::string job : {"first job\n", "second job\n"}) {
        ASSERT_EQ(io.open(), kXIONoErr);
        // The write helper overwrites this 0 with the job's size before the call. What is compared
        // afterwards is the count the channel reports back, 10 for "first job\n".
        long taken = 0;
        EXPECT_EQ(io.write(job, &taken), kXIONoErr);
        EXPECT_EQ(taken, static_cast<long>(job.size()));
        EXPECT_EQ(io.table().Flush(io.get(), 0), kXIONoErr);
        // Starts as "x" so that the empty string expected below proves that Status wrote a
        // terminator, and did not just leave the buffer alone.
        char text[XIO_STATUS_TEXT_MAX + 1] = "x";
        EXPECT_EQ(io.status(text), kXIONoErr);
        EXPECT_STREQ(text, "");
        XIOXInfo info{};
        EXPECT_EQ(io.info(&info), kXIONoErr);
        EXPECT_EQ(info.channelKind, kXIOChannelOneWay);
        EXPECT_EQ(info.ioType, kXIOTypeFile);
        EXPECT_EQ(io.close(), kXIONoErr);
    }
    EXPECT_EQ(readFile(capture), "first job\nsecond job\n");
    // The mask keeps the nine permission bits and drops set-id and sticky bits. The expected value
    // is 0644: writable by the owner, readable by the rest.
    EXPECT_EQ(fs::status(capture).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(IolinkChannel, CaptureIsNotWrittenThroughASymbolicLink)
{
    const fs::path target = root_.dir() / "elsewhere";
    const fs::path link = root_.dir() / "capture.prn";
    // The link dangles, as its target is never created. An open that followed it with a create
    // flag would make "elsewhere", so the target's absence at the end shows that nothing went
    // through the link. Setup still succeeds, because the refusal belongs to open.
    fs::create_symlink(target, link);
    const Address address = addressOf("file://" + link.string());
    const IO io = makeIO();
    ASSERT_EQ(io.setup(address.get()), kXIONoErr);
    EXPECT_EQ(io.open(), kXIOErr);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(IolinkChannel, ControlCodesBeforeOpen)
{
    // No printer is started and the channel is never opened, so these codes have to be answered
    // from the setup alone.
    const Address address = addressOf("socket://127.0.0.1:9");
    const IO io = makeIO();
    ASSERT_EQ(io.setup(address.get()), kXIONoErr);
    for (long code : {kXIOControlJobStart, kXIOControlMonoHostBased, kXIOControlPrepare}) {
        EXPECT_EQ(io.control(code, nullptr), kXIONoErr) << code;
    }
    // The argument is the number 10 itself carried in the pointer, not the address of a variable,
    // so the callee must not dereference it.
    EXPECT_EQ(io.control(kXIOControlUltraSleep, reinterpret_cast<void*>(10)), kXIONoErr);
    char id[256];
    // The buffer travels with its size. The record is complete, so the kXIOUnimpErr below is about
    // the code on this kind of address and not about a bad argument.
    XIODeviceIDRecord record{id, sizeof id};
    EXPECT_EQ(io.control(kXIOControlDeviceID, &record), kXIOUnimpErr);
    EXPECT_EQ(io.control(kXIOControlSNMP, nullptr), kXIOParamErr);  // offered, but needs its record
    EXPECT_EQ(io.control(999, nullptr), kXIOUnimpErr);
}

TEST_F(IolinkChannel, RefusedConnectionIsBusyAndAnAbsentUsbPrinterToo)
{
    // A bound socket that does not listen refuses connections.
    const int bound = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so bind picks a free one and getsockname writes it back into local for the
    // URI. The socket must stay open until io.open has been tried, or another process could take
    // the port and accept the connection.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof local;
    ASSERT_EQ(::bind(bound, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(::getsockname(bound, reinterpret_cast<sockaddr*>(&local), &size), 0);
    const Address tcp = addressOf("socket://127.0.0.1:" + std::to_string(ntohs(local.sin_port)));
    const IO io = makeIO();
    ASSERT_EQ(io.setup(tcp.get()), kXIONoErr);
    EXPECT_EQ(io.open(), kXIOBusy);
    ::close(bound);

    // Setup accepts a well-formed address of a printer that is not there. The absence shows at
    // open, with the same busy code as a refused connection, which a host can treat as a reason to
    // try again later.
    const Address usb = addressOf("usb://No%20Such%20Maker/No%20Such%20Model?serial=0");
    const IO usbIO = makeIO();
    ASSERT_EQ(usbIO.setup(usb.get()), kXIONoErr);
    EXPECT_EQ(usbIO.open(), kXIOBusy);
}

TEST_F(IolinkChannel, StatusComesLineByLineCappedAndReadGivesRawBytes)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    const std::string longLine(400, 'L');
    // One scripted reply for each of the three requests written below: two lines in one reply, a
    // line longer than the status cap, and bytes with no line end.
    printer.setStatusReplies({"ST:A\r\nST:B\r\n", longLine + "\n", "\x01\x02raw"});
    const Address address = addressOf(printer.deviceUri());
    const IO io = makeIO();
    ASSERT_EQ(io.setup(address.get()), kXIONoErr);
    ASSERT_EQ(io.open(), kXIONoErr);
    XIOXInfo info{};
    EXPECT_EQ(io.info(&info), kXIONoErr);
    EXPECT_EQ(info.channelKind, kXIOChannelNetwork);
    EXPECT_EQ(info.ioType, kXIOTypeTCPIP);

    long taken = 0;
    ASSERT_EQ(io.write(kRequest, &taken), kXIONoErr);
    // The cap plus one byte for the terminator, then 8 guard bytes. All are filled with 'x', so a
    // write past the terminator's place shows up at index XIO_STATUS_TEXT_MAX + 1.
    char text[XIO_STATUS_TEXT_MAX + 1 + 8];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(io.status(text), kXIONoErr);
    EXPECT_STREQ(text, "ST:A\r\n");
    // No new request is sent before this call. The second line came with the first reply and must
    // have been kept for it, with its own "\r\n".
    EXPECT_EQ(io.status(text), kXIONoErr);
    EXPECT_STREQ(text, "ST:B\r\n");

    ASSERT_EQ(io.write(kRequest, &taken), kXIONoErr);
    EXPECT_EQ(io.status(text), kXIONoErr);
    EXPECT_EQ(std::string(text), std::string(XIO_STATUS_TEXT_MAX, 'L'));
    EXPECT_EQ(text[XIO_STATUS_TEXT_MAX + 1], 'x');
    // The cut at the cap loses nothing: this call gives the remaining 400 - XIO_STATUS_TEXT_MAX
    // letters and the newline that ends the line.
    EXPECT_EQ(io.status(text), kXIONoErr);
    EXPECT_EQ(std::string(text), std::string(400 - XIO_STATUS_TEXT_MAX, 'L') + "\n");

    ASSERT_EQ(io.write(kRequest, &taken), kXIONoErr);
    char bytes[16] = {};
    std::string got;
    // The reply is 5 bytes, two control bytes and "raw", and TCP may deliver it in pieces. Each
    // turn sets length to the buffer's capacity again, because read replaces it with the number of
    // bytes it got.
    while (got.size() < 5) {
        long length = sizeof bytes;
        ASSERT_EQ(io.read(bytes, &length), kXIONoErr);
        got.append(bytes, static_cast<size_t>(length));
    }
    EXPECT_EQ(got, "\x01\x02raw");
    EXPECT_EQ(io.close(), kXIONoErr);
}

TEST_F(IolinkChannel, CancelEndsTheConnectionAndOpenMakesANewOne)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    const Address address = addressOf(printer.deviceUri());
    const IO io = makeIO();
    ASSERT_EQ(io.setup(address.get()), kXIONoErr);
    ASSERT_EQ(io.open(), kXIONoErr);
    EXPECT_EQ(io.cancel(), kXIONoErr);
    long taken = 0;
    // After cancel the object is still open as far as its caller is concerned, but its connection
    // is finished. Write fails, while close succeeds and clears the way for another open without a
    // new setup.
    EXPECT_EQ(io.write("late", &taken), kXIOErr);
    EXPECT_EQ(io.close(), kXIONoErr);
    ASSERT_EQ(io.open(), kXIONoErr);
    EXPECT_EQ(io.write("again", &taken), kXIONoErr);
    // A successful write does not mean that the simulator has read the bytes yet, so wait for the
    // 5 of "again" before comparing. The two connections counted below show that open did not
    // reuse the cancelled one.
    ASSERT_TRUE(printer.waitForBytes(5));
    EXPECT_EQ(printer.received(), "again");
    EXPECT_EQ(printer.connections(), 2u);
}

TEST_F(IolinkChannel, APrinterThatDropsTheConnectionIsAnError)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    const Address address = addressOf(printer.deviceUri());
    const IO io = makeIO();
    ASSERT_EQ(io.setup(address.get()), kXIONoErr);
    ASSERT_EQ(io.open(), kXIONoErr);
    // Without this wait, dropping could be switched on before the simulator has taken the
    // connection, and the test would no longer be about losing an established one.
    ASSERT_TRUE(printer.waitForConnections(1));
    printer.setDropping(true);
    char text[XIO_STATUS_TEXT_MAX + 1];
    EXPECT_EQ(io.status(text), kXIOIoErr);
    long length = sizeof text;
    EXPECT_EQ(io.read(text, &length), kXIOIoErr);
    // The length went in as the buffer's size and must come back as 0, so a caller that appends by
    // length adds nothing after a failed read.
    EXPECT_EQ(length, 0);
}

}  // namespace
