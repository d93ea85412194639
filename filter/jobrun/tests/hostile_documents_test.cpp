// Hostile documents through the built filter on the sample models' four
// roads (179 in print mode 3, 167 in modes 2 and 4, 186 in mode 2): each
// job prints or ends with one "ERROR:" line, within ten times the memory
// and processor time measured for it, both read from the child's resource
// use (never the wall clock). A SIGTERM inside the slowest document ends
// the job promptly and leaves no temporary file; a cancel that comes while
// the job's input is still being copied ends it with nothing sent.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/klxpage_decoder.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"
#include "test_support/wait_until.h"

namespace fs = std::filesystem;

namespace {

struct Road {
    int model;
    int mode;
};

constexpr Road kRoads[] = {{179, 3}, {167, 2}, {167, 4}, {186, 2}};

struct Case {
    const char* document;
    int scale;  // the generator's divisor of the document's counts
    bool prints;
    // Ten times the most any road took in the unsanitized debug build.
    long maxMegabytes;
    double maxCpuSeconds;
};

constexpr Case kCases[] = {
    {"strokes-333k", 1, true, 2200, 60},  {"tj-5m", 1, true, 1600, 40},
    {"path-million", 1, true, 1800, 20},  {"bomb-image", 1, true, 1500, 10},
    {"bomb-nested", 1, false, 1500, 5},   {"patterns-2000", 1, false, 1500, 70},
    {"pages-10000", 1000, true, 1600, 100},
};

// The sanitizers' shadow memory and quarantine come on top of what a job
// holds, and their checks slow it down.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kSanitizerMegabytes = 768;
#else
constexpr long kSanitizerMegabytes = 0;
#endif

struct JobRun {
    int exitCode = -1;
    bool signalled = false;
    long megabytes = 0;
    double cpuSeconds = 0;
    double cpuAfterSignal = 0;
    std::string err;
    uintmax_t printed = 0;
    // What of a page the printer data hold: the page language's form
    // feeds, and the host-based roads' records (their job-language lines
    // aside).
    size_t pageOutput = 0;
};

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// The processor time a running process has taken, from /proc.
double cpuOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; fields >> field && i <= 15; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Whether the process has its own handler of the signal yet.
bool catches(pid_t pid, int signal)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) != 0;
        }
    }
    return false;
}

class HostileDocuments : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        docs_ = new fs::path(root_->dir() / "hostile");
        fs::create_directories(*docs_);
        for (const char* extra : {"bomb-spaces"}) {
            make(extra, 1);
        }
        for (const Case& c : kCases) {
            make(c.document, c.scale);
        }
    }
    static void TearDownTestSuite()
    {
        delete docs_;
        docs_ = nullptr;
        root_.reset();
    }
    static void make(const char* document, int scale)
    {
        const auto made = test_support::runCommand({"python3", VORNA_HOSTILE_DOCUMENTS, document,
                                                    (*docs_ / (std::string(document) + ".pdf")).string(),
                                                    std::to_string(scale)});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }

    void SetUp() override
    {
        work_ = root_->dir() / ("job-" + std::to_string(jobs_++));
        fs::create_directories(work_ / "tmp");
    }

    // Starts the filter as the scheduler would, on a document or, without
    // one, on standard input (in).
    pid_t start(const Road& road, const std::string& document, int in = -1)
    {
        const std::string ppd = std::string(VORNA_PPD_DIR) + "/Printer" + std::to_string(road.model) + ".ppd";
        // Under the scheduler (DEVICE_URI set) the printer data go to
        // standard output, as the backend takes them.
        const std::string uri = "file://" + (work_ / "device.bin").string();
        const std::string options =
            "KlxpagePrintingMode=" + std::to_string(road.mode) + " KlxpageResolution=2";
        const std::string errPath = (work_ / "err").string();
        const std::string outPath = (work_ / "stdout").string();
        const std::string tmp = (work_ / "tmp").string();
        // Everything the child needs is made before the fork: after it the
        // child only opens, duplicates and executes.
        // A sanitized filter's exit code speaks of the job, not of the
        // memory the program leaves to the system at its end.
        std::vector<std::string> env = {"PPD=" + ppd, "DEVICE_URI=" + uri, "PRINTER=hostile", "TMPDIR=" + tmp,
                                        "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0"};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "PPD" && name != "DEVICE_URI" && name != "PRINTER" && name != "TMPDIR" &&
                name != "ASAN_OPTIONS") {
                env.push_back(entry);
            }
        }
        std::vector<std::string> args = {"hostile", "1", "tester", "job", "1", options};
        if (!document.empty()) {
            args.push_back(document);
        }
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, 2);
            ::dup2(out, 1);
            if (in >= 0) {
                ::dup2(in, 0);
            }
            ::execve(VORNA_FILTER, argv.data(), envp.data());
            ::_exit(127);
        }
        return pid;
    }

    // Waits for the filter's end within the wait budget of a child (killed
    // past it), with its resource use.
    JobRun finish(pid_t pid, double cpuAtSignal = 0)
    {
        JobRun r;
        int status = 0;
        rusage use{};
        const bool ended = test_support::waitUntil(test_support::WaitKind::Job, "the filter's end", [&] {
            return ::wait4(pid, &status, WNOHANG, &use) == pid;
        });
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &use);
            ADD_FAILURE() << "the filter did not end";
        }
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.signalled = WIFSIGNALED(status);
        r.megabytes = use.ru_maxrss / 1024;
        r.cpuSeconds = seconds(use.ru_utime) + seconds(use.ru_stime);
        r.cpuAfterSignal = r.cpuSeconds - cpuAtSignal;
        std::ifstream err(work_ / "err");
        r.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
        std::error_code ec;
        r.printed = fs::file_size(work_ / "stdout", ec);
        if (ec) {
            r.printed = 0;
        }
        std::ifstream out(work_ / "stdout", std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
        for (size_t at = data.find("vrn{I"); at != std::string::npos; at = data.find("vrn{I", at + 1)) {
            ++r.pageOutput;
        }
        for (const std::string& line : test_support::decodeKLXPage(data).lines) {
            r.pageOutput += line == "FF" ? 1 : 0;
        }
        return r;
    }

    static size_t count(const std::string& text, const std::string& prefix)
    {
        size_t n = 0;
        for (size_t at = 0; (at = text.find(prefix, at)) != std::string::npos; ++at) {
            n += at == 0 || text[at - 1] == '\n' ? 1 : 0;
        }
        return n;
    }

    bool tmpEmpty() const { return fs::is_empty(work_ / "tmp"); }

    static inline std::unique_ptr<test_support::TempRoot> root_;
    static inline fs::path* docs_ = nullptr;
    static inline int jobs_ = 0;
    fs::path work_;
};

TEST_F(HostileDocuments, EveryRoadPrintsOrEndsWithOneErrorWithinItsBounds)
{
    for (const Road& road : kRoads) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::to_string(road.model) + " mode " + std::to_string(road.mode) + ": " + c.document);
            SetUp();
            const JobRun r = finish(start(road, (*docs_ / (std::string(c.document) + ".pdf")).string()));
            std::fprintf(stderr, "%d mode %d %-15s %6ld MB %7.2f s cpu, exit %d\n", road.model, road.mode, c.document,
                         r.megabytes, r.cpuSeconds, r.exitCode);
            EXPECT_FALSE(r.signalled);
            EXPECT_LE(r.megabytes, c.maxMegabytes + kSanitizerMegabytes);
            EXPECT_LE(r.cpuSeconds, c.maxCpuSeconds * test_support::buildWaitFactor());
            if (c.prints) {
                EXPECT_EQ(r.exitCode, 0) << r.err;
                EXPECT_EQ(count(r.err, "ERROR:"), 0u) << r.err;
                EXPECT_GT(r.printed, 0u);
            } else {
                EXPECT_EQ(r.exitCode, 1) << r.err;
                EXPECT_EQ(count(r.err, "ERROR:"), 1u) << r.err;
                EXPECT_NE(r.err.find("ERROR: Page 1 cannot be printed: "), std::string::npos) << r.err;
                // The failed page is neither counted nor ended for the printer.
                EXPECT_EQ(count(r.err, "PAGE:"), 0u) << r.err;
                EXPECT_EQ(r.pageOutput, 0u);
            }
            EXPECT_TRUE(tmpEmpty());
        }
    }
}

// SIGTERM while a content stream of a gigabyte inflates and is read: the
// job stops within a little processor time and leaves nothing behind.
TEST_F(HostileDocuments, SigtermInsideABombEndsTheJobPromptly)
{
    for (const Road& road : kRoads) {
        SCOPED_TRACE(std::to_string(road.model) + " mode " + std::to_string(road.mode));
        SetUp();
        const pid_t pid = start(road, (*docs_ / "bomb-spaces.pdf").string());
        // Its cancel handler in place: on a loaded machine the loader's and
        // the sanitizer's work before main can take half a second of
        // processor time.
        ASSERT_TRUE(test_support::waitUntil(
            test_support::WaitKind::Child, "the filter inside the document",
            [&] { return catches(pid, SIGTERM) && cpuOf(pid) >= 0.5; },
            [&] {
                std::ifstream err(work_ / "err");
                return std::to_string(cpuOf(pid)) + " s of processor time, " +
                       std::string(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
            }));
        const double atSignal = cpuOf(pid);
        ::kill(pid, SIGTERM);
        const JobRun r = finish(pid, atSignal);
        std::fprintf(stderr, "%d mode %d: %.3f s cpu after SIGTERM\n", road.model, road.mode, r.cpuAfterSignal);
        EXPECT_FALSE(r.signalled);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_LE(r.cpuAfterSignal, 1.0 * test_support::buildWaitFactor());
        EXPECT_TRUE(tmpEmpty());
    }
}

// The rendering library's display list and bands are held on the job's
// budget: with a budget of 100 MB the page of strokes, which takes some
// 220 MB without one, ends the job with one "ERROR:" line naming the page.
TEST_F(HostileDocuments, TheLibrarysDisplayListIsHeldOnTheJobsBudget)
{
    constexpr const char* kConfig = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";
    const std::string shipped = root_->readFile(kConfig);
    const size_t at = shipped.find("jobMemoryBudget 1024");
    ASSERT_NE(at, std::string::npos);
    std::string lowered = shipped;
    lowered.replace(at, std::strlen("jobMemoryBudget 1024"), "jobMemoryBudget 100");
    root_->writeFile(kConfig, lowered);
    const JobRun r = finish(start(kRoads[1], (*docs_ / "strokes-333k.pdf").string()));
    root_->writeFile(kConfig, shipped);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(count(r.err, "ERROR:"), 1u) << r.err;
    EXPECT_NE(r.err.find("ERROR: Page 1 cannot be printed: the rendering library's display list and bands pass the job's "
                         "memory budget; the job is stopped\n"),
              std::string::npos)
        << r.err;
    EXPECT_LE(r.megabytes, 100 + 60 + kSanitizerMegabytes);
    EXPECT_TRUE(tmpEmpty());
}

// A cancel while the job's standard input is copied (the handlers are in
// place before it starts) ends the job at once: exit 0, its temporary copy
// gone, nothing written for the printer.
TEST_F(HostileDocuments, ACancelBeforeTheInputIsReadSendsNothing)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = start(kRoads[1], "", pipeFds[0]);
    ::close(pipeFds[0]);
    const std::string start = "%PDF-1.4\n";
    ASSERT_EQ(::write(pipeFds[1], start.data(), start.size()), static_cast<ssize_t>(start.size()));
    ASSERT_TRUE(test_support::waitUntil(test_support::WaitKind::Child, "the job's temporary copy",
                                        [&] { return !tmpEmpty(); }));
    ::kill(pid, SIGTERM);
    const JobRun r = finish(pid);
    ::close(pipeFds[1]);
    EXPECT_FALSE(r.signalled);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(tmpEmpty());
    EXPECT_EQ(r.printed, 0u);
}

}  // namespace
