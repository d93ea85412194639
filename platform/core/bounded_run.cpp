// Bounded waits for blocking work: the work signals an eventfd that the
// caller waits on through the platform clock.

#include "platform/core/bounded_run.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/unique_fd.h"

namespace platform::core {
namespace {

// Shared by the caller and the work's thread; the last one to let go of it
// closes the descriptor.
struct Run {
    UniqueFd done{::eventfd(0, EFD_CLOEXEC)};
    std::mutex mutex;
    bool ended = false;
};

}  // namespace

bool runBounded(std::function<void()> work, uint64_t limitMillis)
{
    auto run = std::make_shared<Run>();
    if (!run->done.valid()) {
        return false;
    }
    try {
        std::thread([run, work = std::move(work)] {
            work();
            {
                const std::lock_guard lock(run->mutex);
                run->ended = true;
            }
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(run->done.get(), &one, sizeof one);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    // The clock may wake early (a signal, a simulated grace): look again
    // until the time is up.
    const uint64_t start = clock().nowMillis();
    for (;;) {
        {
            const std::lock_guard lock(run->mutex);
            if (run->ended) {
                return true;
            }
        }
        const uint64_t spent = clock().nowMillis() - start;
        if (spent >= limitMillis) {
            return false;
        }
        clock().waitDescriptor(run->done.get(), POLLIN, limitMillis - spent);
    }
}

}  // namespace platform::core
