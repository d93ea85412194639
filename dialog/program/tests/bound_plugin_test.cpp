// The staged plug-in bundle bound by path over the program's host: the
// panel it hands out reads the queue's PPD, and saving writes the dialog's
// keywords into the host's job options.

#include "dialog/program/bound_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "dialog/program/print_request.h"
#include "dialog/program/queue_host.h"
#include "platform/printcore/fake_print_core.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using dialog::program::BoundPlugIn;
using dialog::program::QueueHost;

constexpr const char* kPlugin = "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin";

std::string samplePpd(int id)
{
    std::ifstream in(std::string(VORNA_PPD_BUILD_DIR) + "/Printer" + std::to_string(id) + ".ppd", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Bound : public ::testing::Test {
protected:
    Bound() { root_.setOSVersion("10.15.7"); }

    test_support::TempRoot root_;
    test_support::RecordingViews views_;
    platform::printcore::FakePrintCore core_;
    std::string error_;
};

TEST_F(Bound, ThePanelWritesTheDialogsKeywordsIntoTheJobOptions)
{
    const std::string ppd = samplePpd(179);
    ASSERT_FALSE(ppd.empty());
    core_.addQueue("q", {"", false, {}, {}, ppd});
    std::shared_ptr<QueueHost> host = QueueHost::open(core_, "q", "doc.pdf", error_);
    ASSERT_NE(host, nullptr) << error_;

    const auto bound = BoundPlugIn::load(root_.path(kPlugin).string(), views_, error_);
    ASSERT_NE(bound, nullptr) << error_;
    dialog::shell::PanelProtocol* panel = bound->entry().PDEPanelsForType(dialog::shell::kQuorbelPlugInType, host);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->supportedPPDOptionKeys().has_value());
    ASSERT_NE(panel->panelView(), nullptr);
    panel->willShow();
    EXPECT_TRUE(panel->saveValuesAndReturnError());

    const auto& options = host->jobOptions().entries();
    const auto choice = [&](const std::string& name) {
        const auto found =
            std::find_if(options.begin(), options.end(), [&](const auto& option) { return option.name == name; });
        return found != options.end() ? found->value : std::string("(none)");
    };
    EXPECT_EQ(choice("KlxpageDuplex"), host->ppdFile()->defaultChoice("KlxpageDuplex").value_or("(no default)"));
    EXPECT_NE(choice("KlxpageResolution"), "(none)");
    EXPECT_TRUE(std::none_of(options.begin(), options.end(), [](const auto& option) { return option.name[0] == '_'; }));
}

TEST_F(Bound, AnAcceptedPrintCarriesTheDialogsSettings)
{
    core_.addQueue("q", {"", false, {}, {}, samplePpd(179)});
    std::shared_ptr<QueueHost> host = QueueHost::open(core_, "q", "doc.pdf", error_);
    ASSERT_NE(host, nullptr) << error_;
    const auto bound = BoundPlugIn::load(root_.path(kPlugin).string(), views_, error_);
    ASSERT_NE(bound, nullptr) << error_;
    dialog::shell::PanelProtocol* panel = bound->entry().PDEPanelsForType(dialog::shell::kQuorbelPlugInType, host);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->supportedPPDOptionKeys().has_value());
    ASSERT_NE(panel->panelView(), nullptr);
    panel->willShow();

    const auto job = dialog::program::acceptPrint(*panel, *host, {"/tmp/doc.pdf"});
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->queue, "q");
    const auto duplex = std::find_if(job->options.begin(), job->options.end(),
                                     [](const auto& option) { return option.name == "KlxpageDuplex"; });
    ASSERT_NE(duplex, job->options.end());
    EXPECT_EQ(duplex->value, host->ppdFile()->defaultChoice("KlxpageDuplex").value_or("(no default)"));
}

TEST_F(Bound, APathWithoutThePlugInIsNamed)
{
    const std::string missing = root_.path("/Library/Nothing.plugin").string();
    EXPECT_EQ(BoundPlugIn::load(missing, views_, error_), nullptr);
    EXPECT_EQ(error_, "The print dialog's plug-in \"" + missing + "\" cannot be opened.");

    // A bundle of another kind makes no instance of the dialog's type.
    const std::string other = root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/Iopex.plugin").string();
    EXPECT_EQ(BoundPlugIn::load(other, views_, error_), nullptr);
    EXPECT_EQ(error_, "The print dialog's plug-in \"" + other + "\" cannot be loaded.");
}

}  // namespace
