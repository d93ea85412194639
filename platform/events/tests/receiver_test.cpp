// The event receiver: accepted and refused messages, the signature's one
// holder, and the time a sender is given for its message.

#include "platform/events/receiver.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/events/launch.h"
#include "stub_watcher.h"
#include "test_support/temp_root.h"
#include "wire.h"

namespace {

namespace ev = platform::events;
namespace fs = std::filesystem;

// The tests send first and call receive() afterwards from the same thread, so a message waits in
// the socket until the receiver looks at it. Messages go out through sendEvent() when they are
// whole events, and through sendRaw() or DrippingSender when their bytes or timing must be
// controlled. All these senders find the receiver by the path made from the signature, which is
// why a receiver has to be open before anything can be sent. Outcome tells accepted, refused and
// timed-out receives apart.
constexpr ev::FourCharCode kSignature = ev::fourCharCode("Test");
constexpr int kWaitMillis = 20000;
// The last value is the accepted parameter length: 8 bytes pass, while 7 and 9 are refused further
// down.
const ev::EventKind kRecordKind{ev::fourCharCode("appl"), ev::fourCharCode("IIDM"), ev::fourCharCode("fmsc"),
                                ev::fourCharCode("appa"), 8};

// The four codes match kRecordKind, so only the number of data bytes decides whether the receiver
// accepts the event.
ev::Event recordEvent(std::vector<uint8_t> data)
{
    return {kRecordKind.eventClass, kRecordKind.eventID, kRecordKind.keyword, kRecordKind.type, std::move(data)};
}

// Connects to the socket (by default the signature's) and writes the bytes
// as they are.
bool sendRaw(const std::string& bytes, const std::string& socket = ev::detail::socketPath(kSignature))
{
    struct sockaddr_un address {};
    if (!ev::detail::socketAddress(socket, address)) {
        return false;
    }
    // The descriptor closes on return, but bytes already queued on a Unix stream socket stay
    // readable for the receiver.
    const ev::detail::Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The steps stop at the first failure. Shutting the write side shows the receiver the end
    // straight after the last byte; with empty bytes nothing is sent and the connection just ends.
    return ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
           ev::detail::writeAll(fd.get(), bytes) && ::shutdown(fd.get(), SHUT_WR) == 0;
}

class ReceiverTest : public ::testing::Test {
protected:
    ev::EventReceiver openReceiver()
    {
        // Starts at a value other than 0, so that the check below proves open() wrote a success
        // code.
        int32_t error = 1;
        std::optional<ev::EventReceiver> receiver = ev::EventReceiver::open(kSignature, {kRecordKind}, &error);
        EXPECT_EQ(error, 0);
        // A function that returns a value cannot use ASSERT_TRUE, so an exception ends the test
        // instead.
        if (!receiver) {
            throw std::runtime_error("no receiver");
        }
        return std::move(*receiver);
    }

    // GoogleTest builds a fixture for each test, so no test shares this root with another. As a
    // member it outlives the receivers, which are locals of the test bodies.
    test_support::TempRoot root_;
};

TEST_F(ReceiverTest, DeliversAnAcceptedEvent)
{
    ev::EventReceiver receiver = openReceiver();
    // With no sender yet, a wait of 0 has to come back at once instead of blocking.
    EXPECT_EQ(receiver.receive(0).outcome, ev::EventReceiver::Outcome::TimedOut);

    const ev::Event sent = recordEvent({1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(ev::sendEvent(kSignature, sent), 0);
    const ev::EventReceiver::Received received = receiver.receive(kWaitMillis);
    EXPECT_EQ(received.outcome, ev::EventReceiver::Outcome::Event);
    EXPECT_EQ(received.event, sent);

    // The quit event is accepted although openReceiver() lists only kRecordKind.
    ASSERT_EQ(ev::sendEvent(kSignature, ev::quitApplicationEvent()), 0);
    EXPECT_EQ(receiver.receive(kWaitMillis).event, ev::quitApplicationEvent());
}

// A clock that lets a sender write one more byte of its message each time
// it is read, and moves on by the sender's pause: the receiver sees a sender
// that drips its message.
class DrippingSender final : public platform::core::Clock {
public:
    DrippingSender(std::string message, uint64_t pauseMillis) : message_(std::move(message)), pause_(pauseMillis)
    {
        struct sockaddr_un address {};
        if (ev::detail::socketAddress(ev::detail::socketPath(kSignature), address)) {
            fd_ = ev::detail::Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
            // The connection succeeds before the receiver accepts it, because the listening socket
            // queues it. The receiver must therefore be open before a sender is constructed.
            connected_ = ::connect(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
    }

    bool connected() const { return connected_; }
    size_t sent() const { return sent_; }

    // Reading number n writes byte n and returns 1'000'000 + (n - 1) * pause_. With a pause of 400
    // the third reading sends the third byte and returns 1'000'800. Once the message is out,
    // readings only move the time on.
    uint64_t nowMillis() override
    {
        if (sent_ < message_.size()) {
            ev::detail::writeAll(fd_.get(), message_.substr(sent_++, 1));
            // Without the end of the stream after the last byte, the receiver could not tell a
            // complete message from one with more bytes to come.
            if (sent_ == message_.size()) {
                ::shutdown(fd_.get(), SHUT_WR);
            }
        }
        const uint64_t now = now_;
        now_ += pause_;
        return now;
    }
    // Moves the clock on without really waiting, and sends no byte.
    void sleepMillis(uint64_t ms) override { now_ += ms; }

private:
    std::string message_;
    uint64_t pause_;
    uint64_t now_ = 1'000'000;
    size_t sent_ = 0;
    ev::detail::Fd fd_;
    bool connected_ = false;
};

// The sender has 5 s for its whole message, not for each of its bytes.
TEST_F(ReceiverTest, ASenderGetsFiveSecondsForTheWholeMessage)
{
    struct Case {
        uint64_t pauseMillis;
        bool delivered;
    };
    ev::EventReceiver receiver = openReceiver();
    const ev::Event event = recordEvent({1, 2, 3, 4, 5, 6, 7, 8});
    const std::string message = ev::detail::encodeMessage(event);
    // The message has 20 header bytes and 8 data bytes. At one clock reading a byte, a pause of
    // 100 spreads 28 bytes over 2,700 ms, within the limit, while 400 needs 10,800 ms. Pauses of
    // 400 and 4000 are both below 5 s, so a limit that restarted with each byte would wrongly let
    // them through.
    for (const Case& c : {Case{4000, false}, Case{400, false}, Case{100, true}}) {
        SCOPED_TRACE(c.pauseMillis);
        DrippingSender sender(message, c.pauseMillis);
        ASSERT_TRUE(sender.connected());
        // Declared after the sender, so the guard is destroyed first, while the clock it refers to
        // still exists.
        const platform::core::ScopedClock clockGuard(sender);
        const ev::EventReceiver::Received received = receiver.receive(kWaitMillis);
        if (c.delivered) {
            EXPECT_EQ(received.outcome, ev::EventReceiver::Outcome::Event);
            EXPECT_EQ(received.event, event);
        } else {
            // The bound below allows 5,800 ms for a pause of 400, so at most 14 of the 28 bytes
            // may have gone out; for 4000 it allows 13,000 ms, or 3 bytes.
            EXPECT_EQ(received.outcome, ev::EventReceiver::Outcome::Refused);
            // Given up at the first look past the limit.
            EXPECT_LE(sender.sent() * c.pauseMillis, 5000 + 2 * c.pauseMillis);
        }
    }
}

TEST_F(ReceiverTest, NobodyAnswersWithoutAReceiver)
{
    EXPECT_EQ(ev::sendEvent(kSignature, ev::openApplicationEvent()), ev::kProcNotFound);
    {
        // The receiver lives only in this block; the send after it checks that its end also ends
        // the answering.
        ev::EventReceiver receiver = openReceiver();
        EXPECT_EQ(ev::sendEvent(kSignature, ev::openApplicationEvent()), 0);
    }
    EXPECT_EQ(ev::sendEvent(kSignature, ev::openApplicationEvent()), ev::kProcNotFound);
}

TEST_F(ReceiverTest, RefusesMessagesOfNoAcceptedKindOrLength)
{
    const std::string valid = ev::detail::encodeMessage(recordEvent({1, 2, 3, 4, 5, 6, 7, 8}));
    std::string otherClass = valid;
    // The event class is written first and big-endian, so byte 0 is its highest byte. The length
    // and the parameter stay valid.
    otherClass[0] = 'X';
    // The first two cases carry a length field that agrees with their data, so they fail only on
    // the kind's length. The next three contradict the header or cut it: 29 and 27 bytes where 28
    // belong, and 10 of the 20 header bytes.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"shorter parameter", ev::detail::encodeMessage(recordEvent({1, 2, 3, 4, 5, 6, 7}))},
        {"longer parameter", ev::detail::encodeMessage(recordEvent({1, 2, 3, 4, 5, 6, 7, 8, 9}))},
        {"bytes behind the message", valid + "x"},
        {"message cut short", valid.substr(0, valid.size() - 1)},
        {"header cut short", valid.substr(0, 10)},
        {"other event class", otherClass},
        {"nothing at all", ""},
    };
    // One receiver takes all the cases, so a refusal must leave it able to take the next message.
    ev::EventReceiver receiver = openReceiver();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sendRaw(c.bytes));
        EXPECT_EQ(receiver.receive(kWaitMillis).outcome, ev::EventReceiver::Outcome::Refused);
    }
    // The unchanged message still passes, which shows that the refusals came from the altered
    // bytes.
    ASSERT_TRUE(sendRaw(valid));
    EXPECT_EQ(receiver.receive(kWaitMillis).outcome, ev::EventReceiver::Outcome::Event);
}

// A text parameter is accepted at any length within its kind's range.
TEST_F(ReceiverTest, ATextKindTakesEveryLengthOfItsRange)
{
    const ev::EventKind textKind{
        ev::fourCharCode("aevt"), ev::fourCharCode("oapp"), ev::fourCharCode("prdt"), ev::fourCharCode("utf8"), 1, 4};
    std::optional<ev::EventReceiver> receiver = ev::EventReceiver::open(kSignature, {textKind});
    ASSERT_TRUE(receiver);
    // Both ends of the range 1 to 4 and the nearest length outside each.
    for (const size_t length : {0, 1, 4, 5}) {
        SCOPED_TRACE(length);
        const ev::Event event{textKind.eventClass, textKind.eventID, textKind.keyword, textKind.type,
                              std::vector<uint8_t>(length, 'q')};
        // Sending returns 0 for the refused lengths too: the result tells that the message was
        // handed over, not that it was accepted.
        ASSERT_EQ(ev::sendEvent(kSignature, event), 0);
        const ev::EventReceiver::Received received = receiver->receive(kWaitMillis);
        if (length >= 1 && length <= 4) {
            EXPECT_EQ(received.outcome, ev::EventReceiver::Outcome::Event);
            EXPECT_EQ(received.event, event);
        } else {
            EXPECT_EQ(received.outcome, ev::EventReceiver::Outcome::Refused);
        }
    }
}

TEST_F(ReceiverTest, OneHolderPerSignature)
{
    {
        ev::EventReceiver first = openReceiver();
        int32_t error = 0;
        EXPECT_FALSE(ev::EventReceiver::open(kSignature, {}, &error));
        EXPECT_EQ(error, ev::kAlreadyRunning);
        // Another signature can be opened while the first is held, so the holder is counted by
        // signature and not by process.
        EXPECT_TRUE(ev::EventReceiver::open(ev::fourCharCode("Othr"), {}, &error));
    }
    EXPECT_TRUE(ev::EventReceiver::open(kSignature, {}));
}

TEST_F(ReceiverTest, ASocketLeftBehindIsReplaced)
{
    // bind() creates the socket's name inside this folder, so the folder must exist first.
    ASSERT_TRUE(ev::detail::ensureRuntimeFolder());
    {
        // Bound and closed without removing its name, like a crashed holder.
        struct sockaddr_un address {};
        ASSERT_TRUE(ev::detail::socketAddress(ev::detail::socketPath(kSignature), address));
        const ev::detail::Fd stale(::socket(AF_UNIX, SOCK_STREAM, 0));
        ASSERT_EQ(::bind(stale.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    // The name is there but nobody listens behind it; the sender gets the same answer as for a
    // missing socket.
    EXPECT_EQ(ev::sendEvent(kSignature, ev::openApplicationEvent()), ev::kProcNotFound);
    // A plain bind() fails on a name that exists, so opening has to deal with the leftover name
    // first.
    ev::EventReceiver receiver = openReceiver();
    ASSERT_EQ(ev::sendEvent(kSignature, ev::openApplicationEvent()), 0);
    EXPECT_EQ(receiver.receive(kWaitMillis).event, ev::openApplicationEvent());
}

TEST_F(ReceiverTest, AFolderOthersMayWriteIsNotTrusted)
{
    ev::EventReceiver receiver = openReceiver();
    // Sets the write bits for group and others, which isOwnFolder() rejects. The receiver is
    // already listening, so only the folder's mode can make the send fail.
    ASSERT_EQ(::chmod(ev::runtimeFolder().c_str(), 0777), 0);
    EXPECT_EQ(ev::sendEvent(kSignature, ev::openApplicationEvent()), ev::kProcNotFound);
    EXPECT_FALSE(ev::EventReceiver::open(ev::fourCharCode("Othr"), {}));
}

TEST_F(ReceiverTest, AConnectionOfAnotherUserIsRefused)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    ev::EventReceiver receiver = openReceiver();
    // Must follow the opening of the receiver, since it changes the mode of a socket that has to
    // exist.
    const std::string socket = events_test::socketOpenToOtherUsers(root_.dir(), kSignature);
    const std::string message = ev::detail::encodeMessage(recordEvent({1, 2, 3, 4, 5, 6, 7, 8}));
    // A result of 0 means that the other user did connect, so the refusal below is the receiver's
    // own.
    ASSERT_EQ(events_test::sendAsOtherUser(socket, message), 0);
    EXPECT_EQ(receiver.receive(kWaitMillis).outcome, ev::EventReceiver::Outcome::Refused);

    // The same bytes from this process's user pass, leaving the sender's identity as the only
    // difference.
    ASSERT_TRUE(sendRaw(message));
    EXPECT_EQ(receiver.receive(kWaitMillis).outcome, ev::EventReceiver::Outcome::Event);
}

}  // namespace
