#pragma once
// Statora's application as the program makes it in a test's root, over the
// Qt harness's loop and views: its own bundle's strings, pictures and data,
// and the details window the user's request for a queue opens.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/app/stm_application.h"
#include "monitor/app/stm_window.h"
#include "monitor/status/stm_bundle.h"
#include "platform/bundle/bundle.h"
#include "platform/locale/localized_strings.h"
#include "platform/printcore/printer.h"
#include "platform/ui/bundle_images.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"

namespace statora_test {

inline constexpr const char* kStatoraApp = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora.app";

class StatoraRoadApp {
public:
    static constexpr uint64_t kFirstReadWaitMillis = 60000;

    ~StatoraRoadApp() { end(); }

    // The bundle below the root; false, with a test failure, without it.
    bool load(test_support::TempRoot& root)
    {
        bundle_ = platform::bundle::Bundle::open(root.path(kStatoraApp).string());
        if (!bundle_) {
            ADD_FAILURE() << "no " << kStatoraApp;
            return false;
        }
        strings_ = platform::locale::LocalizedStrings::load(*bundle_);
        images_.emplace(*bundle_);
        own_ = statora::STM_Bundle::open(bundle_->path());
        return true;
    }

    // The application, its environment first changed by adjust, takes the
    // user's request for the queue; its one window, or nullptr with a test
    // failure.
    statora::STM_Window* open(const char* queue,
                              const std::function<void(statora::STM_WindowEnvironment&)>& adjust = {})
    {
        if (!bundle_) {
            ADD_FAILURE() << "the bundle was not loaded";
            return nullptr;
        }
        statora::STM_WindowEnvironment environment{.loop = ui_qt_testing::application().loop(),
                                                   .views = ui_qt_testing::application().views(),
                                                   .strings = strings_,
                                                   .images = &*images_,
                                                   .applicationBundle = own_ ? &*own_ : nullptr};
        environment.bundleVersion = std::string(bundle_->version());
        environment.measure = [](std::string_view text) { return 6.0 * static_cast<double>(text.size()); };
        // The window waits for its first read as long as a loaded machine
        // may take: one that first showed a printer not answering lands on
        // other pages and sizes than the pictures pinned here.
        environment.firstReadBoundMillis = kFirstReadWaitMillis;
        if (adjust) {
            adjust(environment);
        }
        application_ = std::make_unique<statora::STM_Application>(environment, platform::printcore::printCore(), [] {});
        int32_t error = 0;
        const std::optional<platform::events::Event> request = statora::stm_userRequestEvent(queue, &error);
        if (!request || !application_->delegate().stm_myEventHandler(*request) ||
            application_->delegate().windows().size() != 1) {
            ADD_FAILURE() << "no window for " << queue << " (" << error << ")";
            return nullptr;
        }
        return dynamic_cast<statora::STM_Window*>(application_->delegate().windows()[0].get());
    }

    const platform::locale::LocalizedStrings& strings() const { return strings_; }
    statora::STM_Application* application() { return application_.get(); }
    // Ends the application before the bundle it reads goes.
    void end() { application_.reset(); }

private:
    std::optional<platform::bundle::Bundle> bundle_;
    platform::locale::LocalizedStrings strings_;
    std::optional<platform::ui::BundleImages> images_;
    std::optional<statora::STM_Bundle> own_;
    std::unique_ptr<statora::STM_Application> application_;
};

}  // namespace statora_test
