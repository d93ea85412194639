#pragma once
// A pre-scan stand-in for tests: a chosen pass state and blank pages.

#include <cstdint>
#include <set>

#include "filter/job/two_pass.h"

namespace filter::job::testing {

class FakeTwoPass : public TwoPass {
public:
    explicit FakeTwoPass(int32_t lastPage = 0) : TwoPass(1, lastPage) {}

    int32_t getTwoPassProc() override { return proc; }
    int32_t getTwoPassBlankPage(int32_t page) override { return blankPages.contains(page) ? 1 : 0; }

    int32_t proc = kTwoPassNoScan;
    std::set<int32_t> blankPages;
};

}  // namespace filter::job::testing
