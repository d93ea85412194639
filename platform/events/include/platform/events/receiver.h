#pragma once
// The receiving side: an application holds its signature's socket while it
// runs and takes the events that processes of its own user send it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/events/events.h"

namespace platform::events {

class EventReceiver {
public:
    // Takes the signature's socket (only one process of the user holds it at
    // a time) and the event handed over by a launch, when there is one. The
    // open-application and quit events are always accepted; others only when
    // they match one of the kinds exactly. nullopt on failure, with the
    // reason in *error (kAlreadyRunning, kConnectionInvalid).
    static std::optional<EventReceiver> open(FourCharCode signature, std::vector<EventKind> accepted,
                                             int32_t* error = nullptr);

    EventReceiver(EventReceiver&& other) noexcept;
    EventReceiver& operator=(EventReceiver&& other) noexcept;
    EventReceiver(const EventReceiver&) = delete;
    EventReceiver& operator=(const EventReceiver&) = delete;
    // Gives up the socket.
    ~EventReceiver();

    // Readable when a sender waits; for the application's own poll loop.
    int fd() const { return listenFd_; }

    enum class Outcome {
        Event,     // an accepted event
        Refused,   // a connection of another user, or a message not accepted
        TimedOut,  // nothing arrived in time
        Failed,    // the socket failed
    };
    struct Received {
        Outcome outcome = Outcome::TimedOut;
        Event event;
    };

    // Takes at most one connection: the launch's event first, then waits up
    // to timeoutMillis (0: only what is already waiting) for a sender.
    Received receive(int timeoutMillis);

private:
    EventReceiver() = default;
    void close();
    Received readEvent(int connection) const;

    int listenFd_ = -1;
    int lockFd_ = -1;
    int launchFd_ = -1;
    std::string socketPath_;
    std::vector<EventKind> accepted_;
};

}  // namespace platform::events
