// The scripted SNMP agent behind fake sockets.

#include "fake_agent.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "job_mib_agent.h"
#include "platform/core/clock.h"
#include "snmp/ber.h"
#include "test_support/wait_budget.h"

namespace snmp_test {
namespace {

using Packet = snmp::BasicPacket<256>;
using Inbox = std::deque<std::pair<std::vector<uint8_t>, sockaddr_in>>;

// One end of a connection that has no network behind it. Sending runs the agent at once on the
// caller's thread, and its replies wait in this socket's inbox when sendTo returns. The agent is
// held by reference and has to outlive the socket.
class FakeSocket final : public snmp::DatagramSocket {
public:
    FakeSocket(FakeAgent& agent, int index) : agent_(agent), index_(index) {}

    int sendTo(const uint8_t* data, size_t length, const sockaddr_in& to) override
    {
        agent_.handle(index_, data, length, to, inbox_);
        // Sending succeeds even when the agent drops the request, so a lost request looks like
        // silence, as it does over UDP.
        return 0;
    }

    int receiveFrom(uint8_t* buffer, size_t size, size_t& received, sockaddr_in& from, uint32_t timeoutMs) override
    {
        agent_.countReceive();
        // Nothing can arrive during the wait, since replies are queued while sending. The whole
        // time-out is therefore slept at once, and on a simulated clock that only moves its time
        // forward.
        if (inbox_.empty()) {
            platform::core::clock().sleepMillis(timeoutMs);
            return EAGAIN;
        }
        // Both names refer into the front entry, so the octets and the sender have to be copied
        // out before pop_front() destroys it.
        const auto& [bytes, sender] = inbox_.front();
        // A datagram larger than the buffer is cut off and the rest is lost with it, as with a UDP
        // receive.
        received = std::min(size, bytes.size());
        // A mutated reply may be empty: nothing to copy, and no pointer to copy from.
        if (received > 0) {
            std::memcpy(buffer, bytes.data(), received);
        }
        from = sender;
        inbox_.pop_front();
        return 0;
    }

private:
    FakeAgent& agent_;
    int index_;
    // Filled under the agent's lock but read without it, so one socket has to be used by one
    // thread at a time.
    Inbox inbox_;
};

sockaddr_in address(const char* ip, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Network byte order, as in an address from a real socket, because the round trip compares it
    // with the printer's.
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

// Agents read the ids we send in two octets as negative numbers and echo
// -128 to -1 in one octet.
constexpr uint32_t kBadValue = 3;

// For example 0xFF80 comes back as 0x80 and 0xFFFF as 0xFF, while 0xFF7F and 0x0080 stay as they
// are.
uint32_t agentEcho(uint32_t id)
{
    return id >= 0xFF80 && id <= 0xFFFF ? id & 0xFF : id;
}

std::vector<uint8_t> encode(const Packet& packet)
{
    std::vector<uint8_t> out(snmp::kWorkBufferSize);
    uint16_t length = 0;
    // A packet that cannot be encoded becomes an empty vector. A script can still queue that, and
    // it arrives as a datagram of length 0.
    if (snmp::ber::encode(packet, out, length) != 0) {
        return {};
    }
    out.resize(length);
    return out;
}

}  // namespace

void addMib1Job(FakeAgent& agent, uint32_t number, uint32_t state, uint32_t impressions,
                const std::vector<std::pair<uint32_t, uint32_t>>& counters)
{
    serve(agent, mib1JobObjects(number, state, impressions, counters));
}

FakeAgent::FakeAgent(std::string writeCommunity, uint16_t port)
    : writeCommunity_(std::move(writeCommunity)), port_(port)
{}

void FakeAgent::setInteger(const Oid& oid, uint32_t value)
{
    std::lock_guard lock(lock_);
    // Replaces an object already at this OID. The map's order also serves GetNext, which looks for
    // the next greater key.
    objects_[oid] = {snmp::kTypeInteger, value, {}};
}

void FakeAgent::setText(const Oid& oid, const std::string& text)
{
    std::lock_guard lock(lock_);
    objects_[oid] = {snmp::kTypeOctetString, 0, text};
}

// Until the given time a set of this object either fails with kBadValue or, with valueOne, is
// answered with 1 and not stored. At exactly untilMillis the set goes through.
void FakeAgent::holdSets(const Oid& oid, uint64_t untilMillis, bool valueOne)
{
    std::lock_guard lock(lock_);
    holds_[oid] = {untilMillis, valueOne};
}

// No timer runs: the change is kept and applied by the first request that arrives at or after
// atMillis.
void FakeAgent::changeAt(const Oid& oid, uint64_t atMillis, uint32_t value)
{
    std::lock_guard lock(lock_);
    changes_.emplace(oid, Change{atMillis, value});
}

void FakeAgent::mutateReplies(uint32_t seed)
{
    std::lock_guard lock(lock_);
    mutating_ = true;
    // The seed fixes the sequence of mutations, so a failing run can be repeated.
    mutator_ = test_support::Mutator(seed);
}

// Uses mutator_ without locking, so the caller has to hold lock_. A reply that could not be
// encoded is passed on as it is.
std::vector<uint8_t> FakeAgent::mutated(std::vector<uint8_t> reply)
{
    return reply.empty() ? reply : mutator_.mutate(reply);
}

void FakeAgent::script(std::initializer_list<Script> scripts)
{
    std::lock_guard lock(lock_);
    // Appended behind entries not used yet. Each decoded request takes one, and once they run out
    // requests get a plain answer.
    scripts_.insert(scripts_.end(), scripts.begin(), scripts.end());
}

void FakeAgent::onRequest(std::function<void(const SeenRequest&)> hook)
{
    std::lock_guard lock(lock_);
    hook_ = std::move(hook);
}

snmp::SocketFactory FakeAgent::factory()
{
    // The lambda keeps a pointer to the agent, which has to outlive the factory and its sockets.
    // The number given to a socket is the one later seen in SeenRequest::socket. The error
    // argument stays untouched, as this never fails.
    return [this](int&) -> std::unique_ptr<snmp::DatagramSocket> {
        std::lock_guard lock(lock_);
        return std::make_unique<FakeSocket>(*this, sockets_++);
    };
}

int FakeAgent::socketsMade() const
{
    std::lock_guard lock(lock_);
    return sockets_;
}

std::vector<SeenRequest> FakeAgent::requests() const
{
    std::lock_guard lock(lock_);
    // A copy made under the lock, so a caller can go through it while other threads still send.
    return requests_;
}

bool FakeAgent::waitForRequests(size_t count) const
{
    std::unique_lock lock(lock_);
    // Returns true at once if enough requests are already recorded, and false if the deadline
    // passes first.
    return arrived_.wait_until(lock, test_support::WaitBudget(test_support::WaitKind::Answer).deadline(),
                               [&] { return requests_.size() >= count; });
}

int FakeAgent::receives() const
{
    std::lock_guard lock(lock_);
    return receives_;
}

void FakeAgent::countReceive()
{
    std::lock_guard lock(lock_);
    ++receives_;
}

// Works in two locked stages: the request is recorded, then the answer is built. The lock is
// released in between for waiting tests and the hook. Every kind of datagram a script can ask for
// is encoded first, and the script then picks which ones reach the inbox.
void FakeAgent::handle(int socket, const uint8_t* data, size_t length, const sockaddr_in& to, Inbox& inbox)
{
    auto request = std::make_unique<Packet>();
    uint16_t messageLength = 0;
    // A request that does not decode is neither recorded nor answered, and it uses up no script
    // entry.
    if (snmp::ber::decode(*request, {data, length}, messageLength) != 0) {
        return;
    }
    SeenRequest seen;
    seen.socket = socket;
    seen.pdu = request->PDUType;
    seen.id = request->RequestID;
    seen.community = reinterpret_cast<const char*>(request->Community);
    seen.port = ntohs(to.sin_port);
    seen.tick = platform::core::tickCount();
    for (int i = 0; i < request->ObjectCount; ++i) {
        const auto& object = request->Object[i];
        seen.oids.emplace_back(object.Object, object.Object + object.OIDLength);
        seen.integers.push_back(object.ValueLong);
        seen.types.push_back(object.ValueType);
        // An entry is added for objects without text too, so that oids, integers, types and octets
        // keep the same index for the same object.
        seen.octets.emplace_back(
            object.ValueType == snmp::kTypeOctetString
                ? std::string(reinterpret_cast<const char*>(object.ValueString), object.ValueLength)
                : std::string());
    }
    std::function<void(const SeenRequest&)> hook;
    {
        std::lock_guard lock(lock_);
        requests_.push_back(seen);
        // Copied so that it can be called after the lock is released, even if another thread
        // replaces it meanwhile.
        hook = hook_;
    }
    arrived_.notify_all();
    // Called without the lock, because the hook may call the agent's own methods, which take it.
    // What the hook sets is in place before the answer is built, so it already counts for this
    // request.
    if (hook) {
        hook(seen);
    }

    std::lock_guard lock(lock_);
    Script script = kAnswer;
    if (!scripts_.empty()) {
        script = scripts_.front();
        scripts_.pop_front();
    }
    // Read once, so that changes and holds are judged at the same moment.
    const uint64_t now = platform::core::clock().nowMillis();
    for (auto change = changes_.begin(); change != changes_.end();) {
        if (now >= change->second.atMillis) {
            objects_[change->first].number = change->second.value;
            // erase() returns the entry after the removed one, which keeps the loop valid. Once
            // removed, a change is not applied again over a later set.
            change = changes_.erase(change);
        } else {
            ++change;
        }
    }
    // Starts as a copy of the request, so the community and the bindings are already those a reply
    // has to repeat.
    auto reply = std::make_unique<Packet>(*request);
    reply->PDUType = snmp::kGetResponse;
    reply->RequestID = agentEcho(request->RequestID);
    for (int i = 0; i < request->ObjectCount && reply->ErrorStatus == snmp::kNoError; ++i) {
        const auto hold = holds_.find(seen.oids[static_cast<size_t>(i)]);
        if (request->PDUType == snmp::kSetRequest && hold != holds_.end() && now < hold->second.untilMillis) {
            if (hold->second.valueOne) {
                reply->Object[i].ValueLong = 1;
                // Skips the store below: the sender sees success with the value 1, but the object
                // keeps its old value.
                continue;
            }
            reply->ErrorStatus = kBadValue;
            // SNMP counts bindings from 1, so the first one, i = 0, is reported as 1.
            reply->ErrorIndex = static_cast<uint32_t>(i + 1);
            break;
        }
        auto& object = reply->Object[i];
        const Oid oid = seen.oids[static_cast<size_t>(i)];
        auto found = objects_.end();
        if (request->PDUType == snmp::kGetNextRequest) {
            // The first key strictly greater than the one asked for. A shorter OID sorts before
            // those it begins, so asking for a column gives its first row, and asking for the row
            // of job 5 gives that of job 7.
            found = objects_.upper_bound(oid);
        } else if (request->PDUType == snmp::kSetRequest && seen.community != writeCommunity_) {
            // A set with the wrong community is treated as if the object did not exist, so it ends
            // in kNoSuchName and changes nothing.
            found = objects_.end();
        } else {
            found = objects_.find(oid);
        }
        if (found == objects_.end()) {
            reply->ErrorStatus = snmp::kNoSuchName;
            reply->ErrorIndex = static_cast<uint32_t>(i + 1);
            break;
        }
        if (request->PDUType == snmp::kSetRequest) {
            // Stored before the reply is filled in from the same object, so the reply to a set
            // shows the new value. The object keeps its own type whatever type was sent.
            found->second.number = object.ValueLong;
            if (object.ValueType == snmp::kTypeOctetString) {
                found->second.text.assign(reinterpret_cast<const char*>(object.ValueString), object.ValueLength);
            }
        }
        // After a GetNext the found OID replaces the one asked for, and the walk needs it to go
        // on. For a get or set both are the same.
        object.OIDLength = static_cast<uint32_t>(found->first.size());
        std::copy(found->first.begin(), found->first.end(), object.Object);
        object.ValueType = found->second.type;
        object.ValueLong = found->second.number;
        object.ValueLength =
            found->second.type == snmp::kTypeInteger ? 1 : static_cast<uint32_t>(found->second.text.size());
        // Cleared because the copied packet still holds the request's octets, which could
        // otherwise trail a shorter text.
        std::memset(object.ValueString, 0, sizeof object.ValueString);
        std::memcpy(object.ValueString, found->second.text.data(), std::min<size_t>(found->second.text.size(), 256));
    }
    if (reply->ErrorStatus != snmp::kNoError) {
        // Agents echo the request's bindings with an error.
        for (int i = 0; i < request->ObjectCount; ++i) {
            // Earlier bindings may already have been filled with values before a later one failed,
            // so all of them are put back.
            reply->Object[i] = request->Object[i];
        }
    }
    // Has to be encoded before the id is changed below, as the late reply reuses the same packet.
    // Only this datagram is mutated, and the mutator advances even when the script then drops it.
    const std::vector<uint8_t> answer = mutating_ ? mutated(encode(*reply)) : encode(*reply);
    // Built from the request and not from the reply, so a script can refuse an object that does
    // exist.
    auto refusal = std::make_unique<Packet>(*request);
    refusal->PDUType = snmp::kGetResponse;
    refusal->RequestID = agentEcho(request->RequestID);
    refusal->ErrorStatus = snmp::kNoSuchName;
    refusal->ErrorIndex = 1;
    const std::vector<uint8_t> noSuchName = encode(*refusal);
    // The id of the request before, wrapped to 16 bits: after id 0 that is 0xFFFF, which the agent
    // echoes as 0xFF. Everything else equals the proper reply, so only the id can tell them apart.
    reply->RequestID = agentEcho((request->RequestID - 1) & 0xFFFF);
    const std::vector<uint8_t> late = encode(*reply);
    // Queued in the order of the script, which is the order in which the socket hands them out. An
    // empty script queues nothing, and the receive then times out.
    for (const Emit& emit : script) {
        const sockaddr_in from = emit.sender == Emit::OtherPort      ? address("127.0.0.1", port_ + 1)
                                 : emit.sender == Emit::OtherAddress ? address("127.0.0.2", port_)
                                                                     : address("127.0.0.1", port_);
        switch (emit.kind) {
        case Emit::Reply:
            inbox.emplace_back(answer, from);
            break;
        case Emit::LateReply:
            inbox.emplace_back(late, from);
            break;
        case Emit::NoSuchName:
            inbox.emplace_back(noSuchName, from);
            break;
        case Emit::Garbage:
            // Four octets are too few for a whole SNMP message, so decoding has to fail.
            inbox.emplace_back(std::vector<uint8_t>{0x30, 0x05, 0x02, 0x01}, from);
            break;
        }
    }
}

}  // namespace snmp_test
