// Statora on the printer road, in process on Qt's offscreen platform: a
// private scheduler whose queue leads to the printer simulator, the
// application taking the user's request for the queue as the program does,
// with Statora.app's own strings and pictures in the user's preferred
// language; its details window shows the toner-low status the printer
// reports, pinned as a reviewed picture per language.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/os_version.h"
#include "common/status_files.h"
#include "monitor/app/stm_application.h"
#include "monitor/status/stm_bundle.h"
#include "platform/bundle/bundle.h"
#include "platform/locale/localized_strings.h"
#include "platform/printcore/printer.h"
#include "platform/ui/bundle_images.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/preferred_languages.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"
#include "ui_qt_testing/window_harness.h"

namespace {

using namespace statora;
using ui_qt_testing::application;

constexpr int16_t kSample = 197;
constexpr int32_t kTonerLow = 2010;
constexpr const char* kQueue = "c6100";
constexpr const char* kApp = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora.app";

struct RoadCase {
    const char* language;
    const char* picture;
};

class StatoraRoad : public ::testing::TestWithParam<RoadCase> {
protected:
    void SetUp() override
    {
        // The status is read at the printer itself on this system.
        root_.setOSVersion("10.5.8");
        kernova::resetOSVersionCache();
        languages_.set({GetParam().language});
        ASSERT_TRUE(printer_.running()) << printer_.error();
        if (!cupsd_.running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << cupsd_.error());
        }
        ASSERT_TRUE(cupsd_.addQueue(kQueue, printer_.deviceUri(), std::string(VORNA_PPD_BUILD_DIR) + "/Printer197.ppd"))
            << cupsd_.error();
    }
    void TearDown() override
    {
        application_.reset();
        ui_qt_testing::settle();
        kernova::resetOSVersionCache();
    }

    static test_support::Cupsd::Options stubbedSocket()
    {
        test_support::Cupsd::Options options;
        options.stubBackends = {"socket"};
        return options;
    }

    test_support::TempRoot root_;
    test_support::PreferredLanguages languages_{root_};
    test_support::PrinterSim printer_;
    test_support::Cupsd cupsd_{stubbedSocket()};
    std::unique_ptr<STM_Application> application_;
};

INSTANTIATE_TEST_SUITE_P(Languages, StatoraRoad,
                         ::testing::Values(RoadCase{"en", VORNA_STATORA_SCREENSHOTS "/road-toner-low.png"},
                                           RoadCase{"ja", VORNA_STATORA_SCREENSHOTS "/road-toner-low-ja.png"}),
                         [](const auto& info) { return std::string(info.param.language); });

TEST_P(StatoraRoad, TheDetailsWindowShowsTheTonerLowStatusOfThePrinter)
{
    test_support::PrinterState state;
    state.kind = test_support::PrinterKind::PageLanguage;
    state.status.printerID = kSample;
    state.status.statusCode = kTonerLow;
    state.status.restOfToner = 5;
    state.status.restOfCToner = 60;
    state.status.restOfMToner = 45;
    state.status.restOfYToner = 80;
    printer_.setPrinter(state);
    printer_.change([](test_support::PrinterModel& m) { m.announceStatus = true; });

    // The program's own bundle, as the program loads it.
    const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(root_.path(kApp).string());
    ASSERT_TRUE(bundle);
    const platform::locale::LocalizedStrings strings = platform::locale::LocalizedStrings::load(*bundle);
    platform::ui::BundleImages images(*bundle);
    const std::optional<STM_Bundle> own = STM_Bundle::open(bundle->path());
    STM_WindowEnvironment environment{.loop = application().loop(),
                                      .views = application().views(),
                                      .strings = strings,
                                      .images = &images,
                                      .applicationBundle = own ? &*own : nullptr};
    environment.bundleVersion = std::string(bundle->version());
    environment.measure = [](std::string_view text) { return 6.0 * static_cast<double>(text.size()); };
    application_ = std::make_unique<STM_Application>(environment, platform::printcore::printCore(), [] {});

    int32_t error = 0;
    const std::optional<platform::events::Event> request = stm_userRequestEvent(kQueue, &error);
    ASSERT_TRUE(request) << error;
    ASSERT_TRUE(application_->delegate().stm_myEventHandler(*request));
    ASSERT_EQ(application_->delegate().windows().size(), 1u);
    auto* window = dynamic_cast<STM_Window*>(application_->delegate().windows()[0].get());
    ASSERT_NE(window, nullptr);

    // Until the window has shown the printer's status, which it keeps in
    // the queue's status file.
    _ZRKStatus stored{};
    const auto shown = [&] {
        return window->stm_detailsWindowVisible() && !window->stm_StmComErrpOrNoStatus() &&
               readZRKStatusFromDF(&stored, kQueue, window->stm_PIOXType()) == 0 && stored.statusCode == kTonerLow;
    };
    const test_support::WaitBudget budget(test_support::WaitKind::Window);
    while (!shown() && !budget.ranOut()) {
        ui_qt_testing::settle();
        application().loop().waitForWork(std::min(100, budget.leftMillis()));
    }
    ui_qt_testing::settle();
    ASSERT_TRUE(shown()) << budget.ranOutMessage("the toner-low status", printer_.describe());
    EXPECT_EQ(stored.restOfToner, 5);
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window->detailsWindow(), GetParam().picture), "");
}

}  // namespace
