// The round trip of one request on the simulated clock: time-outs, late
// replies, strangers and datagrams that are not replies.

#include <cerrno>
#include <cstring>

#include "control_probe.h"
#include "platform/cf/plist.h"
#include "platform/core/root.h"
#include "snmp/ber.h"
#include "snmp/snmp_settings.h"
#include "test_support/temp_root.h"
#include "test_support/test_hooks.h"

namespace {

using namespace snmp_test;

// SetUp only fills the agent, with job 12 and a status text. Each test opens the printer itself,
// and has to do so before getStatus(), which uses the pointer unchecked.
class RoundTripTest : public ControlTest {
protected:
    void SetUp() override
    {
        addMib1Job(agent, 12, 3);
        agent.setText(privateOid({1, 2, 2, 1, 1, 1, 4, 1}), "Ready");
    }

    // One GetRequest of the status text; its result.
    short getStatus(std::string* text = nullptr)
    {
        // Zeroed so that a failed call that writes nothing hands back an empty text.
        char buffer[256] = {};
        const short result = printer->SNMPGetStatus(buffer);
        if (text != nullptr) {
            *text = buffer;
        }
        return result;
    }
};

TEST_F(RoundTripTest, DottedAddressOpensTwoSocketsWithoutTraffic)
{
    Probe& p = open("192.0.2.7");
    EXPECT_TRUE(p.IsOK());
    // Both sockets are made on opening, before the first request, and opening sends nothing.
    EXPECT_EQ(agent.socketsMade(), 2);
    EXPECT_TRUE(agent.requests().empty());
}

TEST_F(RoundTripTest, UnresolvableHostIsNotOk)
{
    EXPECT_FALSE(open("").IsOK());
    EXPECT_FALSE(SNMPUDPControlMib1(nullptr).IsOK());
}

TEST_F(RoundTripTest, RequestIdsCountUpPerRoundTrip)
{
    open();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(getStatus(), 0);
    }
    const auto seen = agent.requests();
    ASSERT_EQ(seen.size(), 3u);
    // The ids start at 0 and each call takes one, so the third request carries 2.
    EXPECT_EQ(seen[0].id, 0u);
    EXPECT_EQ(seen[2].id, 2u);
    // Time passes only in a receive that finds no datagram. Zero means that every reply was there
    // at the first try.
    EXPECT_EQ(elapsedMillis(), 0u);
}

TEST_F(RoundTripTest, UnreachablePrinterFailsAfterTheTimeOuts)
{
    Probe& p = open();
    agent.script({kDrop});
    EXPECT_EQ(p.SNMPJobCancel(12), -1);
    // Two receives of one second each.
    EXPECT_EQ(elapsedMillis(), 2000u);
    EXPECT_EQ(agent.receives(), 2);

    agent.script({kDrop});
    SNMPList list(sizeof(SNMPJobList));
    // The same lost reply shows up differently per call: the list passes on the round trip's
    // error, while the cancel above turns it into -1.
    EXPECT_EQ(p.SNMPGetJobList(&list, nullptr), EAGAIN);
    // Counted from the start of the test: two seconds for the cancel and two for the list.
    EXPECT_EQ(elapsedMillis(), 4000u);

    agent.script({kDrop});
    uint32_t copies = 7;
    EXPECT_EQ(p.SNMPJobCollationRequest(12, &copies, 0, 0), -1);
    // The 7 passed in is overwritten even on failure, so the caller is left with one copy and not
    // with its old value.
    EXPECT_EQ(copies, 1u);
}

TEST_F(RoundTripTest, LateReplyToThePreviousRequestCostsOneMoreReceive)
{
    open();
    // Takes id 0, so that the late reply in the next exchange carries the id of a request that was
    // really sent.
    EXPECT_EQ(getStatus(), 0);
    // One script entry with two datagrams, both queued for the same request. Two entries would
    // instead have covered two requests.
    agent.script({{Emit{Emit::LateReply}, Emit{Emit::Reply}}});
    std::string text;
    EXPECT_EQ(getStatus(&text), 0);
    EXPECT_EQ(text, "Ready");
    // One receive for the first request, then two for the second: the late reply and the real one.
    EXPECT_EQ(agent.receives(), 1 + 2);
    EXPECT_EQ(elapsedMillis(), 0u);

    // The late reply alone is no reply: the second receive times out.
    agent.script({{Emit{Emit::LateReply}}});
    EXPECT_EQ(getStatus(), -1);
    // The late reply used up the first of the two receives at no cost in time, so only one
    // time-out of a second is left.
    EXPECT_EQ(elapsedMillis(), 1000u);
    EXPECT_EQ(agent.receives(), 3 + 2);
}

TEST_F(RoundTripTest, RepliesFromStrangersAreIgnored)
{
    Probe& p = open();
    // Each stranger differs from the printer in one respect only, the port or the address, so both
    // have to be compared.
    const Emit::Sender strangers[] = {Emit::OtherPort, Emit::OtherAddress};
    for (const Emit::Sender stranger : strangers) {
        const uint64_t before = elapsedMillis();
        agent.script({{Emit{Emit::Reply, stranger}}});
        EXPECT_EQ(p.SNMPJobCancel(12), -1);
        // Two full time-outs: unlike a late reply from the printer itself, a stranger's datagram
        // does not use up one of the two receives.
        EXPECT_EQ(elapsedMillis() - before, 2000u);

        // A stranger first, then the printer: the printer's reply counts.
        agent.script({{Emit{Emit::Reply, stranger}, Emit{Emit::Reply}}});
        std::string text;
        EXPECT_EQ(getStatus(&text), 0);
        EXPECT_EQ(text, "Ready");
        // Still the 2000 ms of the cancel, so the exchange with the stranger in front added no
        // wait.
        EXPECT_EQ(elapsedMillis() - before, 2000u);
    }
}

TEST_F(RoundTripTest, DatagramThatDoesNotDecodeIsNoReply)
{
    Probe& p = open();
    agent.script({{Emit{Emit::Garbage}}});
    // Never a reply with error status 0: the cancel fails.
    EXPECT_EQ(p.SNMPJobCancel(12), -1);
    agent.script({{Emit{Emit::Garbage}, Emit{Emit::Reply}}});
    // The broken datagram does not end the round trip; the reply queued behind it is still read.
    EXPECT_EQ(p.SNMPJobCancel(12), 0);
}

TEST_F(RoundTripTest, IdsThatAgentsEchoInOneOctetStillMatch)
{
    Probe& p = open();
    // The 0x84 = 132 requests run from 0xFF7E to 0xFFFF, which is 130 ids, and then use 0 and 1.
    // That covers two ids before the agent starts to echo in one octet, all 128 it shortens, and
    // the wrap.
    p.setRequestCounter(0xFF7E);
    // Through 0xFF80-0xFFFF and over the wrap.
    for (int i = 0; i < 0x84; ++i) {
        ASSERT_EQ(getStatus(), 0) << "request " << i;
    }
    EXPECT_EQ(agent.requests().back().id, 1u);
    // One id that failed to match would have cost at least one time-out, so zero covers the whole
    // run.
    EXPECT_EQ(elapsedMillis(), 0u);
}

TEST_F(RoundTripTest, RequestTheCoderRefusesIsNotSent)
{
    Probe& p = open();
    SNMPInputArray input{};
    // More objects than the coder takes. The error has to come back from the call itself, with no
    // id, socket or time-out to hide it.
    input.ObjectCount = 11;
    SNMPPacket reply;
    EXPECT_EQ(p.SNMPDoObject(&input, &reply, snmp::kGetRequest, nullptr), platform::core::kParamErr);
    EXPECT_TRUE(agent.requests().empty());
    EXPECT_EQ(reply.ObjectCount, 0);
}

TEST(Settings, SiteSettingsReachTheWire)
{
    VORNA_SKIP_WITHOUT_TEST_HOOKS("the agent port of the SNMP settings");
    test_support::TempRoot root;
    platform::cf::Value settings;
    settings.set(snmp::kKeyEnterpriseNumber, 4242);
    settings.set(snmp::kKeyWriteCommunity, "letme");
    settings.set(snmp::kKeyAgentPort, 16161);
    // Written before the agent and the control object are made, so that both work from these
    // settings.
    root.writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));

    platform::core::SimulatedClock clock(1'000'000'000);
    platform::core::ScopedClock scoped(clock);
    // The community and port have to equal the settings: the fake refuses a set with another
    // community and sends its replies from this port.
    FakeAgent agent("letme", 16161);
    Probe p("127.0.0.1", agent.factory());
    EXPECT_EQ(p.SNMPJobCancel(12), -1);  // the fake has no such object
    const SeenRequest set = agent.requests().back();
    EXPECT_EQ(set.community, "letme");
    EXPECT_EQ(set.port, 16161);
    // The configured 4242 stands right after 1.3.6.1.4.1, the arc under which enterprise numbers
    // are assigned.
    EXPECT_EQ(set.oids[0], (Oid{1, 3, 6, 1, 4, 1, 4242, 1, 2, 2, 38, 2, 1, 12, 1, 12}));
    // The replies come from the configured port, so the round trip took no time-out.
    EXPECT_EQ(clock.nowMillis(), 1'000'000'000u);
}

TEST(Settings, DefaultsAndOutOfRangeValues)
{
    test_support::TempRoot root;
    const snmp::Settings defaults;
    // The temporary root comes with a settings file, so it has to be removed to test the case of
    // none.
    std::filesystem::remove(root.path(snmp::kSettingsPath));
    snmp::Settings read = snmp::readSettings();
    EXPECT_EQ(read.enterpriseNumber, defaults.enterpriseNumber);
    EXPECT_EQ(read.writeCommunity, defaults.writeCommunity);
    EXPECT_EQ(read.commandWord, defaults.commandWord);
    EXPECT_EQ(read.agentPort, 161);

    platform::cf::Value bad;
    // All four values are out of range at once, and each has to fall back to its own default: the
    // port 70000, for example, is above 65535, the highest there is.
    bad.set(snmp::kKeyEnterpriseNumber, static_cast<int64_t>(1) << 28);
    bad.set(snmp::kKeyWriteCommunity, std::string(256, 'a'));
    bad.set(snmp::kKeyCommandWord, -1);
    bad.set(snmp::kKeyAgentPort, 70000);
    root.writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(bad));
    read = snmp::readSettings();
    EXPECT_EQ(read.enterpriseNumber, defaults.enterpriseNumber);
    EXPECT_EQ(read.writeCommunity, defaults.writeCommunity);
    EXPECT_EQ(read.commandWord, defaults.commandWord);
    EXPECT_EQ(read.agentPort, 161);

    platform::cf::Value good;
    // The highest 32-bit value is accepted, although -1 above, which has the same low 32 bits, is
    // not. The range is checked before the value is narrowed.
    good.set(snmp::kKeyCommandWord, static_cast<int64_t>(0xFFFFFFFF));
    root.writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(good));
    EXPECT_EQ(snmp::readSettings().commandWord, 0xFFFFFFFFu);
}

TEST(Settings, TheStagedFileHoldsTheDefaults)
{
    test_support::TempRoot root;
    // Without this check the test would prove nothing, since a missing file gives the defaults
    // too.
    ASSERT_TRUE(std::filesystem::exists(root.path(snmp::kSettingsPath)));
    const snmp::Settings read = snmp::readSettings();
    const snmp::Settings defaults;
    EXPECT_EQ(read.enterpriseNumber, defaults.enterpriseNumber);
    EXPECT_EQ(read.writeCommunity, defaults.writeCommunity);
    EXPECT_EQ(read.commandWord, defaults.commandWord);
}

}  // namespace
