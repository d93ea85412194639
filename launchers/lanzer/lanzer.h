#pragma once
// Lanzer, the status-monitor launcher: started when the user prints, it
// polls for the launch file the relay leaves, for at most 300 seconds, and
// hands each record to the printer model's status monitor in the launch
// event, to the running monitor or by starting it. It has no window; it
// takes the open-application, open-documents and quit events on a socket of
// its own.
//
// Waits run on the platform clock: one second for the first ten cycles
// after the start or after an open event, five seconds after that.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/events/receiver.h"

namespace lanzer {

// Set by SIGINT and by the quit event; ends the loop at its next look.
extern std::atomic<int32_t> sigFlag;

// The SIGINT handler: it only sets sigFlag.
void sigHandler(int);

class Lanzer {
public:
    // What became of one cycle's look at the launch file.
    enum class Outcome {
        NoFile,     // no whole record waited
        Ended,      // the record ends the tool (monitor not wanted, or a stop record)
        Dropped,    // the record could not be delivered and is gone
        Delivered,  // sent to the running monitor, or the monitor was started with it
    };

    // InitAEStuff: takes the tool's event socket with its handlers. nullopt
    // (and the reason in *error) when it cannot, for instance because
    // another Lanzer of the user runs.
    static std::optional<Lanzer> initAEStuff(int32_t* error);

    // The main loop: returns when the tool ends.
    void run();

    // One look at the launch file: the record is consumed, checked and
    // delivered.
    Outcome takeLaunchFile();

private:
    explicit Lanzer(platform::events::EventReceiver receiver) : receiver_(std::move(receiver)) {}

    // Runs the event handlers for the given time (less when told to quit).
    void handleEventsFor(uint64_t millis);
    void handle(const platform::events::Event& event);
    Outcome drop(const char* queue, const std::string& reason) const;

    platform::events::EventReceiver receiver_;
    uint64_t gMySleep_ = 60;  // ticks of one wait
    uint64_t count2_ = 0;     // cycles since the start or the last open event
};

// What main does: installs the SIGINT handler, takes the event socket and
// runs the loop. 0 when the loop ran; 1 when the socket could not be had.
int lanzerMain();

}  // namespace lanzer
