// The staged plug-in bundle bound by path over the program's host: the
// panel it hands out reads the queue's PPD, and saving writes the dialog's
// keywords into the host's job options.

#include "dialog/program/bound_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/program/print_request.h"
#include "dialog/program/queue_host.h"
#include "platform/printcore/fake_print_core.h"
#include "platform/ui/main_loop.h"
#include "program_samples.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"
#include "tiny_ppd.h"

namespace {

using dialog::program::BoundPlugIn;
using dialog::program::QueueHost;

using program_test::choice;
using program_test::kPlugin;
using program_test::samplePpd;

// Drives the staged plug-in from end to end over a fake print core and recorded views. A test adds
// a queue with a sample PPD, opens a host on it, loads the bundle from the temporary root and asks
// it for a panel. It then clicks, chooses and types in the views, accepts the print and compares
// the job's options with the expected keywords. Changes to the PPD text or to files under the root
// have to be made before showPanel, which reads them. Messages from the steps gather in the shared
// error_.
class Bound : public ::testing::Test {
protected:
    Bound() { root_.setOSVersion("10.15.7"); }

    // The panel of the staged bundle over queue "q" of the model (179 by
    // default), shown; null (with a failure) when any step fails.
    dialog::shell::PanelProtocol* showPanel(const std::string& ppd = samplePpd(179))
    {
        // The queue must be in the core first, since open asks the core for it by name.
        core_.addQueue("q", {"", false, {}, {}, ppd});
        host_ = QueueHost::open(core_, "q", "doc.pdf", error_);
        EXPECT_NE(host_, nullptr) << error_;
        bound_ = BoundPlugIn::load(root_.path(kPlugin).string(), views_, loop_, error_);
        EXPECT_NE(bound_, nullptr) << error_;
        // The EXPECT lines above record a failure but carry on, and ASSERT cannot be used in a
        // function that returns a value, so this check keeps the code below from using a null
        // pointer.
        if (!host_ || !bound_) {
            return nullptr;
        }
        dialog::shell::PanelProtocol* panel = bound_->openPanel(host_, error_);
        if (panel == nullptr) {
            ADD_FAILURE() << error_;
            return nullptr;
        }
        panel->willShow();
        return panel;
    }
    // Uses host_, so it may be called only after showPanel has succeeded. The expected value comes
    // from the PPD itself and not from a literal, so the tests hold for whatever default the
    // sample has.
    std::string defaultDuplex() const { return host_->ppdFile()->defaultChoice("KlxpageDuplex").value_or("(none)"); }

    test_support::TempRoot root_;
    platform::ui::MainLoop loop_;
    test_support::RecordingViews views_;
    platform::printcore::FakePrintCore core_;
    std::string error_;
    std::shared_ptr<QueueHost> host_;
    // Declared last and therefore destroyed first, while the views and the loop it was loaded with
    // still exist.
    std::unique_ptr<BoundPlugIn> bound_;
};

TEST_F(Bound, ThePanelWritesTheDialogsKeywordsIntoTheJobOptions)
{
    dialog::shell::PanelProtocol* panel = showPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->saveValuesAndReturnError());

    const auto& options = host_->jobOptions().entries();
    EXPECT_EQ(choice(options, "KlxpageDuplex"), defaultDuplex());
    EXPECT_NE(choice(options, "KlxpageResolution"), "(none)");
    // Names that begin with an underscore must not get into the job options.
    EXPECT_TRUE(std::none_of(options.begin(), options.end(), [](const auto& option) { return option.name[0] == '_'; }));
}

TEST_F(Bound, AnAcceptedPrintCarriesTheDialogsSettings)
{
    dialog::shell::PanelProtocol* panel = showPanel();
    ASSERT_NE(panel, nullptr);
    // Unlike the test above, this one does not call saveValuesAndReturnError itself; the options
    // are read from the job that acceptPrint returns.
    const auto job = dialog::program::acceptPrint(*panel, *host_, {"/tmp/doc.pdf"});
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->queue, "q");
    EXPECT_EQ(choice(job->options, "KlxpageDuplex"), defaultDuplex());
}

TEST_F(Bound, AReservedJobCarriesItsNamesAndPasswordInTheJobOptions)
{
    std::string ppd = samplePpd(178);
    const std::string noDisk = "*DefaultInstallableHDDUnit: 0";
    // Turns the hard disk on in the sample's text. If the text were not there, find would give
    // npos and replace would throw std::out_of_range, so a changed sample ends the test here.
    ppd.replace(ppd.find(noDisk), noDisk.size(), "*DefaultInstallableHDDUnit: 1");
    dialog::shell::PanelProtocol* panel = showPanel(ppd);
    ASSERT_NE(panel, nullptr);
    views_.click("MenuButton4");
    views_.click("ReserveJob");
    // The user sees a title, the job carries a code: this choice is expected as "4" in
    // KlxpageReserveJobMode.
    views_.choose("ReserveJobMode", "Print one copy to check");
    views_.type("ReserveJobUserName", "ann");
    views_.type("ReserveJobJobName", "report7");
    views_.type("ReserveJobPass", "0815");
    const auto job = dialog::program::acceptPrint(*panel, *host_, {"/tmp/doc.pdf"});
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(choice(job->options, "KlxpageReserveJobSwitch"), "1");
    EXPECT_EQ(choice(job->options, "KlxpageReserveJobMode"), "4");
    EXPECT_EQ(choice(job->options, "KlxpageReserveJobUserName"), "ann");
    EXPECT_EQ(choice(job->options, "KlxpageReserveJobJobName"), "report7");
    EXPECT_EQ(choice(job->options, "KlxpageReserveJobJobPass"), "0815");
    // The screen and the recording never show it.
    EXPECT_EQ(views_.text().find("0815"), std::string::npos);
}

TEST_F(Bound, APhotoCorrectedJobCarriesItsToneAndEffect)
{
    dialog::shell::PanelProtocol* panel = showPanel();
    ASSERT_NE(panel, nullptr);
    views_.click("MenuButton1");
    views_.choose("PDEColorView/ColorMode", "Color");
    // The user picks by title; the items carry the choices.
    const auto pick = [&](std::string_view popup, std::string_view value) {
        for (const auto& item : views_.find<platform::ui::Popup>(popup)->items()) {
            if (item.represented == value) {
                views_.choose(popup, item.title);
                return;
            }
        }
        // Reached only when no item matched, because a match returns from the lambda; without it a
        // missing choice would show up only as a wrong option later.
        ADD_FAILURE() << "no item " << value << " in " << popup;
    };
    pick("ColorCorrection", "2");
    pick("ToneInfo", "3");
    pick("EffectInfo", "2");
    const auto job = dialog::program::acceptPrint(*panel, *host_, {"/tmp/doc.pdf"});
    ASSERT_TRUE(job.has_value());
    // The keywords differ from the names of the popups: ToneInfo arrives as KlxpageQWDTone and
    // EffectInfo as KlxpageQWDEffectChoice.
    EXPECT_EQ(choice(job->options, "KlxpageColorCorrection"), "2");
    EXPECT_EQ(choice(job->options, "KlxpageQWDTone"), "3");
    EXPECT_EQ(choice(job->options, "KlxpageQWDEffectChoice"), "2");
}

TEST_F(Bound, AConfidentialJobCarriesItsPassword)
{
    // Every sample hides confidential print (trust-mark bit 0x8): model 179
    // without it, with a hard disk.
    const char* model =
        "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer179.bundle/Contents/Resources/"
        "Printer179.xml";
    std::string table = root_.readFile(model);
    // 793 is 512 + 256 + 16 + 8 + 1, so taking out bit 0x8 gives the 785 written below and leaves
    // the other bits alone. The line break and tab must match the file exactly.
    const std::string mode = "<key>TrustMarkSupportMode</key>\n\t<integer>793</integer>";
    ASSERT_NE(table.find(mode), std::string::npos);
    table.replace(table.find(mode), mode.size(), "<key>TrustMarkSupportMode</key>\n\t<integer>785</integer>");
    // Written back before showPanel, so that the changed table is in place when the plug-in is
    // loaded and the panel opened.
    root_.writeFile(model, table);
    std::string ppd = samplePpd(179);
    const std::string noDisk = "*DefaultInstallableHDDUnit: 0";
    ppd.replace(ppd.find(noDisk), noDisk.size(), "*DefaultInstallableHDDUnit: 1");
    dialog::shell::PanelProtocol* panel = showPanel(ppd);
    ASSERT_NE(panel, nullptr);
    views_.click("MenuButton3");
    views_.choose("SecurityItemTab", "Confidential Print");
    views_.click("PasswordPrint");
    views_.type("PasswordUserName", "ann");
    views_.type("PasswordJobName", "report7");
    views_.type("PasswordPass", "0907");
    const auto job = dialog::program::acceptPrint(*panel, *host_, {"/tmp/doc.pdf"});
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(choice(job->options, "KlxpagePasswordPrint"), "1");
    // The names travel as nibble text of their Shift JIS bytes.
    EXPECT_EQ(choice(job->options, "KlxpagePasswordUserName"), "616>6>");
    // Each byte gives two characters, each a half-byte added to '0': "o" is 6f, so it becomes
    // "6?", as '0' + 15 is '?'.
    EXPECT_EQ(choice(job->options, "KlxpagePasswordJobName"), "7265706?727437");
    // The password is expected as typed, not in the nibble form of the names.
    EXPECT_EQ(choice(job->options, "KlxpagePasswordPass"), "0907");
    EXPECT_EQ(views_.text().find("0907"), std::string::npos);
}

TEST_F(Bound, AQueueOfAnotherPrinterIsNamed)
{
    std::string ppd = program_test::kPPD;
    // 21 is the length of the text searched for, "*cupsModelNumber: 179"; it has to change along
    // with that text.
    ppd.replace(ppd.find("*cupsModelNumber: 179"), 21, "*cupsModelNumber: 4242");
    core_.addQueue("Other", {"", false, {}, {}, ppd});
    std::shared_ptr<QueueHost> host = QueueHost::open(core_, "Other", "doc.pdf", error_);
    // Opening the host succeeds, as that needs only a queue with a readable PPD; the foreign model
    // is refused later, by openPanel.
    ASSERT_NE(host, nullptr) << error_;
    const auto bound = BoundPlugIn::load(root_.path(kPlugin).string(), views_, loop_, error_);
    ASSERT_NE(bound, nullptr) << error_;
    EXPECT_EQ(bound->openPanel(host, error_), nullptr);
    EXPECT_EQ(error_, "The queue \"Other\" is not a printer of this driver, or its model's data is not installed.");
}

TEST_F(Bound, APathWithoutThePlugInIsNamed)
{
    const std::string missing = root_.path("/Library/Nothing.plugin").string();
    EXPECT_EQ(BoundPlugIn::load(missing, views_, loop_, error_), nullptr);
    EXPECT_EQ(error_, "The print dialog's plug-in \"" + missing + "\" cannot be opened.");

    // A bundle of another kind makes no instance of the dialog's type.
    const std::string other = root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/Iopex.plugin").string();
    // The message tells the two cases apart: "cannot be opened" for a path with nothing there,
    // "cannot be loaded" for a bundle without the wanted type.
    EXPECT_EQ(BoundPlugIn::load(other, views_, loop_, error_), nullptr);
    EXPECT_EQ(error_, "The print dialog's plug-in \"" + other + "\" cannot be loaded.");
}

}  // namespace
