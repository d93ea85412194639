// The sample models' PPDs: each passes cupstestppd, offers numeric
// resolution choices only, and makes a queue whose options lpoptions lists.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/model_files.h"
#include "test_support/run_command.h"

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
        for (const char* option : {"PageSize/Media Size:", "KlxpageResolution/Resolution:", "KlxpagePaperSource/",
                                   "InstallableDuplex/", "KlxpageDuplex/"}) {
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
