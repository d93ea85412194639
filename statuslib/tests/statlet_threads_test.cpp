// The supplies export called from eight threads at once: every call gives
// what one call alone gives (run under ThreadSanitizer as well).

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "status_models.h"
#include "statuslib/statlet.h"

namespace statlet_test {
namespace {

// Takes the supplies of one record once on the main thread, then again ten times on each of eight
// threads, and counts the results that differ from the first. The threads share the record and
// that first result for reading, while each call copies the record and fills slots of its own. The
// comparison takes raw bytes, unused slots included, so it relies on the slots starting zeroed.
struct Supplies {
    int32_t result = 0;
    int32_t count = 0;
    std::vector<VPST_SuppliesInfo> entries = std::vector<VPST_SuppliesInfo>(kVPSTMaxSupplies);

    bool operator==(const Supplies& other) const
    {
        return result == other.result && count == other.count &&
               std::memcmp(entries.data(), other.entries.data(), entries.size() * sizeof entries[0]) == 0;
    }
};

Supplies supplies(_ZRKStatus record)
{
    Supplies out;
    VPST_InfoArray info{kVPSTMaxSupplies, out.entries.data()};
    out.result = getSupplyLevel(kGeneration3Sample, "queue", 1, &record, &info);
    out.count = info.mCount;
    return out;
}

class StatletThreads : public StatusRootTest {};

TEST_F(StatletThreads, EightThreadsGetTheSuppliesOfOneCallAlone)
{
    languages.set({"en"});
    _ZRKStatus record{};
    record.version = 145;
    record.printerID = kGeneration3Sample;
    record.statusCode = 2571;
    record.consumptionWarningStatus3.hi = 1u << 3;  // waste toner near full
    record.restOfToner = 40;
    record.restOfYToner = 30;
    const Supplies alone = supplies(record);
    ASSERT_EQ(alone.result, 0);
    ASSERT_GT(alone.count, 3);

    constexpr int kThreads = 8;
    constexpr int kCalls = 10;
    // One counter for each thread, so the increments need no lock. The main thread reads them
    // after the joins, which also order those writes before the read.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < kCalls; ++k) {
                if (!(supplies(record) == alone)) {
                    ++mismatches[static_cast<size_t>(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace statlet_test
