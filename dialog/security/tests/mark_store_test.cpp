// The per-queue store with the dialog's mark models: below OS 10.7 the
// marks the user set are saved into their preference files when the user
// prints, and the next dialog's models load them in the same order.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/os_version.h"
#include "dialog/model/pref_access.h"
#include "dialog/preview/stamp_mark_info.h"
#include "dialog/security/tiling_security_info.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using dialog::model::PDEPrefAccess;
using platform::gfx::Rect;

// The path as the code under test sees it. The tests pass it through root_.path to reach the
// staged copy, and its user name has to match the console user set in the fixture.
constexpr const char* kPrefs = "/Users/tester/Library/Preferences/VORNALaser/";

// Pins the OS version to 10.6.8, below the 10.7 limit for saving marks to files. Both the version
// and the console user are in place before a test opens a store.
class MarkStore : public ::testing::Test {
protected:
    MarkStore()
    {
        root_.setOSVersion("10.6.8");
        kernova::resetOSVersionCache();
    }
    // Clears the cached 10.6.8 so that later tests in the same process read their own version.
    ~MarkStore() override { kernova::resetOSVersionCache(); }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", "tester"};
};

// Saves tiled marks for both targets through one store and loads them through a second. User marks
// come back sorted by number, whatever order they were made in.
TEST_F(MarkStore, TiledMarksSavedWhenPrintingLoadInTheNextDialog)
{
    std::vector<std::string> stampOrder;
    {
        // This store lives only in the inner block. It is gone before the next one opens, so the
        // second dialog can know the marks from the files alone.
        PDEPrefAccess store(dialog::model::kPrefTilingStampMarks | dialog::model::kPrefTintBlocks, "Model179", "q179",
                            179, dialog::security::markModels());
        // The store hands out a base type. The cast gives null if the factory from markModels
        // built another class, which the assertion then reports.
        auto* info = dynamic_cast<dialog::security::PDETilingSecurityInfo*>(store.getTilingSecurityInfo());
        ASSERT_NE(info, nullptr);
        // Status 0 stands for a fresh model with nothing loaded; the second dialog expects 1.
        EXPECT_EQ(info->getStatus(), 0);
        for (const char* target : {"TintBlock", "StampMark"}) {
            // Selects which of the two sets of marks the following setters fill, so it has to come
            // first in each pass.
            info->setCurrentTarget(target);
            info->setJobName("Report");
            info->setDensity(1, 5, 3);
            info->setMarkSize(12, 200);
            info->setOverseasFlag(false);
            info->setPaperRect({});
            info->set72dpiPageRect(Rect::make(0, 0, 595, 842));
            info->setEncoding(4);
            dialog::model::SecurityInfoDefaults d;
            // Numbers and names pair up by position, so 33 is "Later". Putting 33 before 32 makes
            // the order of creation differ from the sorted order; otherwise the two could not be
            // told apart.
            d.numbers = {"2", "3", "31", "33", "32"};
            d.names = {"Two", "Three", "Mine", "Later", "Other"};
            d.type = "7";
            info->createSecurityInfo(d);
        }
        // The loop ended on "StampMark", so this is the order of the stamp marks. It is taken
        // before the store closes because the model belongs to it.
        stampOrder = info->getDataUserKeyList();
        // Stands for the moment the user prints; the two files checked below come from this call.
        store.saveAllPrefInfo();
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(root_.path(std::string(kPrefs) + "StampInfo.plist")));
    EXPECT_TRUE(std::filesystem::is_regular_file(root_.path(std::string(kPrefs) + "TrustInfo.plist")));

    PDEPrefAccess next(dialog::model::kPrefTilingStampMarks | dialog::model::kPrefTintBlocks, "Model179", "q179", 179,
                       dialog::security::markModels());
    auto* info = dynamic_cast<dialog::security::PDETilingSecurityInfo*>(next.getTilingSecurityInfo());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getStatus(), 1);
    for (const char* target : {"TintBlock", "StampMark"}) {
        SCOPED_TRACE(target);
        info->setCurrentTarget(target);
        // 2 and 3 are missing because they are not user marks, and 32 now stands before 33.
        EXPECT_EQ(info->getDataUserKeyList(), (std::vector<std::string>{"31", "32", "33"}));
        ASSERT_TRUE(info->setCurrentMarkNo("33"));
        // Finding "Later" under 33 shows that each name stayed with its number when the order
        // changed.
        EXPECT_EQ(info->getCurrentStampmarkforMarkName(), "Later");
    }
    // While the first dialog was open its marks came in the order made.
    EXPECT_EQ(stampOrder, (std::vector<std::string>{"31", "33", "32"}));
}

// The same round trip for the older stamp model, whose marks are reached through getStampMarkInfo
// and carry their text themselves.
TEST_F(MarkStore, FirstGenerationStampsSavedWhenPrintingLoadInTheNextDialog)
{
    {
        PDEPrefAccess store(dialog::model::kPrefStampMarks, "Model165", "q165", 165, dialog::security::markModels());
        auto* info = dynamic_cast<dialog::preview::PDEStampMarkInfo*>(store.getStampMarkInfo());
        ASSERT_NE(info, nullptr);
        info->setOverseasFlag(false);
        info->setPaperRect({});
        info->setEncoding(4);
        info->set72dpiPaperRect(Rect::make(0, 0, 595, 842));
        info->createStampInfo({"2", "23", "24", "31"}, nullptr, true);
        // The type and the text below go to the selected stamp, so 31 has to be chosen first.
        info->setCurrentStampmarkNo("31");
        info->setCurrentStampmarkforStampType("3");
        info->setCurrentStampmarkforTextStamp("Mine");
        store.saveAllPrefInfo();
    }
    PDEPrefAccess next(dialog::model::kPrefStampMarks, "Model165", "q165", 165, dialog::security::markModels());
    auto* info = dynamic_cast<dialog::preview::PDEStampMarkInfo*>(next.getStampMarkInfo());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getStatus(), 1);
    // Four stamps were created, but only 31 is a user stamp and comes back in the user's list.
    EXPECT_EQ(info->getDataUserKeyList(), (std::vector<std::string>{"31"}));
    info->setCurrentStampmarkNo("31");
    EXPECT_EQ(info->getCurrentStampmarkforTextStamp(), "Mine");
}

}  // namespace
