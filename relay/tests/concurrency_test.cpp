// The relay's flags and keep-alive under several threads; built for
// ThreadSanitizer too.

#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "relay/ferlay.h"
#include "relay_test_job.h"
#include "send_loops.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

std::atomic<int> gInWrite{0};
std::atomic<int> gOverlaps{0};
std::atomic<int> gKeepAlives{0};

int16_t exclusiveWrite(char*, long*, int32_t mode)
{
    // fetch_add returns the count before the increment, so anything but 0 means that another
    // thread is inside the function at that moment.
    if (gInWrite.fetch_add(1) != 0) {
        gOverlaps.fetch_add(1);
    }
    if (mode == kPMWriteUnit) {
        gKeepAlives.fetch_add(1);
    }
    gInWrite.fetch_sub(1);
    return 0;
}

TEST(RelayConcurrency, ChunkWritesAndKeepAliveBytesNeverOverlap)
{
    platform::core::SimulatedClock simulated;
    platform::core::ScopedClock scoped(simulated);
    ferlay::KeepAlive keepAlive(exclusiveWrite);
    std::atomic<bool> done{false};
    std::thread ticker([&] {
        while (!done.load()) {
            // Each turn adds 25000 ms. Four turns without a chunk reach 100000 ms, which is not
            // yet over the limit; the fifth makes a keep-alive due. Ticks therefore compete with
            // the chunk writes for the lock.
            simulated.advance(ferlay::kKeepAliveIdleMs / 4);
            keepAlive.tick();
        }
    });
    char chunk[64] = {};
    for (int i = 0; i < 20000; ++i) {
        keepAlive.chunk(chunk, sizeof chunk);
    }
    done.store(true);
    ticker.join();
    EXPECT_EQ(gOverlaps.load(), 0);
}

TEST(RelayConcurrency, CancelAndStateReadsFromOtherThreadsWhileAJobRuns)
{
    test_support::TempRoot root;
    const test_support::ScopedEnv printer("PRINTER", "relay_cc");
    const test_support::ScopedEnv device("DEVICE_URI", "file://" + (root.dir() / "out.prn").string());
    relay_test::RelayJob job("relay_cc");
    job.start();
    std::atomic<bool> stop{false};
    // The reader checks no values, since they change while the job runs. Its purpose is to load
    // the flags at the same time as the relay's own threads store them.
    std::thread reader([&] {
        while (!stop.load()) {
            (void)isFerlayOpenComplete();
            (void)isFerlayComplete();
            (void)isFerlayIOOpenAndStatusError();
        }
    });
    ASSERT_TRUE(job.write(relay_test::randomBytes(1024 * 1024)));
    setFerlayCancelJob();
    // The result is left unchecked, because the cancel may already have taken effect; what counts
    // is that the job still finishes with 0.
    job.write(relay_test::randomBytes(1024 * 1024, 5));
    EXPECT_EQ(job.finish(), 0);
    stop.store(true);
    reader.join();
    EXPECT_EQ(isFerlayComplete(), 0);
    EXPECT_EQ(isFerlayOpenComplete(), 1);
}

}  // namespace
