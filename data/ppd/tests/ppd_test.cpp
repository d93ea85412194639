// The sample models' PPDs: each passes cupstestppd, carries the option
// texts' words in English and Japanese, offers numeric resolution choices
// only, and makes a queue whose options lpoptions lists in words.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "optiontexts/model_texts.h"
#include "platform/printcore/job_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/model_files.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

std::vector<std::string> modelIDs()
{
    return test_support::modelIDList(VORNA_SAMPLE_MODEL_IDS);
}

std::filesystem::path ppdOf(const std::string& id)
{
    return std::filesystem::path(VORNA_PPD_BUILD_DIR) / ("Printer" + id + ".ppd");
}

TEST(SamplePpds, EachPassesCupstestppd)
{
    ASSERT_EQ(modelIDs().size(), 19U);
    for (const std::string& id : modelIDs()) {
        SCOPED_TRACE(id);
        // The filter program is installed apart from the PPDs.
        const auto r = test_support::runCommand({"cupstestppd", "-I", "filters", ppdOf(id).string()});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    }
}

TEST(SamplePpds, NameTheModelAndRouteDocumentsAndCommandsToTheFilters)
{
    for (const std::string& id : modelIDs()) {
        SCOPED_TRACE(id);
        const std::string text = test_support::readTextFile(ppdOf(id));
        EXPECT_NE(text.find("*cupsModelNumber: " + id + "\n"), std::string::npos);
        EXPECT_NE(text.find("*cupsFilter2: \"application/pdf application/vnd.vorna-klxpage 0 pdftoklxpage\""),
                  std::string::npos);
        EXPECT_NE(text.find("*cupsFilter2: \"application/vnd.cups-command application/octet-stream 0 Cmdfilt\""),
                  std::string::npos);
        EXPECT_NE(text.find("*OpenGroup: InstallableOptions"), std::string::npos);
        // Text choices such as "600dpi" would read as drawing mode 1.
        EXPECT_EQ(text.find("*KlxpageResolution 600dpi"), std::string::npos);
        EXPECT_NE(text.find("*KlxpageResolution 2/600 dpi"), std::string::npos);
    }
}

// A PPD translation string's form of a UTF-8 text: bytes beyond ASCII as
// hex.
std::string hexText(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            out += std::string{'<', kDigits[byte >> 4], kDigits[byte & 0xF], '>'};
        }
    }
    return out;
}

// Every option and choice carries the option texts' words, English as the
// PPD's own texts and Japanese as its translations (cupstestppd above
// refuses a PPD that lacks one).
TEST(SamplePpds, EveryOptionAndChoiceCarriesTheOptionTextsWords)
{
    const test_support::TempRoot root;
    for (const std::string& id : modelIDs()) {
        SCOPED_TRACE(id);
        const std::unique_ptr<platform::printcore::JobPpd> ppd =
            platform::printcore::JobPpd::fromFile(ppdOf(id).string().c_str());
        ASSERT_NE(ppd, nullptr);
        const std::string text = test_support::readTextFile(ppdOf(id));
        EXPECT_NE(text.find("*cupsLanguages: \"ja\"\n"), std::string::npos);
        // The words outside ASCII go as hex: the programs that read the
        // queue's PPD as lines take ASCII only.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        const std::optional<optiontexts::ModelTexts> english = optiontexts::ModelTexts::open(std::stoi(id), "en");
        const std::optional<optiontexts::ModelTexts> japanese = optiontexts::ModelTexts::open(std::stoi(id), "ja");
        ASSERT_TRUE(english && japanese);
        for (const platform::printcore::PpdGroup& group : ppd->groups()) {
            for (const platform::printcore::PpdOption& option : group.options) {
                SCOPED_TRACE(option.keyword);
                optiontexts::Choices choices;
                for (const platform::printcore::PpdChoice& choice : option.choices) {
                    choices.push_back(choice.choice);
                }
                if (const std::optional<std::string> title = english->title(option.keyword)) {
                    EXPECT_EQ(option.text, *title);
                }
                const optiontexts::Choices shown = english->choices(option.keyword, choices);
                for (size_t i = 0; i < choices.size() && option.keyword != "PageSize" && option.keyword != "PageRegion";
                     ++i) {
                    EXPECT_EQ(option.choices[i].text, shown[i]) << choices[i];
                }
                if (const std::optional<std::string> title = japanese->title(option.keyword)) {
                    EXPECT_NE(text.find("*ja.Translation " + option.keyword + "/" + hexText(*title) + ": \"\"\n"),
                              std::string::npos);
                }
            }
        }
    }
}

TEST(SamplePpds, AQueueFromOneListsTheModelsOptions)
{
    test_support::Cupsd cupsd;
    if (!cupsd.running()) {
        VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd.error());
    }
    for (const std::string id : {"183", "170"}) {
        SCOPED_TRACE(id);
        const std::string queue = "Model" + id;
        ASSERT_TRUE(cupsd.addQueue(queue, "file:///dev/null", ppdOf(id))) << cupsd.error();
        const auto r = test_support::runCommand({"lpoptions", "-h", cupsd.server(), "-p", queue, "-l"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (const char* option : {"PageSize/Paper size:", "KlxpageResolution/Resolution:", "KlxpagePaperSource/",
                                   "InstallableDuplex/Duplex unit:", "KlxpageDuplex/Two-sided:"}) {
            EXPECT_NE(r.out.find(option), std::string::npos) << option << "\n" << r.out;
        }
    }
    // The scheduler takes a PDF for the queue: the route to the filter is
    // one it accepts.
    const std::filesystem::path pdf = cupsd.dir() / "page.pdf";
    ASSERT_TRUE(test_support::writeTextFile(
        pdf, "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
             "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n"));
    const auto job = test_support::runCommand({"lp", "-h", cupsd.server(), "-d", "Model183", pdf.string()});
    EXPECT_EQ(job.exitCode, 0) << job.out << job.err;
    EXPECT_NE(job.out.find("request id"), std::string::npos) << job.out << job.err;
}

}  // namespace
