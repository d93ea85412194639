#pragma once
// The state reason and "INFO:" line a filter or backend writes while it
// waits for its printer, taken back when the wait ends.

#include <cstdint>
#include <string>

namespace platform::printcore {

// What a wait toward the printer is for.
enum class Awaited {
    Connection,  // the device to open (a connection to be accepted)
    Status,      // the printer to answer its status request
    Data,        // the printer to take what was written
    Reply,       // the printer to get on with the two-way protocol's job
};

// A wait that shows once it has lasted graceMs: "STATE: +<reason>" and an
// "INFO:" line naming the printer, what it waits for and, when limitMs is
// not 0, for how long at most. A wait shown from its start (a connection,
// or a grace of 0) is "connecting-to-device"; one that outlasts its grace
// is "timed-out". The reason goes again when the wait ends. Each line goes
// out whole on standard error, beside the lines of other threads.
class WaitNotice {
public:
    WaitNotice(Awaited what, std::string printer, uint64_t limitMs, uint64_t graceMs);
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

    // Called on each pass of the wait; shows it once the grace is over.
    void stillWaiting();
    // The awaited connection came: a printer that was out of reach is back
    // ("offline-report" goes when the wait ends).
    void arrived() { arrived_ = true; }

private:
    void show();
    const char* reason() const;

    Awaited what_;
    std::string printer_;
    uint64_t limitMs_;
    uint64_t start_;
    uint64_t graceMs_;
    bool shown_ = false;
    bool arrived_ = false;
};

// Writes one line to standard error and flushes it.
void statusLine(const std::string& text);

}  // namespace platform::printcore
