#pragma once
// A document budget for the tests: counts what it holds (and the most it
// held), refuses past its limit and names what it refused and cut.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pdf/memory_budget.h"

namespace platform::pdf {

class CountingBudget : public MemoryBudget {
public:
    explicit CountingBudget(uint64_t limit = UINT64_MAX) : limit(limit) {}
    bool take(uint64_t bytes, const char* what) override
    {
        if (held > limit || bytes > limit - held) {
            refused.emplace_back(what);
            return false;
        }
        held += bytes;
        most = std::max(most, held);
        return true;
    }
    void giveBack(uint64_t bytes) override { held -= bytes; }
    void streamCut(const char* why) override { cuts.emplace_back(why); }

    uint64_t limit;
    uint64_t held = 0;
    uint64_t most = 0;
    std::vector<std::string> refused;
    std::vector<std::string> cuts;
};

}  // namespace platform::pdf
