#pragma once
// The preview container with its first-generation mark views over the
// reference model in first-generation mode: user text stamp 31 placed on
// the container's paper, the stamp switch on and the stamp page shown.
// The views and the loop are the caller's (recording or Qt).

#include <memory>
#include <utility>

#include "common/os_version.h"
#include "dialog/model/data_manager.h"
#include "dialog/preview/preview_container.h"
#include "dialog/preview/stamp_mark_info.h"
#include "dialog/security/container_mark_views.h"
#include "model_fixture.h"
#include "platform/core/clock.h"
#include "test_support/scoped_env.h"

namespace container_test {

class StampContainer {
public:
    // A null hub (with a test failure) when the model cannot be made.
    StampContainer(platform::ui::ViewFactory& views, platform::ui::MainLoop& loop)
    {
        kernova::resetOSVersionCache();
        hub = harness.createModel(dialog_test::kReferenceModel, {{"TrustMarkSupportMode", platform::cf::Value(1)}});
        EXPECT_NE(hub, nullptr);
        if (!hub) {
            return;
        }
        stamps.setOverseasFlag(false);
        stamps.setEncoding(4);
        stamps.setPaperRect(platform::gfx::Rect::make(0, 0, 1, 1));
        stamps.set72dpiPaperRect(platform::gfx::Rect::make(0, 0, 595, 842));
        stamps.createStampInfo({"31"}, nullptr, true);
        stamps.setCurrentStampmarkNo("31");
        stamps.setCurrentStampmarkforStampType("3");
        stamps.setCurrentStampmarkforStampName("Mine");
        stamps.setCurrentStampmarkforTextStamp("HELLO");
        stamps.setCurrentStampmarkforFontName("Helvetica");
        stamps.setCurrentStampmarkforFontSize("24");
        stamps.setCurrentStampmarkforColor("6");
        stamps.setCurrentStampmarkforDensity("6");
        stamps.setCurrentStampmarkforAngle("0");
        for (const auto& [keyword, choice] : {std::pair{"_CurrentSheet", "1"},
                                              {"KlxpageStampMarkNo", "31"},
                                              {"KlxpageStampMarkSwitch", "1"},
                                              {"KlxpageStampType", "3"},
                                              {"KlxpageMenuSelect", "144"}}) {
            hub->setObjectForDataDict(choice, keyword);
        }
        preview = dialog::preview::animatedPreviews(loop, dialog::security::containerMarkViews())(views, *hub,
                                                                                                  {&stamps, nullptr});
    }
    ~StampContainer() { kernova::resetOSVersionCache(); }
    StampContainer(const StampContainer&) = delete;
    StampContainer& operator=(const StampContainer&) = delete;

    dialog::preview::PDEPreview& container() { return static_cast<dialog::preview::PDEPreview&>(*preview); }

    dialog_test::ModelHarness harness;
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    std::unique_ptr<dialog::model::PDEDataManager> hub;
    dialog::preview::PDEStampMarkInfo stamps{"Model179", nullptr};
    std::unique_ptr<dialog::panes::PDEPreview> preview;
};

}  // namespace container_test
