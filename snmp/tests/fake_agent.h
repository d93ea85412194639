#pragma once
// A scripted SNMP agent behind fake sockets, for tests on the simulated
// clock. Requests are decoded with the coder and answered from a table of
// objects; a script can drop a reply, send it from another sender, put a
// late reply to the previous request in front of it, or garble it. A
// receive with nothing waiting advances the platform clock by its whole
// time-out, so a time-out costs no real time under a SimulatedClock.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "snmp/snmp_access.h"
#include "test_oids.h"
#include "test_support/mutator.h"

namespace snmp_test {

// One datagram the agent sends in reply to a request.
struct Emit {
    enum Kind { Reply, LateReply, Garbage, NoSuchName } kind = Reply;
    enum Sender { Printer, OtherPort, OtherAddress } sender = Printer;
};
using Script = std::vector<Emit>;
inline const Script kAnswer = {Emit{}};
inline const Script kDrop = {};
inline const Script kNoSuchName = {Emit{Emit::NoSuchName}};

struct SeenRequest {
    int socket = 0;  // order of creation: 0 the caller's transport, 1 the thread's
    int16_t pdu = 0;
    uint32_t id = 0;
    std::string community;
    std::vector<Oid> oids;
    std::vector<uint32_t> integers;   // the INTEGER value of each binding
    std::vector<int16_t> types;       // the value tag of each binding
    std::vector<std::string> octets;  // the OCTET STRING value of each binding
    uint16_t port = 0;                // where it was sent
    uint32_t tick = 0;                // platform tick count on arrival
};

class FakeAgent {
public:
    explicit FakeAgent(std::string writeCommunity = "vorna", uint16_t port = 161);

    void setInteger(const Oid& oid, uint32_t value);
    void setText(const Oid& oid, const std::string& text);

    // While the platform clock is below untilMillis, Sets of oid are
    // refused: with badValue, or (valueOne) answered with the value 1.
    void holdSets(const Oid& oid, uint64_t untilMillis, bool valueOne = false);
    // The integer object takes value once the platform clock reaches atMillis.
    void changeAt(const Oid& oid, uint64_t atMillis, uint32_t value);
    // From now on every reply is mutated from this seed (a few octets
    // changed, cut or added).
    void mutateReplies(uint32_t seed);

    // The replies to the next requests, one script each; later requests are answered.
    void script(std::initializer_list<Script> scripts);
    // Called with each request before it is answered, on the sending
    // thread, without the agent's lock: a test may block in it.
    void onRequest(std::function<void(const SeenRequest&)> hook);

    // Sockets that talk to this agent.
    snmp::SocketFactory factory();
    int socketsMade() const;

    std::vector<SeenRequest> requests() const;
    // Waits (at most 10 s of real time) until count requests arrived.
    bool waitForRequests(size_t count) const;
    // Receives the client asked for, datagram or time-out.
    int receives() const;

    // Called by the fake sockets.
    void handle(int socket, const uint8_t* data, size_t length, const sockaddr_in& to,
                std::deque<std::pair<std::vector<uint8_t>, sockaddr_in>>& inbox);
    void countReceive();

private:
    struct Value {
        int16_t type;
        uint32_t number;
        std::string text;
    };

    mutable std::mutex lock_;
    mutable std::condition_variable arrived_;
    std::string writeCommunity_;
    uint16_t port_;
    struct Hold {
        uint64_t untilMillis;
        bool valueOne;
    };
    struct Change {
        uint64_t atMillis;
        uint32_t value;
    };

    std::vector<uint8_t> mutated(std::vector<uint8_t> reply);

    std::map<Oid, Value> objects_;
    std::map<Oid, Hold> holds_;
    std::multimap<Oid, Change> changes_;
    bool mutating_ = false;
    test_support::Mutator mutator_{0};
    std::deque<Script> scripts_;
    std::function<void(const SeenRequest&)> hook_;
    std::vector<SeenRequest> requests_;
    int sockets_ = 0;
    int receives_ = 0;
};

// The agent serves a job of the older private job MIB (mib1JobObjects).
void addMib1Job(FakeAgent& agent, uint32_t number, uint32_t state = 3, uint32_t impressions = 0,
                const std::vector<std::pair<uint32_t, uint32_t>>& counters = {});

}  // namespace snmp_test
