// The I/O-framework transport with a double of the pass-through functions.
// The double is exported from this test program, so the library finds it by
// name as it will find the common framework's functions.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "snmp/ber.h"
#include "snmp/snmp_control_mib1.h"
#include "snmp/xio_snmp.h"

namespace {

using Packet = snmp::BasicPacket<256>;

// Stands in for the I/O framework and checks the control class on top of it. The exported C
// functions reach the current test's Double through theDouble: opening records its arguments, an
// exchange stores the decoded request and answers "Sleeping", and closing is counted. Tests steer
// them with the flags and result, then inspect what was recorded. Because the printer opens its
// channels while being constructed, openFails has to be set before that.
struct Double {
    bool openFails = false;
    int result = 0;  // what an exchange returns
    bool oversizedLength = false;
    std::string queue;
    short ioType = 0;
    int printerID = 0;
    std::vector<std::unique_ptr<Packet>> requests;
    int opened = 0;
    int closed = 0;
};

// The C functions have no context argument, so this must point at a live Double from before a
// printer is constructed until after it is destroyed.
Double* theDouble = nullptr;

}  // namespace

struct SNMPXIOHandle {
    int channel;
};

extern "C" {

__attribute__((visibility("default"))) SNMPXIOHandle* SNMPOpenWithXIO(char* queue, short ioType, int printerID)
{
    theDouble->queue = queue;
    theDouble->ioType = ioType;
    theDouble->printerID = printerID;
    // The arguments are already recorded here, so a refused opening still shows them, but opened
    // counts only successes.
    if (theDouble->openFails) {
        return nullptr;
    }
    ++theDouble->opened;
    return new SNMPXIOHandle{theDouble->opened};
}

// Answers every request with its own bindings and the status text.
__attribute__((visibility("default"))) int SNMPSendAndGetDataWithXIO(SNMPXIOHandle* handle, const void* request,
                                                                     unsigned requestLength, void* response,
                                                                     unsigned* responseLength)
{
    if (handle == nullptr) {
        return -1;
    }
    auto packet = std::make_unique<Packet>();
    uint16_t messageLength = 0;
    snmp::ber::decode(*packet, {static_cast<const uint8_t*>(request), requestLength}, messageLength);
    // Copied before the request is moved away; the copy keeps the request's ID and OIDs, so the
    // answer matches its question.
    auto reply = std::make_unique<Packet>(*packet);
    theDouble->requests.push_back(std::move(packet));
    reply->PDUType = snmp::kGetResponse;
    reply->Object[0].ValueType = snmp::kTypeOctetString;
    std::strcpy(reinterpret_cast<char*>(reply->Object[0].ValueString), "Sleeping");
    reply->Object[0].ValueLength = 8;
    uint16_t length = 0;
    // On entry responseLength holds the buffer's capacity, which bounds the encoding; on return it
    // carries the answer's length.
    snmp::ber::encode(*reply, {static_cast<uint8_t*>(response), *responseLength}, length);
    *responseLength = theDouble->oversizedLength ? 100000 : length;
    return theDouble->result;
}

__attribute__((visibility("default"))) void SNMPCloseWithXIO(SNMPXIOHandle* handle)
{
    ++theDouble->closed;
    delete handle;
}

}  // extern "C"

namespace {

class XioTest : public ::testing::Test {
protected:
    void SetUp() override { theDouble = &fake; }
    void TearDown() override { theDouble = nullptr; }
    Double fake;
};

TEST_F(XioTest, RequestsTravelThroughThePassThrough)
{
    {
        // The inner block destroys the printer before the closed count is checked.
        SNMPXIOControlMib1 printer("Office_Printer", 4, 178);
        EXPECT_TRUE(printer.IsOK());
        EXPECT_EQ(fake.queue, "Office_Printer");
        EXPECT_EQ(fake.ioType, 4);
        EXPECT_EQ(fake.printerID, 178);
        EXPECT_EQ(fake.opened, 2);  // the caller's channel and the thread's

        char status[256];
        ASSERT_EQ(printer.SNMPGetStatus(status), 0);
        EXPECT_STREQ(status, "Sleeping");
        EXPECT_EQ(printer.SNMPJobCancel(12), 0);
        ASSERT_EQ(fake.requests.size(), 2u);
        const Packet& cancel = *fake.requests[1];
        EXPECT_EQ(cancel.PDUType, snmp::kSetRequest);
        EXPECT_STREQ(reinterpret_cast<const char*>(cancel.Community), "vorna");
        // Seven enterprise arcs, then 1.2.2.38.2.1.12.1, put the job number at index 15.
        EXPECT_EQ(cancel.Object[0].Object[15], 12u);
        EXPECT_EQ(cancel.Object[0].ValueLong, 1u);
        EXPECT_EQ(cancel.RequestID, 1u);
    }
    EXPECT_EQ(fake.closed, 2);
}

TEST_F(XioTest, FrameworkFailureIsTheResult)
{
    SNMPXIOControlMib1 printer("queue", 3, 1);
    // Set after the channels have opened. The transport narrows the result to short, and -9704
    // fits, so it arrives unchanged.
    fake.result = -9704;
    SNMPInputArray input{};
    input.ObjectCount = 1;
    input.Object[0].OIDLength = 2;
    input.Object[0].Object[0] = 1;
    input.Object[0].Object[1] = 3;
    input.Object[0].ValueType = snmp::kTypeNull;
    SNMPPacket reply;
    EXPECT_EQ(printer.SNMPDoObject(&input, &reply, snmp::kGetRequest, nullptr), -9704);
    // The double did write a valid answer, but a failed exchange leaves the caller's packet empty.
    EXPECT_EQ(reply.ObjectCount, 0);
    // Job calls report the same failure as plain -1, without the framework's code.
    EXPECT_EQ(printer.SNMPJobCancel(1), -1);
}

TEST_F(XioTest, ChannelThatDidNotOpenFailsEveryRequest)
{
    fake.openFails = true;
    SNMPXIOControlMib1 printer("queue", 4, 1);
    // SNMPOpen returns 0 even without a handle, so the failure first shows when a request is sent,
    // before the double is reached.
    EXPECT_TRUE(printer.IsOK());
    char status[256];
    EXPECT_EQ(printer.SNMPGetStatus(status), -1);
    EXPECT_TRUE(fake.requests.empty());
}

TEST_F(XioTest, AnswerLengthIsBoundedByTheBuffer)
{
    SNMPXIOControlMib1 printer("queue", 4, 1);
    // The double now claims 100000 bytes; SendData cuts that to its work buffer's size.
    fake.oversizedLength = true;
    char status[256];
    ASSERT_EQ(printer.SNMPGetStatus(status), 0);
    EXPECT_STREQ(status, "Sleeping");
}

}  // namespace
