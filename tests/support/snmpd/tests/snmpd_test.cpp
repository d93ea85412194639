// Tests of the private snmpd harness.

#include "test_support/harness_rule.h"
#include "test_support/snmpd.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>

#include "test_support/run_command.h"

namespace {

using test_support::Snmpd;

// Checks the snmpd harness from the outside. Each test starts its own agent, so logged Sets,
// refusal counters and live objects do not carry over from one to the next. The agent is driven
// with the net-snmp command-line tools, whose output and exit codes are compared with the options
// given and with loggedSets(); one test instead checks what is left after the agent is destroyed.
// An agent that does not start ends the test through VORNA_SKIP_OR_FAIL before any request is
// made.
constexpr const char* kText = ".1.3.6.1.4.1.32473.1.2.2.1.1.1.4.1";
constexpr const char* kLogged = ".1.3.6.1.4.1.32473.1.2.2.38.2.1.12";

Snmpd::Options agentOptions()
{
    Snmpd::Options options;
    options.writeCommunity = "secret";
    // The text carries its own quotes because values go into snmpd.conf as written. The last field
    // of the second object makes it writable; the first object stays read-only.
    options.objects = {{kText, "octet_str", "\"Ready\""}, {".1.3.6.1.4.1.32473.9.1", "integer", "5", true}};
    options.loggedSubtrees = {kLogged};
    return options;
}

TEST(SnmpdHarness, ServesObjectsAndLogsSets)
{
    Snmpd agent(agentOptions());
    if (!agent.running()) {
        VORNA_SKIP_OR_FAIL(agent.error());
    }
    const auto get = test_support::runCommand({"snmpget", "-v1", "-c", "public", "-On", agent.peer(), kText});
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_NE(get.out.find("STRING: \"Ready\""), std::string::npos) << get.out;

    // An instance below the logged subtree, which the agent hands to log_sets.sh as a whole.
    const std::string job = std::string(kLogged) + ".1.12";
    const auto set = test_support::runCommand({"snmpset", "-v1", "-c", "secret", "-On", agent.peer(), job, "i", "1"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    // The read community cannot set.
    const auto refused =
        test_support::runCommand({"snmpset", "-v1", "-c", "public", "-On", agent.peer(), job, "i", "2"});
    EXPECT_NE(refused.exitCode, 0);
    const std::string other = std::string(kLogged) + ".1.7";
    const auto second =
        test_support::runCommand({"snmpset", "-v1", "-c", "secret", "-On", agent.peer(), other, "i", "4"});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    // The refused Set of 2 is absent, since the agent turns it down for its community before the
    // script sees it.
    EXPECT_EQ(agent.loggedSets(), (std::vector<std::string>{job + " integer 1", other + " integer 4"}));

    // Writable objects keep what was set.
    const auto write = test_support::runCommand(
        {"snmpset", "-v1", "-c", "secret", "-On", agent.peer(), ".1.3.6.1.4.1.32473.9.1", "i", "200"});
    EXPECT_EQ(write.exitCode, 0) << write.err;
    const auto read =
        test_support::runCommand({"snmpget", "-v1", "-c", "public", "-On", agent.peer(), ".1.3.6.1.4.1.32473.9.1"});
    // The configured value was 5, so 200 can only come from the Set.
    EXPECT_NE(read.out.find("INTEGER: 200"), std::string::npos) << read.out;
}

TEST(SnmpdHarness, StopsTheAgentAndRemovesItsFolder)
{
    pid_t pid = -1;
    std::filesystem::path dir;
    {
        Snmpd agent(agentOptions());
        if (!agent.running()) {
            VORNA_SKIP_OR_FAIL(agent.error());
        }
        // Copied out because the agent is gone by the time they are checked.
        pid = agent.pid();
        dir = agent.dir();
        EXPECT_TRUE(std::filesystem::exists(dir / "snmpd.conf"));
    }
    // Signal 0 only asks whether the process exists. ESRCH shows that the agent was reaped as well
    // as ended, since a zombie would still be found.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace

namespace {

TEST(SnmpdHarness, JobControlTableRefusesTheLockThenServesTheKey)
{
    const std::string entry = ".1.3.6.1.4.1.32473.1.5.5.1.1";
    Snmpd::Options options;
    options.writeCommunity = "secret";
    // Two refusals of the lock, the key, one busy read and the support value. The negative key
    // also shows that the sign survives the configuration, the script and the agent.
    options.jobControl = Snmpd::JobControlTable{entry, 2, -1978987507, 1, 3};
    Snmpd agent(options);
    if (!agent.running()) {
        VORNA_SKIP_OR_FAIL(agent.error());
    }
    // Puts the version, the community and the peer after the tool's name, with the write community
    // for snmpset: {"snmpget", oid} runs as snmpget -v1 -c public -On peer oid.
    const auto snmp = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv = {args[0], "-v1",       "-c", args[0] == "snmpset" ? "secret" : "public",
                                         "-On",   agent.peer()};
        argv.insert(argv.end(), args.begin() + 1, args.end());
        return test_support::runCommand(argv);
    };
    const std::string lock = entry + ".4.1.12";
    for (int refused = 0; refused < 2; ++refused) {
        const auto set = snmp({"snmpset", lock, "i", "2"});
        EXPECT_NE(set.exitCode, 0);
        // The script answers wrong-value, which SNMPv1 can only report as badValue.
        EXPECT_NE(set.err.find("badValue"), std::string::npos) << set.err;
    }
    // The two refusals have brought the script's counter to 0, so the same Set now passes.
    EXPECT_EQ(snmp({"snmpset", lock, "i", "2"}).exitCode, 0);
    EXPECT_NE(snmp({"snmpget", entry + ".5.1.12"}).out.find("INTEGER: -1978987507"), std::string::npos);
    EXPECT_NE(snmp({"snmpget", entry + ".2.1.12"}).out.find("INTEGER: 3"), std::string::npos);
    // The order of these two reads matters: the first answers 1 and uses up the single busy read,
    // so the second answers 0.
    EXPECT_NE(snmp({"snmpget", entry + ".9.1.12"}).out.find("INTEGER: 1"), std::string::npos);
    EXPECT_NE(snmp({"snmpget", entry + ".9.1.12"}).out.find("INTEGER: 0"), std::string::npos);
    EXPECT_EQ(snmp({"snmpset", entry + ".10.1.12", "x", "8A0B0C0D"}).exitCode, 0);
    // The lock appears three times because refused Sets are logged too. The hex value reaches the
    // script as quoted lower-case pairs.
    EXPECT_EQ(agent.loggedSets(),
              (std::vector<std::string>{lock + " integer 2", lock + " integer 2", lock + " integer 2",
                                        entry + ".10.1.12 octet \"8a 0b 0c 0d\""}));
}

}  // namespace

namespace {

// A live subtree answers what the test wrote last, in OID order.
TEST(SnmpdHarness, LiveSubtreesServeTheObjectsSetLast)
{
    const std::string live = ".1.3.6.1.4.1.32473.1.5.7";
    Snmpd::Options options;
    options.liveSubtrees = {live};
    Snmpd agent(options);
    if (!agent.running()) {
        VORNA_SKIP_OR_FAIL(agent.error());
    }
    const auto walk = [&] {
        const auto result = test_support::runCommand({"snmpwalk", "-v1", "-c", "public", "-On", agent.peer(), live});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    };
    EXPECT_EQ(walk().find(live + ".1"), std::string::npos);
    // The list is not in OID order. Sorted as text, .10.2 would come before .9.1 and .10.10 before
    // .10.2, so the order checks below hold only if arcs are compared as numbers.
    ASSERT_TRUE(agent.setLiveObjects({{live + ".10.2", "integer", "7"},
                                      {live + ".9.1", "octet_str", "\"job nine\""},
                                      {live + ".10.10", "octet_str", "0x00ff"}}));
    const std::string first = walk();
    const size_t nine = first.find(live + ".9.1 = STRING: \"job nine\"");
    const size_t two = first.find(live + ".10.2 = INTEGER: 7");
    const size_t ten = first.find(live + ".10.10 = Hex-STRING: 00 FF");
    ASSERT_NE(nine, std::string::npos) << first;
    ASSERT_NE(two, std::string::npos) << first;
    ASSERT_NE(ten, std::string::npos) << first;
    EXPECT_LT(nine, two);
    EXPECT_LT(two, ten);

    // The agent keeps running; live.sh opens the table anew for each request and so sees the new
    // value.
    ASSERT_TRUE(agent.setLiveObjects({{live + ".10.2", "integer", "9"}}));
    const auto get = test_support::runCommand({"snmpget", "-v1", "-c", "public", "-On", agent.peer(), live + ".10.2"});
    EXPECT_NE(get.out.find("INTEGER: 9"), std::string::npos) << get.out << get.err;
    // The second list did not name .9.1, so it must be gone.
    EXPECT_EQ(walk().find(live + ".9.1"), std::string::npos);
}

}  // namespace
