// The call trace in both logging modes, read back from the debug log.

#include <filesystem>
#include <optional>
#include <regex>

#include "test_support/scoped_env.h"

#include "filter/renderdev/vora_results.h"
#include "standin_fixture.h"

namespace renderdev_test {
namespace {

using namespace filter::renderdev;

class TraceTest : public StandinTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(root_.path("/home/tester"));
        std::filesystem::create_directories(root_.path("/logs"));
        home_.emplace("HOME", root_.path("/home/tester").string());
        root_.writeFile("/Library/Caches/Vorna/RKPrinter/PrinterDebugData/k9Rt4XbvPq3NzLw",
                        "PUT_LOGFILE:1\nPUT_PATH:/logs\n");
    }
    // Optional because the path comes from root_ in SetUp; the override then lives as long as the
    // fixture.
    std::optional<test_support::ScopedEnv> home_;
    // The debug log with addresses and handles masked.
    std::string trace() const
    {
        // Only lower-case hex after 0x is masked, so a null pointer printed as (nil) and decimal
        // numbers stay comparable.
        return std::regex_replace(root_.readFile("/logs/Debug.log"), std::regex("0x[0-9a-f]+"), "0x#");
    }
};

TEST_F(TraceTest, ReturnLogAloneShowsNumbersAndResultsOnly)
{
    auto facade = make(3, "vora_standin", "2.0", VoraJobSettings{0x20});
    ASSERT_TRUE(facade->callLogging());
    facade->VORA_Fill(1, 0x123456789ULL);
    EXPECT_EQ(trace(), " rule                     : 1\n"
                       "VORAFill() err = 0\n\n");
}

TEST_F(TraceTest, AccessLogShowsEntryArgumentsAndTheArrowedResult)
{
    auto facade = make(3, "vora_standin", "2.0", VoraJobSettings{0x10});
    facade->VORA_Clip(1, 0, 0x123456789ULL);
    facade->VORA_SetColor(nullptr, 1, 0x123456789ULL);
    EXPECT_EQ(trace(), "++> VORAClip_New() [0x#]\n"
                       " rule                     : 1\n"
                       " combine                  : VORA_REPLACE (0)\n"
                       " JobID                    : 0x#\n"
                       "<++ VORAClip_New() err = 0\n\n"
                       "++> VORASetColor() [0x#]\n"
                       " color                    : (nil)\n"
                       " position                 : BACKGROUND (1)\n"
                       " JobID                    : 0x#\n"
                       "<++ VORASetColor() err = 0\n\n");
}

TEST_F(TraceTest, ClipCounterGoesNegativeAndClearResetsIt)
{
    auto facade = make(3, "vora_standin", "2.0", VoraJobSettings{0x20});
    // A pop without a push takes the counter to -1. The clear still prints -1 before resetting it,
    // so the getter shows 0 only after both calls.
    facade->VORA_PopClip(1);
    facade->VORA_ClearClip(1);
    EXPECT_EQ(facade->pushPopCount(), 0);
    EXPECT_EQ(trace(), " PushPopCount             : -1\n"
                       "VORAPopClip() err = 0\n\n"
                       " PushPopCount             : -1\n"
                       " PushPopCount Crelar !!\n"
                       "VORAClearClip() err = 0\n\n");
}

TEST_F(TraceTest, InitPrintsTheRecordsAndTheHandle)
{
    auto facade = make(3, "vora_standin", "2.0", VoraJobSettings{0x20});
    vora::JobInfo info{};
    info.dpi = 600;
    vora::PageInfo page{99, 99, 64};
    const uint64_t job = facade->VORA_Init(&info, &page);
    const std::string log = trace();
    EXPECT_NE(log.find(" info->dpi                : 600\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" ------------------------\n pageInfo->w              : 99\n"), std::string::npos);
    // The handle is logged as a signed decimal, so the mask in trace() leaves it alone and the
    // test needs the same cast.
    EXPECT_NE(log.find("VORAInit() JobID = " + std::to_string(static_cast<long>(job)) + "\n\n"), std::string::npos);
    facade->VORA_End(job);
}

TEST_F(TraceTest, LoggingOffWritesNothing)
{
    auto facade = make(3, "vora_standin", "2.0");
    // SetUp wrote PUT_LOGFILE:1 here too; without a mode in the settings that file alone starts no
    // trace.
    EXPECT_FALSE(facade->callLogging());
    facade->VORA_Fill(1, 1);
    EXPECT_EQ(trace(), "");
}

}  // namespace
}  // namespace renderdev_test
