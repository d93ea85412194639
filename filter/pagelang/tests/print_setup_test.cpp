// The job set-up block, the page commands and the manual-duplex pass.

#include <gtest/gtest.h>

#include "setup_fixture.h"

namespace pagelang_test {
namespace {

class PrintSetup : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        writer_.setJobParams(job_.get());
    }
};

TEST_F(PrintSetup, Probe)
{
    auto& g = job();
    printf("dm %d res %d mu %g paper %d ptype %d copies %d monomode %d color %d pm %d htimg %d htbr %d store %d "
           "stacker %d\n",
           g.getPDEdrawingMode(), g.getResolution(), g.getMinimumUnit(), g.getPaperCode(), g.getPDEpaperType(),
           g.getPDEcopies(), g.getPDEprintModeMono(), g.isPDEcolor(), g.getCurrentPrintMode(),
           g.getPDEHalftoneImageAdjust(), g.getPDEHalftoneBrightnessAdjust(), g.isPDEstore(), g.getPDEstacker());
    const CGRect page{};
    writer_.preparePrintSub(0, 0, nullptr, 0, page);
    for (const auto& l : lines()) {
        printf("%s\n", l.c_str());
    }
}

}  // namespace
}  // namespace pagelang_test
