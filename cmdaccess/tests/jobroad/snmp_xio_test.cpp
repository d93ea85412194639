// SNMP over the I/O framework: a channel opened on a queue's device carries
// encoded messages to net-snmp's agent through control code 7, and the
// framework's record checks.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cmdaccess/snmp_xio.h"
#include "platform/cf/plist.h"
#include "platform/core/clock.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/snmp_passthrough.h"
#include "snmp/snmp_settings.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/scoped_env.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

namespace {

using test_support::ScopedEnv;
using test_support::Snmpd;

// Two settings steer these tests: the agent's port, written to a settings file under a temporary
// root, and the queue's device, taken from the environment. Both must be in place before a channel
// is opened. SnmpXioAgent adds a live agent and a simulated printer, and its tests send requests
// over an open channel and decode the answers. PassThrough leaves the channel functions out and
// hands records straight to the interface, so that refusals and missing answers can be seen in the
// error code and the response size.
const char kQueue[] = "xio_queue";
const std::string kStatusOid = ".1.3.6.1.4.1.32473.1.2.2.1.1.1.4.1";

SNMPInputArray getRequest(const std::string& dotted)
{
    SNMPInputArray input{};
    input.ObjectCount = 1;
    SNMPInputObject& object = input.Object[0];
    size_t at = 0;
    // The text must begin with a dot, since each round skips the character at its start. For
    // ".1.3" the first round reads "1" between positions 0 and 2; the second finds no further dot,
    // so substr runs to the end, reads "3" and the loop stops.
    while (at < dotted.size()) {
        const size_t dot = dotted.find('.', at + 1);
        object.Object[object.OIDLength++] = static_cast<uint32_t>(std::stoul(dotted.substr(at + 1, dot - at - 1)));
        at = dot == std::string::npos ? dotted.size() : dot;
    }
    // A get request carries no value, only the object's name.
    object.ValueType = snmp::kTypeNull;
    return input;
}

// A UDP port that is bound and never answers.
class SilentAgent {
public:
    SilentAgent() : fd_(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        // The port stays zero, so the system picks a free one, which getsockname then reads back.
        // As the socket stays bound, queries are accepted and left unread, and the sender sees
        // silence instead of a refusal.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof local;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
        port_ = ntohs(local.sin_port);
    }
    ~SilentAgent() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    SilentAgent(const SilentAgent&) = delete;
    SilentAgent& operator=(const SilentAgent&) = delete;
    uint16_t port() const { return port_; }

private:
    int fd_;
    uint16_t port_ = 0;
};

class SnmpXio : public ::testing::Test {
protected:
    void useAgentPort(uint16_t port) const
    {
        platform::cf::Value settings;
        settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(port));
        root.writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));
    }
    // The framework takes the queue's device from the job's environment.
    void useDevice(const std::string& uri)
    {
        // Emplacing replaces an earlier setting, and the variables last as long as the fixture
        // object.
        printerEnv.emplace("PRINTER", kQueue);
        deviceEnv.emplace("DEVICE_URI", uri);
    }

    test_support::TempRoot root;
    std::optional<ScopedEnv> printerEnv;
    std::optional<ScopedEnv> deviceEnv;
};

class SnmpXioAgent : public SnmpXio {
protected:
    // The agent must be running first, because its port goes into the settings file. A skip or
    // failure here keeps the test body from running.
    void SetUp() override
    {
        Snmpd::Options options;
        options.objects.push_back({kStatusOid, "octet_str", "\"Ready to print\""});
        agent = std::make_unique<Snmpd>(options);
        if (!agent->running()) {
            VORNA_SKIP_OR_FAIL(agent->error());
        }
        ASSERT_TRUE(printer.running()) << printer.error();
        useAgentPort(agent->port());
        useDevice(printer.deviceUri());
    }

    std::unique_ptr<Snmpd> agent;
    test_support::PrinterSim printer;
};

// Closes the channel however a test ends, including by a failed assertion. A failed open gives an
// empty Handle, for which unique_ptr does not call this.
struct HandleClose {
    void operator()(SNMPXIOHandle* handle) const noexcept { SNMPCloseWithXIO(handle); }
};
using Handle = std::unique_ptr<SNMPXIOHandle, HandleClose>;

Handle openQueue()
{
    // The open call is given a writable pointer, hence the local copy of the constant name.
    std::string queue = kQueue;
    return Handle(SNMPOpenWithXIO(queue.data(), 4, 0));
}

TEST_F(SnmpXioAgent, AnObjectIsReadThroughTheFramework)
{
    const Handle handle = openQueue();
    ASSERT_TRUE(handle);
    SNMPInputArray input = getRequest(kStatusOid);
    auto reply = std::make_unique<netquery::SNMPPacket>();
    ASSERT_EQ(SNMPDoObjectWithXIO(handle.get(), &input, reply.get(), snmp::kGetRequest), 0);
    EXPECT_EQ(reply->PDUType, snmp::kGetResponse);
    EXPECT_EQ(reply->ErrorStatus, 0u);
    ASSERT_EQ(reply->ObjectCount, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(reply->Object[0].ValueString), "Ready to print");
}

TEST_F(SnmpXioAgent, EncodedMessagesPassUnchangedAndTheAnswerLengthComesBack)
{
    const Handle handle = openQueue();
    ASSERT_TRUE(handle);
    SNMPInputArray input = getRequest(kStatusOid);
    auto packet = std::make_unique<netquery::SNMPPacket>();
    // The request must be filled in before it is encoded, and encoding yields the length that the
    // send needs.
    SNMPSetpacketTable(packet.get(), 0x1234, &input, snmp::kGetRequest);
    std::vector<uint8_t> message(snmp::kWorkBufferSize);
    uint16_t length = 0;
    ASSERT_EQ(SNMPEncode(packet.get(), message.data(), &length), 0);

    std::vector<uint8_t> answer(snmp::kWorkBufferSize);
    // This goes in as the room in the buffer and comes back as the length of the answer, so it has
    // to be set again before another call.
    unsigned answered = static_cast<unsigned>(answer.size());
    ASSERT_EQ(SNMPSendAndGetDataWithXIO(handle.get(), message.data(), length, answer.data(), &answered), 0);
    ASSERT_GT(answered, 0u);
    uint16_t decoded = 0;
    ASSERT_EQ(SNMPDecode(packet.get(), answer.data(), &decoded), 0);
    EXPECT_EQ(packet->RequestID, 0x1234u);

    // A buffer too small for the answer gets as much as fits, never more.
    std::vector<uint8_t> small(8, 0xEE);
    // Only 4 of the 8 bytes are offered, so the byte at index 4 acts as a guard that must keep its
    // 0xEE. The call still returns 0, so a cut-off answer is not reported as an error.
    unsigned room = 4;
    ASSERT_EQ(SNMPSendAndGetDataWithXIO(handle.get(), message.data(), length, small.data(), &room), 0);
    EXPECT_EQ(room, 4u);
    EXPECT_EQ(small[4], 0xEE);
}

// A null handle gives -1 for both kinds of request, and closing it is allowed and does nothing
// harmful.
TEST_F(SnmpXio, WithoutHandleNothingIsSent)
{
    unsigned length = 16;
    uint8_t buffer[16] = {};
    EXPECT_EQ(SNMPSendAndGetDataWithXIO(nullptr, buffer, 1, buffer, &length), -1);
    SNMPInputArray input{};
    netquery::SNMPPacket reply{};
    EXPECT_EQ(SNMPDoObjectWithXIO(nullptr, &input, &reply, snmp::kGetRequest), -1);
    SNMPCloseWithXIO(nullptr);
}

TEST_F(SnmpXio, ADeviceThatStaysBusyIsGivenUpAfterFifteenSeconds)
{
    const SilentAgent closed;  // its port has no TCP listener: every connect is refused
    useDevice("socket://127.0.0.1:" + std::to_string(closed.port()));
    // The retries wait on this clock, so fifteen seconds pass without a real delay. Starting at
    // 1000, it must end between 16000 and 18000, which leaves up to two seconds for the last
    // attempt to overrun.
    platform::core::SimulatedClock clock(1000);
    const platform::core::ScopedClock scoped(clock);
    EXPECT_FALSE(openQueue());
    EXPECT_GE(clock.nowMillis(), 1000u + 15000u);
    EXPECT_LT(clock.nowMillis(), 1000u + 17000u);
}

// The framework's control code 7 itself.
class PassThrough : public SnmpXio {
protected:
    int32_t control(const std::string& uri, XIOSNMPPassThroughRecord* record) const
    {
        CIOAddress* address = IolinkCreateCIOAddressFromDeviceURI(uri.c_str());
        XIOInstance* instance = IolinkIopexInstanceSetup(nullptr, nullptr, nullptr);
        void* io = instance->GetInterface(instance, XIO_IO_INTERFACE_UUID);
        // The interface is a pointer to a pointer to its function table, hence the double
        // dereference; the interface itself goes along as the first argument of each call.
        const XIOIOInterfaceTable& table = **static_cast<const XIOIOInterfaceTable* const*>(io);
        // The setup record only points to the address, so the address is released last, after the
        // interface and its instance.
        const XIOSetupRecord setup{address, nullptr, nullptr, {0, 0}};
        // A failed setup is recorded without leaving the function, so the releases below still
        // run.
        EXPECT_EQ(table.Setup(io, 1, &setup), kXIONoErr);
        const int32_t result = table.ControlCode(io, kXIOControlSNMP, record);
        table.Release(io);
        IolinkIopexInstanceRelease(instance);
        CIOAddressRelease(address);
        return result;
    }

    uint8_t request[4] = {0x30, 0x02, 0x05, 0x00};
    uint8_t response[64] = {};
};

TEST_F(PassThrough, OnlyNetworkDevicesCarrySnmp)
{
    XIOSNMPPassThroughRecord record{request, sizeof request, response, sizeof response, 1, 10};
    const std::string capture = "file://" + root.path("/capture.prn").string();
    EXPECT_EQ(control(capture, &record), kXIOUnimpErr);
    // The size went in as the room of 64 bytes; a refusal sets it to 0, so it cannot be taken for
    // the length of an answer.
    EXPECT_EQ(record.responseSize, 0u);
}

TEST_F(PassThrough, MalformedRecordsAreRefused)
{
    const std::string device = "socket://127.0.0.1:9";
    EXPECT_EQ(control(device, nullptr), kXIOParamErr);
    // Each record breaks one field and keeps the rest valid, so a refusal can be traced to that
    // field. The 70000 is more than a 16-bit length can hold.
    const XIOSNMPPassThroughRecord bad[] = {
        {nullptr, 4, response, sizeof response, 1, 10},
        {request, 0, response, sizeof response, 1, 10},
        {request, 70000, response, sizeof response, 1, 10},
        {request, 4, nullptr, sizeof response, 1, 10},
        {request, 4, response, 0, 1, 10},
        {request, 4, response, sizeof response, 0, 10},
    };
    // Copied for each round because control needs a record it may write to and the table is
    // constant.
    for (XIOSNMPPassThroughRecord record : bad) {
        EXPECT_EQ(control(device, &record), kXIOParamErr);
    }
}

TEST_F(PassThrough, AnAgentThatNeverAnswersGivesNoAnswer)
{
    const SilentAgent silent;
    // The query goes to this port, not to the 9100 in the device address. The record is valid, so
    // the result is the general error and not the parameter error of the test before.
    useAgentPort(silent.port());
    XIOSNMPPassThroughRecord record{request, sizeof request, response, sizeof response, 2, 20};
    EXPECT_EQ(control("socket://127.0.0.1:9100", &record), kXIOErr);
    EXPECT_EQ(record.responseSize, 0u);
}

}  // namespace
