// The settings model over the sample queues of a private scheduler: for
// every sample the settings equal a reviewed dump, what reaches the job
// never holds the page or internal keywords, and a queue of another
// driver is refused.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model_fixture.h"
#include "platform/printcore/scheduler.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/model_files.h"

namespace {

using dialog::model::PDEDataManager;
using dialog::model::PDEUtil;

// Settings, one "keyword=choice" line per keyword in order; the values
// that depend on the machine are named, not written.
std::string dump(const PDEDataManager& model)
{
    // The order array may name a keyword more than once; only its first place gives a line.
    std::set<std::string> seen;
    std::ostringstream out;
    for (const std::string& keyword : model.getOrderArray()) {
        if (!seen.insert(keyword).second) {
            continue;
        }
        // A keyword without a choice still gets a line, so that losing a setting shows up as a
        // changed line.
        std::string choice = model.choiceFromKeyword(keyword).value_or("(none)");
        // The host name is masked only if the model really gives the name PDEUtil finds. A wrong
        // name would stay in the dump and differ from the reviewed file; the user name below works
        // the same way.
        if (keyword == "KlxpageMachineName" && choice == PDEUtil::getHostName()) {
            choice = "<host>";
        } else if (keyword == "KlxpageUserName" && choice == PDEUtil::getUserName()) {
            choice = "<user>";
        } else if (keyword.starts_with("_VersionInfo") && keyword != "_VersionInfoPPD" &&
                   keyword != "_VersionInfoTitle" && !keyword.starts_with("_VersionInfoCopyright")) {
            choice = "<version>";
        }
        out << keyword << "=" << choice << "\n";
    }
    return out.str();
}

// Compares with the reviewed file; VORNA_UPDATE_GOLDEN=1 writes it instead.
void expectReviewed(const std::string& name, const std::string& text)
{
    const std::filesystem::path file = std::filesystem::path(VORNA_SETTINGS_EXPECTED_DIR) / name;
    if (const char* update = std::getenv("VORNA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        // In update mode the text is written without any comparison, so a run with the variable
        // set proves nothing about the settings.
        std::ofstream(file, std::ios::binary) << text;
        return;
    }
    const std::string expected = test_support::readTextFile(file);
    // A missing dump must not pass as a match with nothing. The assertion leaves only this helper,
    // so the loop that calls it goes on with the next model.
    ASSERT_FALSE(expected.empty()) << "no reviewed dump " << file << "; write it with VORNA_UPDATE_GOLDEN=1";
    SCOPED_TRACE(name);
    dialog_test::expectSameLines(text, "settings", expected, "reviewed");
}

class SettingsQueues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The daemon is started with the fixture's members, before this point. Where it cannot
        // run, the macro decides between skipping and failing.
        if (!cupsd_.running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd_.error());
        }
    }

    // Adds the queue and returns the path of the PPD as the scheduler hands it out, not the file
    // passed in. An empty result means there is none. The check is an expectation because a fatal
    // assertion cannot be used in a function that returns a value.
    std::string queuePpd(const std::string& queue, const std::filesystem::path& file)
    {
        EXPECT_TRUE(cupsd_.addQueue(queue, "file:///dev/null", file)) << cupsd_.error();
        return scheduler_.ppd(queue).value_or("");
    }

    dialog_test::ModelHarness harness;
    test_support::Cupsd cupsd_;
    // Declared after the daemon, so it is built once the daemon exists and is destroyed before it.
    platform::printcore::Scheduler scheduler_;
};

TEST_F(SettingsQueues, EverySampleQueueGivesItsReviewedSettings)
{
    for (const std::string& id : test_support::modelIDList(VORNA_SAMPLE_MODEL_IDS)) {
        SCOPED_TRACE(id);
        const std::string queue = "Model" + id;
        const std::string ppd = queuePpd(queue, std::filesystem::path(VORNA_PPD_BUILD_DIR) / ("Printer" + id + ".ppd"));
        // Without a PPD the host below would have nothing to describe, so the test stops here and
        // does not report follow-up errors.
        ASSERT_FALSE(ppd.empty());
        const auto model = harness.create(harness.makeHost(ppd, queue));
        ASSERT_NE(model, nullptr);
        // Creating the model for a sample queue must not bring up a message for the user.
        EXPECT_TRUE(harness.alerts().shown.empty());
        expectReviewed("settings_" + id + ".txt", dump(*model));
    }
}

TEST_F(SettingsQueues, AResetToTheModelDefaultsMarksCopiesButNoPageOrInternalKeyword)
{
    // The customize-driver marker makes a queue of a model not seen before
    // start from the model defaults, storing every keyword that has one.
    harness.root().writeFile(
        "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer10001.bundle/Contents/Info.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>CFBundleVersion</key><string>1.0</string></dict></plist>\n");
    for (const std::string& id : test_support::modelIDList(VORNA_SAMPLE_MODEL_IDS)) {
        SCOPED_TRACE(id);
        // Each model gets a queue name of its own, so the settings stored for one model cannot be
        // found for another.
        const std::string queue = "Reset" + id;
        const std::string ppd = queuePpd(queue, std::filesystem::path(VORNA_PPD_BUILD_DIR) / ("Printer" + id + ".ppd"));
        const auto model = harness.create(harness.makeHost(ppd, queue));
        ASSERT_NE(model, nullptr);
        // Only the option names matter here, so the choices are left out and repeated marks fall
        // together.
        std::set<std::string> marked;
        for (const auto& [option, choice] : harness.host().marks()) {
            marked.insert(option);
        }
        EXPECT_TRUE(marked.contains("copies"));
        EXPECT_TRUE(marked.contains("KlxpageResolution"));
        for (const char* never : {"PageSize", "PageRegion", "orientation-requested"}) {
            EXPECT_FALSE(marked.contains(never)) << never;
        }
        EXPECT_TRUE(
            std::none_of(marked.begin(), marked.end(), [](const std::string& k) { return k.starts_with("_"); }));
        // The internal keyword has its value in the model although no mark carries it. This shows
        // that it is held back on the way to the job and is not simply missing.
        EXPECT_EQ(model->choiceFromKeyword("_VersionInfoTitle"), "======");
    }
}

TEST_F(SettingsQueues, AQueueOfAnotherDriverIsRefused)
{
    const std::filesystem::path file = cupsd_.dir() / "other.ppd";
    // The PPD has the usual header, page sizes, areas and font, because the scheduler has to
    // accept it as a queue. Only then does the refusal below come from the model and not from a
    // failed queue.
    ASSERT_TRUE(test_support::writeTextFile(
        file, "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.4\"\n*LanguageVersion: English\n"
              "*LanguageEncoding: ISOLatin1\n*PCFileName: \"OTHER.PPD\"\n*Manufacturer: \"Other\"\n"
              "*Product: \"(Other)\"\n*ModelName: \"Other Printer\"\n*ShortNickName: \"Other Printer\"\n"
              "*NickName: \"Other Printer\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n"
              "*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
              "*TTRasterizer: Type42\n*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: A4\n"
              "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
              "*OpenUI *PageRegion/Media Size: PickOne\n*DefaultPageRegion: A4\n"
              "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
              "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"12 12 583 830\"\n"
              "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n"
              "*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n"));
    const std::string ppd = queuePpd("Other", file);
    ASSERT_FALSE(ppd.empty());
    // A refusal shows as a null model together with exactly one log line. The text is matched
    // letter for letter, so it has to change along with the message in the model.
    EXPECT_EQ(harness.create(harness.makeHost(ppd, "Other")), nullptr);
    EXPECT_EQ(harness.logLinesWith("ERROR: Not CUPS Priner!!").size(), 1U);
}

}  // namespace
