#pragma once
// The command filter's own relay job: a FIFO that only this process can
// reach, the relay thread of Ferlay reading it, the bytes the commands write
// into it, and its end. At most one per run.

#include <pthread.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "modeltables/capability_record.h"
#include "platform/core/unique_fd.h"
#include "relay/ferlay.h"

namespace cmdfilt {

// The status sheets: each command sends one job-language line, with which
// the printer prints the sheet by itself.
inline constexpr std::string_view kConfigurationSheet{"\x1b\x01@ZRK PRINT STATUSSHEET\r\n", 26};
inline constexpr std::string_view kSuppliesSheet{"\x1b\x01@ZRK PRINT SUPPLYSTATUSSHEET\r\n", 32};
inline constexpr std::string_view kUsageHistorySheet{"\x1b\x01@ZRK PRINT COVERAGESHEET\r\n", 28};
// What every other command that starts the relay writes.
inline constexpr std::string_view kRelayOpening{"\x1b\x01", 2};

// The system calls set-up makes, replaceable to test their failures.
struct RelaySystem {
    int (*makeFifo)(const char* path, mode_t mode);
    int (*startThread)(pthread_t* thread, void* (*entry)(void*), void* argument);
    void* (*relayEntry)(void* info);
    // mkfifo, pthread_create with default attributes, Ferlay.
    static RelaySystem standard();
};

class RelayJob {
public:
    // setupRelay: a private folder (0700, from mkdtemp) in the caches folder
    // from OS 10.7 on, else in "/tmp" below the root, holding the FIFO
    // "pipe" (0600); the relay record filled for the queue (no status pushed
    // to the status string library; the data to standard output when our
    // backend carries them); the relay thread started on it. A read end is
    // held from the start, so whatever is written waits in the FIFO until
    // the relay opens it, however late. A failing step writes one "ERROR:"
    // line and leaves running() false, with nothing left behind.
    RelayJob(const _TabrixEnvironment& environment, std::string_view queue, bool dataToStandardOutput,
             const RelaySystem& system = RelaySystem::standard());
    // Ends the relay as resetRelay does, when that was not done yet.
    ~RelayJob();
    RelayJob(const RelayJob&) = delete;
    RelayJob& operator=(const RelayJob&) = delete;

    bool running() const { return threadStarted_ && !ended_; }
    // The FIFO's folder and path; empty when they were not made.
    const std::string& folder() const { return folder_; }
    const std::string& fifoPath() const { return fifoPath_; }

    // The bytes into the FIFO stream, in one write; nothing when not running.
    void writeKLXPAGEData(std::string_view bytes);
    // The two bytes ESC SOH.
    void writeKLXPage();

    // Ends the relay: with cancel, the relay is asked to stop first (its
    // device cancelled at its next check); the stream is closed (the relay
    // reads what is left and the end), the thread joined (its result is not
    // looked at), the FIFO and its folder removed. Every wait is the
    // relay's own, bounded on the platform clock.
    void resetRelay(bool cancel = false);

private:
    void fail(const char* what);
    void removeFifo();

    std::string folder_;
    std::string fifoPath_;
    platform::core::UniqueFd readHold_;
    FILE* stream_ = nullptr;
    std::string queue_;
    FerlayInfo info_{};
    pthread_t thread_{};
    bool threadStarted_ = false;
    bool ended_ = false;
};

}  // namespace cmdfilt
