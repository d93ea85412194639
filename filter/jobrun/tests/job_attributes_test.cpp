// What a job asks for reaches the printer: the built filter run as the
// scheduler runs it (the queue's PPD in $PPD, the job's options as the
// scheduler passes them, its print data on standard output), its stream
// decoded. The job's user and host, the queue PPD's defaults under the
// job's options, and the standard job attributes on the model's options.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "pdf_files.h"
#include "test_support/harness_files.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/nibble_text.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr int kModel = 179;

class JobAttributes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = new test_support::TempRoot;
        pdf_ = new fs::path(root_->dir() / "four.pdf");
        pdf_files::samePages(4, "0 g 72 72 200 100 re f", "0 0 595 842").write(*pdf_);
        wide_ = new fs::path(root_->dir() / "wide.pdf");
        pdf_files::samePages(2, "0 g 72 72 200 100 re f", "0 0 842 595").write(*wide_);
    }
    static void TearDownTestSuite()
    {
        delete pdf_;
        pdf_ = nullptr;
        delete wide_;
        wide_ = nullptr;
        delete root_;
        root_ = nullptr;
    }

    // The queue's PPD: the sample model's, with the defaults an
    // administrator set ("*DefaultKeyword: choice" lines replaced).
    static fs::path queuePpd(const std::vector<std::pair<std::string, std::string>>& defaults)
    {
        std::string ppd =
            test_support::readTextFile(fs::path(VORNA_PPD_DIR) / ("Printer" + std::to_string(kModel) + ".ppd"));
        for (const auto& [keyword, choice] : defaults) {
            const std::regex line("\\*Default" + keyword + ": [^\n]*");
            EXPECT_TRUE(std::regex_search(ppd, line)) << keyword;
            ppd = std::regex_replace(ppd, line, "*Default" + keyword + ": " + choice);
        }
        const fs::path path = root_->dir() / "queue.ppd";
        EXPECT_TRUE(test_support::writeTextFile(path, ppd));
        return path;
    }

    struct Printed {
        int exitCode = 0;
        std::string err;
        std::vector<std::string> lines;  // the decoded stream
    };

    // The job run for the user with the options; the queue's defaults in its
    // PPD.
    static Printed print(const std::string& user, const std::string& options,
                         const std::vector<std::pair<std::string, std::string>>& defaults = {},
                         const std::string& copies = "1", const fs::path& pdf = *pdf_)
    {
        const fs::path ppd = queuePpd(defaults);
        const test_support::CommandResult r = test_support::runCommand(
            {"bash", "-c",
             "PPD=\"$5\" DEVICE_URI=tcpipvorna://127.0.0.1/ ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0 "
             "exec -a queue \"$0\" 7 \"$1\" title \"$2\" \"$3\" \"$4\"",
             VORNA_FILTER, user, copies, options, pdf.string(), ppd.string()});
        const test_support::KLXPageDecoded decoded = test_support::decodeKLXPage(r.out);
        EXPECT_TRUE(decoded.ok) << decoded.error;
        return {r.exitCode, r.err, decoded.lines};
    }

    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& l : lines) {
            text += l + "\n";
        }
        return text;
    }

    static inline test_support::TempRoot* root_ = nullptr;
    static inline fs::path* pdf_ = nullptr;
    static inline fs::path* wide_ = nullptr;
};

TEST_F(JobAttributes, TheJobNamesItsUserAndTheHostItCameFrom)
{
    struct Case {
        const char* user;
        std::string options;
        const char* machine;  // empty: this computer's name
        const char* reported;
    };
    const Case cases[] = {
        {"alice", "job-originating-host-name=ws7.example.org", "ws7.example.org", "alice"},
        // A job sent on this computer names this computer.
        {"bob", "job-originating-host-name=localhost", "", "bob"},
        // The dialog's own keys win.
        {"alice",
         "job-originating-host-name=ws7.example.org KlxpageUserName=" + test_support::nibbleText("carol") +
             " KlxpageMachineName=" + test_support::nibbleText("pc9"),
         "pc9", "carol"},
    };
    const std::string here = test_support::runCommand({"uname", "-n"}).out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const Printed p = print(c.user, c.options);
        ASSERT_EQ(p.exitCode, 0) << p.err;
        const std::string stream = joined(p.lines);
        const std::string machine = *c.machine != '\0' ? c.machine : here.substr(0, here.find('\n'));
        EXPECT_NE(stream.find("@ZRK JI USER=\"" + std::string(c.reported) + "\"\n"), std::string::npos) << stream;
        EXPECT_NE(stream.find("@ZRK JI MACHINE=\"" + machine + "\"\n"), std::string::npos) << stream;
        EXPECT_EQ(stream.find("USER=\"lp\""), std::string::npos) << stream;
    }
}

// The scheduler passes the standard attributes as it got them (a PWG size
// name beside the PPD size it matched); the model's own option given with
// the job wins over them, and they win over the queue's defaults.
TEST_F(JobAttributes, StandardAttributesAndTheQueueDefaultsReachTheStreamUnderTheJobsOwnOptions)
{
    using Defaults = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        const char* options;
        Defaults defaults;
        std::vector<const char*> present;
        std::vector<const char*> absent;
        const char* copies = "1";
        bool wide = false;
    };
    const Case cases[] = {
        {"both sides", "sides=two-sided-long-edge", {}, {"sdE 1"}, {"sdE 0"}},
        {"the model's option wins", "sides=two-sided-long-edge KlxpageDuplex=0", {}, {"sdE 0"}, {"sdE 1"}},
        {"the queue's default", "", {{"KlxpageDuplex", "1"}}, {"sdE 1"}, {"sdE 0"}},
        {"one side over the queue's default", "sides=one-sided", {{"KlxpageDuplex", "1"}}, {"sdE 0"}, {"sdE 1"}},
        {"media", "media=A3 PageSize=A3", {}, {"PS=A3 "}, {"PS=A4 "}},
        {"a PWG size name", "media=iso_a3_297x420mm PageSize=A3", {}, {"PS=A3 "}, {"PS=A4 "}},
        {"PageSize alone", "PageSize=A3", {}, {"PS=A3 "}, {"PS=A4 "}},
        {"the queue's size", "", {{"PageSize", "A3"}}, {"PS=A3 "}, {"PS=A4 "}},
        {"monochrome", "print-color-mode=monochrome", {}, {"@ZRK EN LA=KLX/PAGE", "mmE 1"}, {"KLX/PAGE-COLOR"}},
        {"colour asked by the model's option",
         "print-color-mode=monochrome KlxpageColorMode=1",
         {},
         {"@ZRK EN LA=KLX/PAGE-COLOR"},
         {"@ZRK EN LA=KLX/PAGE\n"}},
        {"the queue's mono default",
         "print-color-mode=color",
         {{"KlxpageColorMode", "0"}},
         {"@ZRK EN LA=KLX/PAGE\n"},
         {"KLX/PAGE-COLOR"}},
        {"draft", "print-quality=3", {}, {"drE 0;300;300", "RS=QK"}, {"drE 0;600;600"}},
        {"high", "print-quality=5", {}, {"drE 0;1200;1200"}, {"drE 0;600;600"}},
        {"the queue's resolution", "", {{"KlxpageResolution", "1"}}, {"drE 0;300;300"}, {"drE 0;600;600"}},
        {"face up", "output-bin=face-up", {}, {"ouE 2", "OU=FU"}, {"ouE 1"}},
        {"pages 2 and 3", "page-ranges=2-3", {}, {"@ZRK JI PAGES=\"2\""}, {"@ZRK JI PAGES=\"4\""}},
        {"two up", "number-up=2", {}, {"OR=LA", "@ZRK JI PAGES=\"2\""}, {"OR=PO"}},
        {"collated copies", "collate=true", {}, {"coO 1\nquO 2"}, {"coO 2"}, "2"},
        {"uncollated copies", "collate=false", {}, {"coO 2\nquO 1"}, {"quO 2"}, "2"},
        {"landscape, not turned", "orientation-requested=5", {}, {"poE 1"}, {"poE 3"}, "1", true},
        {"landscape, turned", "orientation-requested=4", {}, {"poE 3"}, {"poE 1"}, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Printed p = print("alice", c.options, c.defaults, c.copies, c.wide ? *wide_ : *pdf_);
        ASSERT_EQ(p.exitCode, 0) << p.err;
        const std::string stream = joined(p.lines);
        for (const char* text : c.present) {
            EXPECT_NE(stream.find(text), std::string::npos) << text << "\n" << stream.substr(0, 3000);
        }
        for (const char* text : c.absent) {
            EXPECT_EQ(stream.find(text), std::string::npos) << text << "\n" << stream.substr(0, 3000);
        }
    }
}

// A held job that the user releases at the printer with her password: the
// printer gets the name, title and password she chose. A password the job
// language cannot carry ends the job before anything is sent.
TEST_F(JobAttributes, AReserveJobsPasswordReachesThePrinterAndAnUnsendableOneEndsTheJob)
{
    const std::string reserve = "KlxpageReserveJobSwitch=1 KlxpageReserveJobMode=4 KlxpageReserveJobUserName=alice "
                                "KlxpageReserveJobJobName=plans KlxpageReserveJobJobPass=";
    const Printed held = print("alice", reserve + "4321");
    ASSERT_EQ(held.exitCode, 0) << held.err;
    const std::string stream = joined(held.lines);
    EXPECT_NE(stream.find("@ZRK JI AUID=\"alice\"\n@ZRK JI TITLE=\"plans\"\n@ZRK JI PENDING=\"1\"\n"
                          "@ZRK JI KEEPJOB=\"0\"\n@ZRK JI PASSWORD=\"4321\"\n"),
              std::string::npos)
        << stream.substr(0, 2000);
    EXPECT_EQ(held.err.find("4321"), std::string::npos) << "the password in a log line";

    for (const char* password : {"43\"21", "43\00121"}) {
        SCOPED_TRACE(password);
        const Printed refused = print("alice", reserve + "'" + password + "'");
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_NE(refused.err.find("ERROR: The password of option KlxpageReserveJobJobPass"), std::string::npos)
            << refused.err;
        EXPECT_EQ(joined(refused.lines).find("PASSWORD="), std::string::npos);
    }
}

// Header printing asked alone takes the queue's header items: the job
// prints them instead of being refused for want of items.
TEST_F(JobAttributes, AHeaderAskedAloneTakesTheQueuesHeaderItems)
{
    const auto images = [](const std::vector<std::string>& lines) {
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.starts_with("scrI") || l.starts_with("srI"); });
    };
    const Printed plain = print("alice", "");
    const Printed header = print("alice", "KlxpagePrintHeader=1");
    ASSERT_EQ(header.exitCode, 0) << header.err;
    EXPECT_EQ(header.err.find("ERROR:"), std::string::npos) << header.err;
    EXPECT_GT(images(header.lines), images(plain.lines));
}

}  // namespace
