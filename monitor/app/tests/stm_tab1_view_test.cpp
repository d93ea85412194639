// The simple-status tab and the compact view over the recording views, with
// an evaluator of a sample model; the guide viewer as a stand-in script.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "argv_stub.h"
#include "common/os_version.h"
#include "monitor/app/stm_plist.h"
#include "monitor/app/stm_tab1_view.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/core/root.h"
#include "platform/locale/localized_strings.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;
namespace fs = std::filesystem;

constexpr int32_t kSample = 197;

class Tab1ViewTest : public ::testing::Test {
protected:
    Tab1ViewTest()
    {
        root_.setOSVersion("10.5.8");
        kernova::resetOSVersionCache();
        tabrix_.stm_Tabrix(kSample);
        held_.stm_setInformation("Office", 4, &tabrix_);
        plist_.stm_readPlistData(&tabrix_, 4, 0, "Office", "Office");
        evaluator_.stm_setInformation(nullptr, nullptr, 4, &tabrix_, &held_, &plist_, nullptr);
        tab_.stm_setInformation([this](std::string_view name) { notices_.emplace_back(name); }, tabrix_, evaluator_,
                                nullptr,
                                [this](const std::string& path) {
                                    opened_.push_back(path);
                                    return false;
                                });
    }
    // A poll that found the printer ready, or one that got no answer.
    void poll(bool answered)
    {
        _ZRKStatus record{};
        record.statusCode = 1000;
        held_.ST_setZRKStatus(&record);
        evaluator_.stm_CheckStatus(answered ? 0 : -1);
    }

    test_support::TempRoot root_;
    STM_Tabrix tabrix_;
    STM_ZRKStatus held_;
    STM_Plist plist_;
    STM_CheckStatus evaluator_;
    test_support::RecordingViews views_;
    const platform::locale::LocalizedStrings strings_;
    STM_Tab1View tab_{views_, strings_, nullptr};
    std::vector<std::string> notices_;
    std::vector<std::string> opened_;
};

TEST_F(Tab1ViewTest, AStatuslessPollHidesTheManualButtonAndKeepsItsManual)
{
    ASSERT_TRUE(tabrix_.stm_IsOK());
    poll(true);
    ASSERT_FALSE(evaluator_.stm_StmNoStatus() || evaluator_.stm_StmComErr());
    tab_.stm_upDateSTMStatus(true, "ready.htm", "MNU001", 3, "/Guides");
    EXPECT_TRUE(tab_.troubleButtonShown());

    poll(false);
    ASSERT_TRUE(evaluator_.stm_StmNoStatus() || evaluator_.stm_StmComErr());
    tab_.stm_upDateSTMStatus(true, "other.htm", "MNU002", 9, "/Elsewhere");
    EXPECT_FALSE(tab_.troubleButtonShown());

    // The manual of the last status stays; it cannot be opened: the alert.
    views_.takeLines();
    views_.answerAlert("ManualError", 0);
    tab_.stm_openTroubleWindow();
    if (!tabrix_.stm_PDFVewerSupport()) {
        EXPECT_EQ(opened_, std::vector<std::string>{"/Guides/ready.htm"});
    }
    const auto lines = views_.takeLines();
    const std::string title = tabrix_.stm_PDFVewerSupport() ? "UsersGuide" : "Troubleshooting";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("IncorrectPath") != std::string::npos && line.find(title) != std::string::npos;
    }));
}

TEST_F(Tab1ViewTest, TheButtonsPostTheirNotifications)
{
    tab_.stm_openDetailsWindow();
    tab_.stm_closeStatusWindow();
    STM_PopupView popup(views_, strings_, nullptr);
    popup.stm_setInformation([this](std::string_view name) { notices_.emplace_back(name); }, evaluator_);
    popup.stm_closeStatusWindow();
    EXPECT_EQ(notices_, (std::vector<std::string>{"stm_showWindow_notify", "stm_closeStatusWindow_notify",
                                                  "stm_closeStatusWindow_notify"}));
}

// The viewer gets its four arguments as they are; a stand-in script writes
// them into a pipe the test reads.
TEST(GuideViewer, StartsWithFourArgumentsAndNoShell)
{
    test_support::TempRoot root;
    // Not installed: the staged viewer taken out of the root.
    std::filesystem::remove(platform::core::path(kPDFViewerProgram));
    EXPECT_FALSE(stm_OpenPDFFile("/G/UG.pdf", "LP", "LP (Guide)", 1));

    const statora_test::ArgvStub viewer(platform::core::path(kPDFViewerProgram), root.path("/args"));
    ASSERT_TRUE(stm_OpenPDFFile("/G/My Guide.pdf", "LP-900; id", "$(id) (`id`)", 12));
    EXPECT_EQ(viewer.written(), "4|/G/My Guide.pdf|LP-900; id|$(id) (`id`)|12|");
}

}  // namespace
