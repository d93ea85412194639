#pragma once
// Test fixture for the class library on the simulated clock: a UDP control
// object over the fake agent's sockets, with its protected state in reach.

#include <gtest/gtest.h>

#include <memory>

#include "fake_agent.h"
#include "platform/core/clock.h"
#include "snmp/snmp_control_mib1.h"

namespace snmp_test {

class Probe : public SNMPUDPControlMib1 {
public:
    using SNMPUDPControlMib1::SNMPUDPControlMib1;
    ~Probe() override { stopPolling(); }

    void setRequestCounter(uint16_t value) { RequestCounter = value; }
    void stopAndJoin() { stopPolling(); }
    uint32_t pollInterval() const { return PollInterval; }
    uint32_t lastPollTick() const { return LastPollTick; }
    const SNMPInputObject& entry(int index) const { return oidEntry(index); }
};

class ControlTest : public ::testing::Test {
protected:
    // Ticks of a clock that has run for a while, as the real one has.
    static constexpr uint64_t kStartMillis = 1'000'000'000;

    Probe& open(const char* host = "127.0.0.1")
    {
        printer = std::make_unique<Probe>(host, agent.factory());
        return *printer;
    }
    uint64_t elapsedMillis() { return clock.nowMillis() - kStartMillis; }

    platform::core::SimulatedClock clock{kStartMillis};
    platform::core::ScopedClock scoped{clock};
    FakeAgent agent;
    std::unique_ptr<Probe> printer;
};

}  // namespace snmp_test
