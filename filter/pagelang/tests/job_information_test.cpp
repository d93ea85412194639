// Job information: the submission ID, the job-information block and the
// pages line, the escapes, the job kinds and the document information.

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/launch_params.h"
#include "job_language_fixture.h"

namespace {

using joblang_test::JobLanguageTest;

// Checks what a job tells the printer and the monitor about itself. Tests fill the fixture's job_
// and a ZRKJobSettings, run KLXPageCommand calls inside written or decoded, and compare the
// resulting bytes or lines. This helper supplies a fixed local time, 03:04:05 on 2 January 2024,
// so that submission IDs and dates can be compared exactly. The time passed to setSubmissionIDAt
// also feeds the DATE line, so it has to be set before zrkComment(0) wherever that line is
// compared in full.
std::tm at20240102(long gmtoff)
{
    std::tm local{};
    local.tm_year = 124;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 5;
    local.tm_gmtoff = gmtoff;
    return local;
}

TEST_F(JobLanguageTest, SubmissionIDHasItsFixedFieldsAndAPlusZone)
{
    // The offset's sign is dropped: -18000 seconds is five hours and gives +0500, just as a
    // positive offset would. 19800 is five and a half hours, hence +0530.
    const std::pair<long, const char*> zones[] = {
        {32400, "+0900"}, {-18000, "+0500"}, {-1800, "+0030"}, {19800, "+0530"}, {0, "+0000"},
    };
    for (const auto& [gmtoff, zone] : zones) {
        SCOPED_TRACE(zone);
        written({}, [&](KLXPageCommand& w) {
            // The second argument is in microseconds and is cut to three digits, 123456 to 123.
            // Fields in order: a 0, host 16, user 16, document 28, job id 10, date and time 14,
            // milliseconds 3, zone 5, which makes 93 bytes.
            w.setSubmissionIDAt(at20240102(gmtoff), 123456);
            const std::string expected = "0myhost          guest           Doc name                    "
                                         "000001234520240102030405123" +
                                         std::string(zone);
            ASSERT_EQ(expected.size(), zrk::kSubmissionIDLength);
            EXPECT_EQ(std::string(w.submissionID()), expected);
        });
    }
}

TEST_F(JobLanguageTest, SubmissionIDCutsLongNamesToTheirFields)
{
    job_.hostName = std::string(25, 'h');
    job_.documentName = std::string(44, 'd');
    job_.userName = "a\"b\r\nc";
    job_.cupsJobID = -1;  // the largest job id: ten digits
    written({}, [](KLXPageCommand& w) {
        w.setSubmissionIDAt(at20240102(0), 7000);
        const std::string id = w.submissionID();
        ASSERT_EQ(id.size(), zrk::kSubmissionIDLength);
        EXPECT_EQ(id.substr(1, 16), std::string(16, 'h'));
        // Bytes that would break the quoted line are blanks in the ID.
        EXPECT_EQ(id.substr(17, 16), "a b  c          ");
        EXPECT_EQ(id.substr(33, 28), std::string(28, 'd'));
        EXPECT_EQ(id.substr(61, 10), "4294967295");
        EXPECT_EQ(id.substr(85, 3), "007");
    });
}

TEST_F(JobLanguageTest, SubmissionLineCarriesTheIDQuoted)
{
    const auto lines = decoded({}, [](KLXPageCommand& w) {
        w.setSubmissionIDAt(at20240102(32400), 123456);
        w.writeJobSubmissionID();
    });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "@ZRK JI SUBMISSION=\"0myhost          guest           Doc name                    "
                        "000001234520240102030405123+0900\"");
}

// The job-information block of a reserve job, and of confidential print.
class InformationBlockTest : public JobLanguageTest {
protected:
    // zrkComment(0) writes the information block alone, without the SUBMISSION line.
    std::vector<std::string> block(const ZRKJobSettings& s)
    {
        return decoded(s, [](KLXPageCommand& w) {
            w.setSubmissionIDAt(at20240102(0), 0);
            EXPECT_EQ(w.zrkComment(0), zrk::kDone);
        });
    }
    // The lines both kinds of job share. Tests copy the list, replace the printer at index 1 and
    // append their own lines, so the order here matters.
    const std::vector<std::string> head_ = {
        "@ZRK JI ID=\"12345\"",    "@ZRK JI PRINTER=\"zrk_queue\"", "@ZRK JI MACHINE=\"myhost\"",
        "@ZRK JI USER=\"guest\"",  "@ZRK JI DOCUMENT=\"Doc name\"", "@ZRK JI DRIVER=\"VORNA ZavadEduzero\"",
        "@ZRK JI OS=\"Mac OS X\"", "@ZRK JI PRIORITY=\"1\"",        "@ZRK JI DATE=\"2024/01/02 03:04:05\"",
    };
};

TEST_F(InformationBlockTest, ReserveJobModesGiveTheirPendingAndKeepLines)
{
    job_.printName = "zrk_queue_of_25_bytes_xxx";
    job_.reserveUserName = "owner";
    job_.reserveJobName = "stored";
    job_.reservePassword = "1234";
    struct Case {
        int16_t mode;
        std::vector<std::string> tail;
    };
    // The password is set for all four modes but expected only in mode 4. Mode 5 gets neither
    // PENDING nor KEEPJOB, yet its owner, title and preview lines are still written.
    const Case cases[] = {
        {1, {"PENDING=\"0\"", "KEEPJOB=\"1\""}},
        {3, {"PENDING=\"1\"", "KEEPJOB=\"2\""}},
        {4, {"PENDING=\"1\"", "KEEPJOB=\"0\"", "PASSWORD=\"1234\""}},
        {5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ZRKJobSettings s;
        s.isDependReserveJob = true;
        s.isPDEreserveJob = true;
        s.getPDEreserveJobMode = c.mode;
        s.isPDEMakePreviewImage = true;
        std::vector<std::string> expected = head_;
        // A long printer name keeps the letters and digits of its first 20 bytes.
        expected[1] = "@ZRK JI PRINTER=\"zrkqueueof25byte\"";
        expected.push_back("@ZRK JI AUID=\"owner\"");
        expected.push_back("@ZRK JI TITLE=\"stored\"");
        for (const std::string& line : c.tail) {
            expected.push_back("@ZRK JI " + line);
        }
        expected.push_back("@ZRK JI PREVIEW=\"1\"");
        EXPECT_EQ(block(s), expected);
    }
}

TEST_F(InformationBlockTest, ConfidentialPrintEscapesItsNamesButNotThePassword)
{
    job_.printName = "queue 12 bb.";
    ZRKJobSettings s;
    s.getDependTrustMarkSupportMode = 1;
    s.isPDEpasswordPrint = true;
    // Percent signs and quotes in the names become %25 and %22. The password's percent sign stays
    // as it is, so "p%ss" must arrive unchanged.
    s.getPDEsecurityUserName = "50%\"off\"";
    s.getPDEsecurityJobName = "plan";
    s.getPDEsecurityPassword = "p%ss";
    std::vector<std::string> expected = head_;
    // Twelve bytes pass unchanged, punctuation included.
    expected[1] = "@ZRK JI PRINTER=\"queue 12 bb.\"";
    for (const char* line :
         {"AUID=\"50%25%22off%22\"", "TITLE=\"plan\"", "PENDING=\"1\"", "KEEPJOB=\"0\"", "PASSWORD=\"p%ss\""}) {
        expected.push_back(std::string("@ZRK JI ") + line);
    }
    EXPECT_EQ(block(s), expected);
}

TEST_F(JobLanguageTest, DocumentNameIsEscapedOntoOneLine)
{
    // Quote and percent sign are escaped, while carriage return and line feed each become one
    // blank, which gives the two blanks before the d.
    job_.documentName = "a%b\"c\r\nd";
    const auto lines = decoded({}, [](KLXPageCommand& w) {
        w.checkDocName();
        w.zrkComment(0);
    });
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[4], "@ZRK JI DOCUMENT=\"a%25b%22c  d\"");
}

TEST_F(JobLanguageTest, PasswordWithALineBreakRefusesTheJobNamingTheOption)
{
    struct Case {
        bool confidential;
        const char* option;
    };
    // Confidential print takes its password from the settings, a reserve job in mode 4 from job_.
    // The error has to name the option that belongs to the source in use.
    for (const Case c : {Case{true, "KlxpagePasswordPass"}, Case{false, "KlxpageReserveJobJobPass"}}) {
        SCOPED_TRACE(c.option);
        ZRKJobSettings s;
        if (c.confidential) {
            s.getDependTrustMarkSupportMode = 1;
            s.isPDEpasswordPrint = true;
            s.getPDEsecurityPassword = "se\ncret";
        } else {
            s.isDependReserveJob = true;
            s.isPDEreserveJob = true;
            s.getPDEreserveJobMode = 4;
            job_.reservePassword = "se\ncret";
        }
        ::testing::internal::CaptureStderr();
        // Both the block and the whole job start must refuse before any output, so that no
        // half-written job is left behind.
        std::string bytes = written(s, [](KLXPageCommand& w) {
            EXPECT_EQ(w.zrkComment(0), zrk::kPasswordRefused);
            EXPECT_EQ(w.writeZRKJobStart(), zrk::kPasswordRefused);
        });
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(bytes, "");
        EXPECT_NE(errors.find(std::string("ERROR: The password of option ") + c.option), std::string::npos) << errors;
        // The error text names the option but must not show the password itself, not even the part
        // after the line break.
        EXPECT_EQ(errors.find("cret"), std::string::npos);
        // A model without job information never sends the password.
        s.isDependJOBInfoUnsupport = true;
        EXPECT_NE(written(s, [](KLXPageCommand& w) { EXPECT_EQ(w.writeZRKJobStart(), zrk::kDone); }), "");
        job_.reservePassword.clear();
    }
}

TEST_F(JobLanguageTest, DateComesFromTheClockBeforeASubmissionID)
{
    const auto lines = decoded({}, [](KLXPageCommand& w) { w.zrkComment(0); });
    ASSERT_GE(lines.size(), 9u);
    // "@ZRK JI DATE=\"yyyy/mm/dd hh:mm:ss\"" of the local time now.
    const std::string& date = lines[8];
    // The text before the date is 14 bytes, the date 19, the closing quote 1. The year fills
    // offsets 14 to 17, so the slashes are at 18 and 21 and the first colon at 27.
    ASSERT_EQ(date.size(), 14u + 19u + 1u) << date;
    EXPECT_TRUE(date.starts_with("@ZRK JI DATE=\"20"));
    EXPECT_EQ(date.substr(18, 1), "/");
    EXPECT_EQ(date.substr(21, 1), "/");
    EXPECT_EQ(date.substr(27, 1), ":");
}

TEST_F(JobLanguageTest, PagesLineCountsCopiesUnlessBothCollate)
{
    struct Case {
        bool store;
        bool collate;
        const char* expected;
    };
    // Three pages in two copies count as 6. With store and driver collation both on, the count
    // stays at 3; either one alone does not change it.
    for (const Case c :
         {Case{false, false, "6"}, Case{true, false, "6"}, Case{false, true, "6"}, Case{true, true, "3"}}) {
        ZRKJobSettings s;
        s.getPrintPages = 3;
        s.getPDEcopies = 2;
        s.isPDEstore = c.store;
        s.isDriverCollate = c.collate;
        const auto lines = decoded(s, [](KLXPageCommand& w) { w.zrkComment(1); });
        EXPECT_EQ(lines, std::vector<std::string>{std::string("@ZRK JI PAGES=\"") + c.expected + "\""});
    }
}

TEST_F(JobLanguageTest, EscapesCutAtAWholeEscape)
{
    written({}, [](KLXPageCommand& w) {
        char text[16] = "a\"b%c";
        w.checkASCIICode(text, sizeof text);
        EXPECT_STREQ(text, "a%22b%25c");
        char empty[4] = "";
        w.checkASCIICode(empty, sizeof empty);
        EXPECT_STREQ(empty, "");
        // Eight bytes with the NUL: "ab%22" fits, the next escape does not.
        char tight[8] = "ab\"\"c";
        // The c would still fit in the space left, but the text ends at the first escape that does
        // not fit, so nothing after it is kept.
        w.checkASCIICode(tight, sizeof tight);
        EXPECT_STREQ(tight, "ab%22");
        // A text of quotes as long as the escape buffer.
        std::vector<char> quotes(zrk::kEscapeBufferSize, '"');
        quotes.back() = '\0';
        w.checkASCIICode(quotes.data(), quotes.size());
        // 1023 bytes are left beside the NUL, and 1023 is 3 * 341, so the text is filled exactly
        // by 341 whole escapes.
        EXPECT_EQ(std::strlen(quotes.data()), 1023u - 1023u % 3);
    });
    job_.documentName = std::string(200, '%');
    written({}, [](KLXPageCommand& w) {
        w.checkDocName();
        // 200 percent signs would need 600 bytes; the name keeps 255, which is 85 whole escapes.
        EXPECT_EQ(std::string(w.documentName()).size(), 255u - 255u % 3);
    });
}

TEST_F(JobLanguageTest, JobKindsFollowReserveModeAndConfidentialPrint)
{
    struct Case {
        bool reserveModel;
        bool reserve;
        int16_t mode;
        bool confidential;
        bool printJob;
        int16_t type;
    };
    // The reserve mode counts only if both the model and the job ask for it; otherwise, and for
    // the unknown mode 9, the type is 1. Modes 3 and 4 are not print jobs, modes 1 and 2 are.
    // Confidential print is not a print job either, yet keeps type 1.
    const Case cases[] = {
        {false, true, 3, false, true, 1}, {true, false, 3, false, true, 1},  {true, true, 1, false, true, 3},
        {true, true, 2, false, true, 4},  {true, true, 3, false, false, 2},  {true, true, 4, false, false, 5},
        {true, true, 9, false, true, 1},  {false, false, 0, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ZRKJobSettings s;
        s.isDependReserveJob = c.reserveModel;
        s.isPDEreserveJob = c.reserve;
        s.getPDEreserveJobMode = c.mode;
        s.getDependTrustMarkSupportMode = 1;
        s.isPDEpasswordPrint = c.confidential;
        written(s, [&](KLXPageCommand& w) {
            EXPECT_EQ(w.isPrintJob(), c.printJob);
            EXPECT_EQ(w.getJobType(), c.type);
        });
    }
}

TEST_F(JobLanguageTest, DocumentInformationReachesTheMonitorsStore)
{
    ZRKJobSettings s;
    s.getVPWRunning = 1;
    s.isDependJobMonitoringMib = true;
    s.getdocument = "A document name of 30 bytes!!";
    std::string id;
    written(s, [&](KLXPageCommand& w) {
        w.setSubmissionIDAt(at20240102(0), 0);
        id = w.submissionID();
        w.writeDocInformation();
    });
    _DocInformation read{};
    ASSERT_EQ(getDocInfoCount("zrk_queue", -1), 1);
    ASSERT_EQ(readDocInformationXML("zrk_queue", -1, &read, 1), 0);
    EXPECT_EQ(read.jobMonitoring, 1);
    EXPECT_EQ(read.jobID, 12345);
    EXPECT_EQ(read.jobType, 1);
    // The name is reduced to the letters and digits of its first 20 bytes: "A document name of 3"
    // loses its four blanks.
    EXPECT_STREQ(read.documentName, "Adocumentnameof3");
    EXPECT_EQ(std::string(read.submissionID), id);

    // Neither monitored, nor reserve nor job control: nothing is written;
    // nor when the monitor does not run.
    s.isDependJobMonitoringMib = false;
    // Each of these two calls lacks one condition: first there is no reason to write, then there
    // is one but the monitor is not running. The count of 1 below covers both.
    written(s, [](KLXPageCommand& w) { w.writeDocInformation(); });
    s.isDependJobControlSupport = true;
    s.getVPWRunning = 0;
    written(s, [](KLXPageCommand& w) { w.writeDocInformation(); });
    EXPECT_EQ(getDocInfoCount("zrk_queue", -1), 1);
    s.getVPWRunning = 1;
    written(s, [](KLXPageCommand& w) { w.writeDocInformation(); });
    ASSERT_EQ(getDocInfoCount("zrk_queue", -1), 2);
    ASSERT_EQ(readDocInformationXML("zrk_queue", -1, &read, 2), 0);
    // read still held the first record's values, so the 0 and the empty ID show that the second
    // record replaced them. No submission ID was set for this writer.
    EXPECT_EQ(read.jobMonitoring, 0);
    EXPECT_STREQ(read.submissionID, "");
}

}  // namespace
