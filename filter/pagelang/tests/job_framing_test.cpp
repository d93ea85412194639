// The job's framing for sample models read through the job object: a
// page-language model, a third-generation host-based model and a classic
// host-based model, decoded line by line.

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filter/job/testing/offline_job.h"
#include "job_language_fixture.h"

namespace {

using joblang_test::JobLanguageTest;

// Checks the complete sequence of lines a job is framed with, from start to end, for several
// printer models. The model's sample PPD is turned into an offline job and that into settings;
// framedJob then drives a KLXPageCommand through start, one page and end, and the fixture decodes
// the bytes into lines. Names and the job id come from the fixture's job_ and not from the model's
// job, which is why the first tests expect the printer zrk_queue.
class JobFramingTest : public JobLanguageTest {
protected:
    // The printer ID check ties the sample PPD to the number asked for; without it a wrong PPD
    // would show up only as puzzling differences in the framed lines.
    ZRKJobSettings settingsOfModel(int model, const std::string& options = "")
    {
        filter::job::testing::OfflineJob offline;
        offline.ppd = filter::job::testing::samplePpd(model);
        offline.options = options;
        offline.jobId = "12345";
        const auto job = filter::job::testing::makeOfflineJob(offline);
        EXPECT_EQ(job->getPrinterID(), model);
        return zrkJobSettingsOf(*job);
    }

    // Start, one page's form feed, end: the whole framed job.
    std::vector<std::string> framedJob(const ZRKJobSettings& settings, bool hostBased)
    {
        return decoded(settings, [&](KLXPageCommand& w) {
            // Years count from 1900 and months from 0, so this is midnight on 2 January 2024, nine
            // hours ahead of UTC. It has to be set before the start is written, because the DATE
            // line takes its time from it and would otherwise follow the clock.
            std::tm local{};
            local.tm_year = 124;
            local.tm_mday = 2;
            local.tm_gmtoff = 32400;
            w.setSubmissionIDAt(local, 0);
            EXPECT_EQ(hostBased ? w.writeZRKJobStartHB() : w.writeZRKJobStart(), zrk::kDone);
            char formFeed = 0x0c;
            w.writeKLXPAGEData(&formFeed, 1);
            // The count is set in the writer's own settings once the page is out, and the end of
            // the job reports it as PAGES="1".
            w.zrkJobSettings().getPrintPages = 1;
            if (hostBased) {
                w.writeZRKJobEndHB();
            } else {
                w.writeZRKJobEnd();
            }
        });
    }
};

TEST_F(JobFramingTest, PageLanguageModelFramesItsJob)
{
    const ZRKJobSettings settings = settingsOfModel(179);
    const std::vector<std::string> expected = {
        "<ESC>",
        "@ZRK ",
        "@ZRK SJ ID=\"12345\"",
        "@ZRK JI SUBMISSION=\"0myhost          guest           Doc name                    "
        "000001234520240102000000000+0900\"",
        "@ZRK JI ID=\"12345\"",
        "@ZRK JI PRINTER=\"zrk_queue\"",
        "@ZRK JI MACHINE=\"myhost\"",
        "@ZRK JI USER=\"guest\"",
        "@ZRK JI DOCUMENT=\"Doc name\"",
        "@ZRK JI DRIVER=\"VORNA ZavadEduzero\"",
        "@ZRK JI OS=\"Mac OS X\"",
        "@ZRK JI PRIORITY=\"1\"",
        "@ZRK JI DATE=\"2024/01/02 00:00:00\"",
        "@ZRK SE LA=KLX/PAGE",
        "@ZRK SET LO=0 TO=0 LB=0 TB=0 DC=OFF DL=3 OR=PO PS=A4 PK=UN PU=AU RS=FN RI=ON SN=OFF FO=OFF EC=ON ZO=OFF "
        "SZ=OFF SL=NO OU=FD GAMMAMODE=NORMAL",
        "@ZRK EN LA=KLX/PAGE-COLOR",
        "FF",
        "rhE",
        "<ESC>",
        "@ZRK ",
        "<ESC>",
        "@ZRK ",
        "@ZRK JI PAGES=\"1\"",
        "@ZRK EJ",
        "<ESC>",
    };
    EXPECT_EQ(framedJob(settings, false), expected);
}

TEST_F(JobFramingTest, ThirdGenerationHostBasedModelFramesItsJob)
{
    const ZRKJobSettings settings = settingsOfModel(169);
    // Compared with the page-language job, there is no SE line, the SET line carries no values,
    // and the language entered is KLX/PAGES03. After the form feed a single escape and "@ZRK "
    // lead to the pages line, where the other job has two such pairs.
    const std::vector<std::string> expected = {
        "<ESC>",
        "@ZRK ",
        "@ZRK SJ ID=\"12345\"",
        "@ZRK JI SUBMISSION=\"0myhost          guest           Doc name                    "
        "000001234520240102000000000+0900\"",
        "@ZRK JI ID=\"12345\"",
        "@ZRK JI PRINTER=\"zrk_queue\"",
        "@ZRK JI MACHINE=\"myhost\"",
        "@ZRK JI USER=\"guest\"",
        "@ZRK JI DOCUMENT=\"Doc name\"",
        "@ZRK JI DRIVER=\"VORNA ZavadEduzero\"",
        "@ZRK JI OS=\"Mac OS X\"",
        "@ZRK JI PRIORITY=\"1\"",
        "@ZRK JI DATE=\"2024/01/02 00:00:00\"",
        "@ZRK SET",
        "@ZRK EN LA=KLX/PAGES03",
        "FF",
        "<ESC>",
        "@ZRK ",
        "@ZRK JI PAGES=\"1\"",
        "@ZRK EJ",
        "<ESC>",
    };
    EXPECT_EQ(framedJob(settings, true), expected);
}

// A plain CUPS job carries no dialog options: the printer the job names is
// the model of the queue's PPD, and a dialog's display name (nibble text
// "4142" codes "AB") goes to the relay only.
TEST_F(JobFramingTest, TheJobInformationNamesThePpdsModelWithOrWithoutTheDialogsDisplayName)
{
    for (const char* options : {"", "KlxpagePrinterName=4142", "com.vorna.laser.setting.PrinterName=4142"}) {
        SCOPED_TRACE(options);
        filter::job::testing::OfflineJob offline;
        offline.queue = job_.queueName;
        offline.ppd = filter::job::testing::samplePpd(196);
        offline.options = options;
        const auto params = filter::job::testing::makeOfflineJob(offline);
        // job_ must be replaced before framedJob runs, since the printer name in the framed lines
        // comes from it and not from the settings.
        job_ = pageCommandJobOf(*params);
        EXPECT_EQ(job_.printName, "Vorna Model 196");
        EXPECT_EQ(job_.displayPrinterName, *options != '\0' ? "AB" : "");
        const std::vector<std::string> lines = framedJob(zrkJobSettingsOf(*params), false);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "@ZRK JI PRINTER=\"Vorna Model 196\""), lines.end());
    }
}

TEST_F(JobFramingTest, ClassicHostBasedModelWritesNoJobLanguage)
{
    const ZRKJobSettings settings = settingsOfModel(160);
    EXPECT_TRUE(settings.isDependKLXPAGES00);
    // Start still reports kDone here: for this model, writing nothing is success and not a
    // refusal.
    EXPECT_EQ(written(settings,
                      [](KLXPageCommand& w) {
                          EXPECT_EQ(w.writeZRKJobStartHB(), zrk::kDone);
                          w.writeZRKJobEndHB();
                      }),
              "");
}

}  // namespace
