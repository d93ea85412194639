// The settings objects of a newer network printer, read from net-snmp's
// agent on a loopback port through the UDP road, each request seen on its
// way by a recording road.

#include "panel/mib_info.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cf/plist.h"
#include "snmp/snmp_settings.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_agent.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"
#include "test_support/test_hooks.h"

namespace {

using panel::MibItems;
using test_support::Snmpd;

// Ends in a dot, so a test appends the rest of the object's number directly, down to the closing
// 1.1 of its instance.
const std::string kPrivate = ".1.3.6.1.4.1.32473.1.2.2.";
// The queue's printer is the one at the address the name holds.
constexpr const char* kQueue = "127.0.0.1q";

// Passes every request to the real road and keeps the asked objects.
class RecordingRoad final : public panel::MibRoad {
public:
    // requests is held by reference: rcpMibInfo owns the road and may destroy it before the test
    // looks, while the list belongs to the fixture.
    RecordingRoad(std::unique_ptr<panel::MibRoad> road, std::vector<std::vector<std::string>>& requests, bool reorder)
        : road_(std::move(road)), requests_(requests), reorder_(reorder)
    {}
    int32_t open(const char* address) override { return road_->open(address); }
    void close() override { road_->close(); }
    // Writes down the asked objects before passing the request on, so a request that fails is
    // recorded as well. The inner list is one request and the outer list gives their order.
    int32_t doRequest(SNMPInputArray& objects, netquery::SNMPPacket& packet) override
    {
        std::vector<std::string> oids;
        for (int k = 0; k < objects.ObjectCount; ++k) {
            std::string oid;
            for (uint32_t a = 0; a < objects.Object[k].OIDLength; ++a) {
                // Each number gets a dot in front, so {1, 3, 6} becomes .1.3.6, the same form as
                // kPrivate.
                oid += "." + std::to_string(objects.Object[k].Object[a]);
            }
            oids.push_back(oid);
        }
        requests_.push_back(oids);
        const int32_t result = road_->doRequest(objects, packet);
        // Swaps the first two answers but leaves the result code alone, so the caller can notice
        // only by comparing object numbers. Shorter answers have nothing to swap.
        if (reorder_ && packet.ObjectCount >= 2) {
            std::swap(packet.Object[0], packet.Object[1]);
        }
        return result;
    }

private:
    std::unique_ptr<panel::MibRoad> road_;
    std::vector<std::vector<std::string>>& requests_;
    bool reorder_;
};

// Starts an agent with chosen objects, points the SNMP settings at it, and reads the items through
// the real road. A test sets the support flags in env and next between start and read, since they
// decide which objects are asked.
class MibInfoTest : public ::testing::Test {
protected:
    void start(const std::vector<Snmpd::Object>& objects)
    {
        Snmpd::Options options;
        options.objects = objects;
        start(options);
    }
    void start(const Snmpd::Options& options)
    {
        // The agent comes first because its port is known only once it runs; the port is then
        // written into the settings file under the temporary root, where the code under test looks
        // it up.
        agent = std::make_unique<Snmpd>(options);
        if (!agent->running()) {
            VORNA_SKIP_OR_FAIL(agent->error());
        }
        platform::cf::Value settings;
        settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(agent->port()));
        root.writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));
    }
    void startFrom(const test_support::PrinterState& state) { start(test_support::printerAgentOptions(state)); }
    // ioType 4 is the network case that most tests use. The factory wraps the road panel::mibRoad
    // picks for that type, so the choice of road is tested too. Results land in items, and the
    // return value tells whether a session was possible.
    int32_t read(int32_t ioType = 4, bool reorder = false)
    {
        return panel::rcpMibInfo(
            kQueue, "entity", ioType, &env, &next, items, [&](int32_t type, bool xio, const _TabrixEnvironment* e) {
                return std::make_unique<RecordingRoad>(panel::mibRoad(type, xio, e), requests, reorder);
            });
    }

    // Declared before the agent and therefore destroyed after it.
    test_support::TempRoot root;
    std::unique_ptr<Snmpd> agent;
    _TabrixEnvironment env{};
    _TabrixEnvironmentNext next{};
    MibItems items;
    std::vector<std::vector<std::string>> requests;
};

// One flag leads to two items and a single request. The standby time is held in seconds and
// reported in minutes, so 1800 becomes 30, and a time that is set also gives vpPrtStandbyOnOff the
// value 1. The DL default is never asked for.
TEST_F(MibInfoTest, AStandbyOnlyModelAsksOneRequestOfTwoObjects)
{
    VORNA_SKIP_WITHOUT_TEST_HOOKS("the agent port of the SNMP settings");
    test_support::PrinterState state;
    state.defaults = {{"ST", "1800"}, {"DL", "4"}};
    startFrom(state);
    env.mStandBySupport = 1;
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(requests, (std::vector<std::vector<std::string>>{{kPrivate + "3.1.1.9.1.1", kPrivate + "3.1.1.13.1.1"}}));
    EXPECT_EQ(items, (MibItems{{"vpPrtStandbyTimeout", 30}, {"vpPrtStandbyOnOff", 1}}));
}

// Ten flags select ten objects, split over two requests. The agent's numbers are not passed
// through as they are: it answers 5 for one buffer object, yet no item ends up as 5.
TEST_F(MibInfoTest, AnswersAreConvertedByTheTable)
{
    VORNA_SKIP_WITHOUT_TEST_HOOKS("the agent port of the SNMP settings");
    start({{kPrivate + "4.2.1.4.1.1", "integer", "1"},
           {kPrivate + "4.7.1.2.1.1", "integer", "2"},
           {kPrivate + "4.4.1.2.1.1", "integer", "5"},
           {kPrivate + "4.7.1.3.1.1", "integer", "3"},
           {kPrivate + "5.1.1.10.1.1", "integer", "4"},
           {kPrivate + "5.1.1.27.1.1", "integer", "4"},
           {kPrivate + "5.1.1.17.1.1", "integer", "3"},
           {kPrivate + "5.1.1.19.1.1", "integer", "1"},
           {kPrivate + "3.1.1.4.1.1", "integer", "1"},
           {".1.3.6.1.2.1.43.5.1.1.6.1", "integer", "3"}});
    env.mParallelBufferSupport = env.mUSBBufferSupport = env.mIFCardBufferSupport = 1;
    env.mRCPAvoidPageErrorSupport = env.mTonerOutErrorSupport = 1;
    next.mRCPUSBSpeedSupport = next.mRCPThicknessSupport = next.mRCPAutoEjectSupport = 1;
    next.mRCPPaperSizeFreeSupport = next.mRCPPaperSourceSupport = 1;
    ASSERT_EQ(read(), 0);
    // Asserted so that the front() calls below have two requests to read.
    ASSERT_EQ(requests.size(), 2u);
    // Within a group, the table's order.
    EXPECT_EQ(requests[0].front(), ".1.3.6.1.2.1.43.5.1.1.6.1");
    EXPECT_EQ(requests[1].front(), kPrivate + "5.1.1.10.1.1");
    EXPECT_EQ(items, (MibItems{{"vpPrtParallelIfBufferSize", 3},
                               {"vpPrtUsbIfBufferSize", 1},
                               {"vpPrtAuxIfBufferSize", 2},
                               {"vpPrtUsbIfSpeedMode", 2},
                               {"vpPrtDensity", 4},
                               {"vpPrtAutoEjectPage", 0},
                               {"vpPrtSizeIgnore", 1},
                               {"vpPrtPageProtect", 1},
                               {"vpPrtTonerError", 0},
                               {"prtInputDefaultIndex", 3}}));
}

// A noSuchName answer fails the whole request, so both prtInputDefaultIndex and vpPrtIfTimeout
// stay without a value. The other groups are still asked and read, and the call returns 0.
TEST_F(MibInfoTest, AGroupAnsweredWithAnErrorKeepsItsKeysEmpty)
{
    VORNA_SKIP_WITHOUT_TEST_HOOKS("the agent port of the SNMP settings");
    // No paper-source object: the agent answers group 1 with noSuchName.
    test_support::PrinterState state;
    state.defaults = {{"CM", "60"}, {"WA", "ON"}, {"ST", "DI"}};
    startFrom(state);
    env.mIFTimeoutSupport = env.mStandBySupport = 1;
    next.mRCPPaperSourceSupport = next.mRCPA4WideSupport = 1;
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(requests.size(), 3u);
    // An empty value and a zero mean different things: nullopt is an item that could not be read,
    // while standby disabled (ST = DI) is a successful answer with time 0 and state 0.
    EXPECT_EQ(items, (MibItems{{"prtInputDefaultIndex", std::nullopt},
                               {"vpPrtIfTimeout", std::nullopt},
                               {"vpPrtWideA4", 1},
                               {"vpPrtStandbyTimeout", 0},
                               {"vpPrtStandbyOnOff", 0}}));
}

// Answers are matched to the asked objects by position and number. Once swapped, neither fits its
// place, so both values are dropped instead of being stored under the wrong key, and the call
// still returns 0.
TEST_F(MibInfoTest, AReorderedAnswerCountsAsFailed)
{
    test_support::PrinterState state;
    state.defaults = {{"ST", "300"}};
    startFrom(state);
    env.mStandBySupport = 1;
    ASSERT_EQ(read(4, true), 0);
    EXPECT_EQ(items, (MibItems{{"vpPrtStandbyTimeout", std::nullopt}, {"vpPrtStandbyOnOff", std::nullopt}}));
}

// Here the road cannot be opened, so no request is made and the result is -1. The keys the model
// supports are still listed, each without a value, so a caller finds the same keys as after a good
// read.
TEST_F(MibInfoTest, NoSessionLeavesEveryItemEmpty)
{
    start(Snmpd::Options{});
    env.mStandBySupport = 1;
    SCOPED_TRACE("AppleTalk without the I/O framework");
    EXPECT_EQ(read(3), -1);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(items, (MibItems{{"vpPrtStandbyTimeout", std::nullopt}, {"vpPrtStandbyOnOff", std::nullopt}}));
}

// No support flag is set, so there is nothing to ask, and that counts as success. No agent is
// started for it. The stale entry shows that items is cleared, not added to.
TEST_F(MibInfoTest, AModelWithoutObjectsAsksNothing)
{
    items = {{"stale", 1}};
    EXPECT_EQ(read(), 0);
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(items.empty());
}

}  // namespace
