// Optsetter in the test's process: the PPD rewrite and copy-through on small
// fixtures, the defaults of an earlier PPD, the arguments, and the printer
// read against the printer simulator on the simulated clock.

#include "optsetter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "test_support/harness_files.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using optsetter::PPDKey;

// The ten keywords with their choice spellings, a cassette option
// whose first choice is the first paper source, and the low-supplies tool.
constexpr std::string_view kFixture = R"(*PPD-Adobe: "4.3"
*cupsModelNumber: 179
*APPrinterLowInkTool: "/Library/Printers/Tool.app"
*OpenUI *InstallableCassettes/Cassettes: PickOne
*OrderDependency: 50 AnySetup *InstallableCassettes
*DefaultInstallableCassettes: 1
*InstallableCassettes 1/Tray: ""
*InstallableCassettes 3/Cassette 1: ""
*InstallableCassettes 4/Cassette 2: ""
*CloseUI: *InstallableCassettes
*DefaultInstallableDuplex: 0
*DefaultInstallableFinisherMode: 0
*DefaultInstallableMultiBinMode: 0
*DefaultInstallableFaceUPAttach: False
*OpenUI *InstallableMemorySize/Memory: PickOne
*DefaultInstallableMemorySize: 64
*InstallableMemorySize 64/64 MB: ""
*InstallableMemorySize 128/128 MB: ""
*InstallableMemorySize 256/256 MB: ""
*CloseUI: *InstallableMemorySize
*DefaultInstallableHDDUnit: False
*DefaultInstallableColorMonoMode: False
*DefaultInstallableRAMDisk: False
*DefaultInstallableOptMPTray: False
*% end
)";

// The value a PPD gives a default keyword ("" when it has no such line).
std::string defaultOf(std::string_view ppd, optsetter::PPDKeyIndex k)
{
    for (const std::string_view line : optsetter::ppdLines(ppd)) {
        if (line.starts_with(PPDKey[k])) {
            return std::string(optsetter::secondToken(line));
        }
    }
    return "";
}

std::string rewrite(const _ZRKStatus& options, bool faceupOrStacker = false, std::string_view ppd = kFixture)
{
    return optsetter::rewritePpd(ppd, options, faceupOrStacker, true);
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

RunResult run(const std::vector<std::string>& arguments, const std::atomic<int32_t>& cancel)
{
    std::vector<const char*> argv{"Optsetter"};
    for (const std::string& a : arguments) {
        argv.push_back(a.c_str());
    }
    RunResult r;
    r.status = optsetter::runOptsetter(argv, cancel, r.out, r.err);
    return r;
}

RunResult run(const std::vector<std::string>& arguments)
{
    const std::atomic<int32_t> none{0};
    return run(arguments, none);
}

fs::path samplePpd(int model)
{
    return fs::path(VORNA_PPD_BUILD_DIR) / ("Printer" + std::to_string(model) + ".ppd");
}

TEST(OptsetterLines, ComeAsALineBufferReadsThem)
{
    const std::string longLine(2100, 'x');
    const std::string text = "*A: 1\r\n" + longLine + "\nlast";
    const std::vector<std::string_view> lines = optsetter::ppdLines(text);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "*A: 1\r\n");
    EXPECT_EQ(lines[1].size(), 1023u);
    EXPECT_EQ(lines[2].size(), 1023u);
    EXPECT_EQ(lines[3], std::string(54, 'x') + "\n");
    EXPECT_EQ(lines[4], "last");
    // A copy-through gives the bytes back, long lines and all.
    EXPECT_EQ(optsetter::copyThrough(text, true), text);

    EXPECT_EQ(optsetter::secondToken("*InstallableCassettes 3/Cassette 1: \"\""), "3");
    EXPECT_EQ(optsetter::secondToken("*DefaultInstallableHDDUnit: True\r\n"), "True");
    EXPECT_EQ(optsetter::secondToken("*cupsModelNumber:"), "");
    EXPECT_EQ(optsetter::printerIdOfPpd(kFixture), 179);
    EXPECT_EQ(optsetter::printerIdOfPpd("*PPD-Adobe: \"4.3\"\n"), 0);
}

TEST(OptsetterRewrite, MemoryDefaultIsTheLargestChoiceInstalledUpToTheLimit)
{
    struct Case {
        int16_t installed;
        const char* expected;
    };
    // The limit is the old default (64) plus 1024. Below the smallest choice
    // there is no choice to name, and the default stays.
    for (const Case c :
         {Case{128, "128"}, Case{200, "128"}, Case{64, "64"}, Case{2000, "1088"}, Case{300, "256"}, Case{32, "64"}}) {
        SCOPED_TRACE(c.installed);
        _ZRKStatus options{};
        options.memorySize = c.installed;
        const std::string out = rewrite(options);
        EXPECT_EQ(defaultOf(out, optsetter::kMemorySize), c.expected);
        // The choices themselves are copied as they are.
        EXPECT_NE(out.find("*InstallableMemorySize 256/256 MB: \"\"\n"), std::string::npos);
    }
}

TEST(OptsetterRewrite, CassetteDefaultIsTheLastChoiceWhoseSourcesArePresent)
{
    struct Case {
        const char* name;
        bool tray;
        int cassettes;
        const char* expected;
    };
    for (const Case c :
         {Case{"tray only", true, 0, "1"}, Case{"one cassette", true, 1, "3"}, Case{"two cassettes", true, 2, "4"},
          // A cassette without the first source stops the walk
          // at once: the PPD keeps its own default.
          Case{"cassette without the tray", false, 2, "1"}}) {
        SCOPED_TRACE(c.name);
        _ZRKStatus options{};
        options.sizeCodeOfTray = c.tray ? 14 : 0;
        options.sizeCodeOfCassette1 = c.cassettes >= 1 ? 14 : 0;
        options.sizeCodeOfCassette2 = c.cassettes >= 2 ? 14 : 0;
        EXPECT_EQ(defaultOf(rewrite(options), optsetter::kCassettes), c.expected);
    }
}

TEST(OptsetterRewrite, OtherDefaultsFollowTheOptionsInThePpdsOwnSpelling)
{
    _ZRKStatus options{};
    options.hasBothSide = 1;
    options.finisherMode = 2;
    options.multibinMode = 3;
    options.faceUpTrayAttached = 1;
    options.hasHDDUnit = 1;
    options.optionPrintMode = 2;
    options.hasRAMDisk = 1;
    options.sizeCodeOfOptMPTray = 5;
    const std::string out = rewrite(options);
    EXPECT_EQ(defaultOf(out, optsetter::kDuplex), "1");
    EXPECT_EQ(defaultOf(out, optsetter::kFinisherMode), "2");
    EXPECT_EQ(defaultOf(out, optsetter::kMultiBinMode), "3");
    EXPECT_EQ(defaultOf(out, optsetter::kFaceUPAttach), "True");
    EXPECT_EQ(defaultOf(out, optsetter::kHDDUnit), "True");
    EXPECT_EQ(defaultOf(out, optsetter::kColorMonoMode), "False");
    EXPECT_EQ(defaultOf(out, optsetter::kRAMDisk), "True");
    EXPECT_EQ(defaultOf(out, optsetter::kOptMPTray), "True");
    EXPECT_NE(out.find("\n*%APPrinterLowInkTool: \"/Library/Printers/Tool.app\"\n"), std::string::npos);

    // Models with a face-up tray or stacker keep it in the finisher keyword;
    // without a finisher the multi-bin mode is 0.
    options.finisherMode = 0;
    const std::string faceup = rewrite(options, true);
    EXPECT_EQ(defaultOf(faceup, optsetter::kFinisherMode), "4");
    EXPECT_EQ(defaultOf(faceup, optsetter::kMultiBinMode), "0");
    options.optionPrintMode = 1;
    EXPECT_EQ(defaultOf(rewrite(options), optsetter::kColorMonoMode), "True");

    // PPDs whose boolean choices are numbers get numbers, so that every
    // default stays one of the option's choices.
    const std::string text = test_support::readTextFile(samplePpd(179));
    ASSERT_FALSE(text.empty());
    const std::string numeric = rewrite(options, false, text);
    EXPECT_EQ(defaultOf(numeric, optsetter::kHDDUnit), "1");
    EXPECT_EQ(defaultOf(numeric, optsetter::kColorMonoMode), "1");
    EXPECT_EQ(defaultOf(numeric, optsetter::kFaceUPAttach), "1");
}

// The scheduler's PPD checker takes every sample model's PPD as rewritten
// for a fully equipped printer. More memory than the model can use names
// the limit, which is no choice: that default is then its only complaint.
TEST(OptsetterRewrite, SampleModelsPpdsPassTheSchedulersChecker)
{
    const test_support::TempRoot root;
    _ZRKStatus options{};
    options.sizeCodeOfTray = 14;
    for (int16_t* cassette : {&options.sizeCodeOfCassette1, &options.sizeCodeOfCassette2, &options.sizeCodeOfCassette3,
                              &options.sizeCodeOfCassette4}) {
        *cassette = 14;
    }
    options.hasBothSide = 1;
    options.finisherMode = 1;
    options.multibinMode = 2;
    options.faceUpTrayAttached = 1;
    options.memorySize = 512;
    options.hasHDDUnit = 1;
    options.hasRAMDisk = 1;
    options.sizeCodeOfOptMPTray = 1;
    const auto check = [&](const fs::path& ppd, const _ZRKStatus& installed) {
        const fs::path out = root.dir() / ppd.filename();
        test_support::writeTextFile(out, rewrite(installed, false, test_support::readTextFile(ppd)));
        return test_support::runCommand({"cupstestppd", "-I", "filters", out.string()});
    };
    size_t models = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(VORNA_PPD_BUILD_DIR)) {
        SCOPED_TRACE(entry.path().filename().string());
        const auto result = check(entry.path(), options);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        ++models;
    }
    EXPECT_GE(models, 19u);

    options.memorySize = 2000;
    const auto limit = check(samplePpd(179), options);
    EXPECT_NE(limit.exitCode, 0);
    size_t failures = 0;
    for (const std::string_view line : optsetter::ppdLines(limit.out)) {
        if (line.find("**FAIL**") != std::string_view::npos) {
            ++failures;
            EXPECT_NE(line.find("InstallableMemorySize"), std::string_view::npos) << line;
        }
    }
    EXPECT_GE(failures, 1u) << limit.out;
}

TEST(OptsetterQueueMode, EarlierDefaultsComeBackInTheNewPpd)
{
    constexpr std::string_view kOld = "*DefaultInstallableCassettes: 4\n"
                                      "*DefaultInstallableDuplex: 1\n"
                                      "*DefaultInstallableMultiBinMode: 0\n"
                                      "*DefaultInstallableMemorySize: 256\n"
                                      "*DefaultInstallableHDDUnit: True\n"
                                      "*DefaultInstallableColorMonoMode: True\n"
                                      "*DefaultInstallableRAMDisk: False\n"
                                      "*DefaultInstallableOptMPTray: True/Installed\n";
    _ZRKStatus options{};
    optsetter::readOldDefaults(kOld, false, options);
    EXPECT_EQ(options.sizeCodeOfTray, 0);
    EXPECT_EQ(options.sizeCodeOfCassette1, 14);
    EXPECT_EQ(options.sizeCodeOfCassette2, 14);
    EXPECT_EQ(options.sizeCodeOfCassette3, 0);
    EXPECT_EQ(options.optionPrintMode, 0);
    const std::string out = rewrite(options);
    EXPECT_EQ(defaultOf(out, optsetter::kHDDUnit), "True");
    EXPECT_EQ(defaultOf(out, optsetter::kColorMonoMode), "True");
    EXPECT_EQ(defaultOf(out, optsetter::kDuplex), "1");
    EXPECT_EQ(defaultOf(out, optsetter::kMemorySize), "256");
    EXPECT_EQ(defaultOf(out, optsetter::kRAMDisk), "False");
    EXPECT_EQ(defaultOf(out, optsetter::kOptMPTray), "True");
    // The open case, kept: cassettes without the first source leave the
    // new PPD's own default.
    EXPECT_EQ(defaultOf(out, optsetter::kCassettes), "1");

    // Numeric spellings read as the PPDs of this system write them; the
    // finisher keyword of a face-up model is the face-up tray.
    _ZRKStatus numeric{};
    optsetter::readOldDefaults("*DefaultInstallableHDDUnit: 1\n*DefaultInstallableColorMonoMode: 0\n"
                               "*DefaultInstallableFinisherMode: 4\n*DefaultInstallableCassettes: 2\n",
                               true, numeric);
    EXPECT_EQ(numeric.hasHDDUnit, 1);
    EXPECT_EQ(numeric.optionPrintMode, 2);
    EXPECT_EQ(numeric.faceUpTrayAttached, 1);
    EXPECT_EQ(numeric.sizeCodeOfTray, 14);
}

class OptsetterRun : public ::testing::Test {
protected:
    OptsetterRun() { root_.writeFile("/work/in.ppd", kFixture); }

    std::string fixturePath() const { return root_.path("/work/in.ppd").string(); }

    test_support::TempRoot root_;
};

TEST_F(OptsetterRun, ArgumentsAndPpdsThatCannotBeReadEndWithOne)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, std::vector<std::string>{"x"}}) {
        const RunResult r = run(arguments);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Usage: Optsetter"), std::string::npos);
    }
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"socket://127.0.0.1:9", root_.path("/missing.ppd").string()},
          std::vector<std::string>{root_.path("/work").string(), "office", "extra"}}) {
        const RunResult r = run(arguments);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("cannot read the PPD"), std::string::npos) << r.err;
    }
}

TEST_F(OptsetterRun, LowSuppliesToolIsCommentedFromTen6On)
{
    // Without a model number the PPD goes through unchanged but for that line.
    std::string noModel(kFixture);
    noModel.replace(noModel.find("*cupsModelNumber: 179\n"), 22, "");
    root_.writeFile("/work/plain.ppd", noModel);
    const std::string path = root_.path("/work/plain.ppd").string();
    struct Case {
        const char* version;
        bool commented;
    };
    for (const Case c : {Case{"10.5.8", false}, Case{"10.6", true}, Case{"10.15.7", true}, Case{nullptr, true}}) {
        SCOPED_TRACE(c.version == nullptr ? "unreadable" : c.version);
        if (c.version != nullptr) {
            root_.setOSVersion(c.version);
        } else {
            fs::remove(root_.path("/System/Library/CoreServices/SystemVersion.plist"));
        }
        const RunResult r = run({"socket://127.0.0.1:9", path});
        EXPECT_EQ(r.status, 0);
        std::string expected = noModel;
        if (c.commented) {
            expected.replace(expected.find("*APPrinterLowInkTool"), 1, "*%");
        }
        EXPECT_EQ(r.out, expected);
    }
}

TEST_F(OptsetterRun, GzipPpdIsReadAsItsText)
{
    const auto gzip = test_support::runCommand({"gzip", "-k", fixturePath()});
    ASSERT_EQ(gzip.exitCode, 0) << gzip.err;
    const RunResult plain = run({"no address here", fixturePath()});
    const RunResult packed = run({"no address here", fixturePath() + ".gz"});
    EXPECT_EQ(packed.status, 0);
    EXPECT_EQ(packed.out, plain.out);
    EXPECT_NE(packed.out.find("*DefaultInstallableMemorySize: 64\n"), std::string::npos);
}

// The staged books: the general one and sample 179's.
TEST_F(OptsetterRun, HelpBookIsTheModelsOwnElseTheCommonOne)
{
    constexpr const char* kGeneral = "/Library/Printers/VORNA/ZavadEduzero/Common/Help2/ZavadEduzero.4.0.help";
    EXPECT_EQ(optsetter::registerModelHelp("ZE C7900"),
              root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageHelp/ZE C7900/ZE C7900.4.0.help").string());
    EXPECT_EQ(optsetter::registerModelHelp("Model 9"), root_.path(kGeneral).string());
    // A name that would leave the folder gets the common book.
    EXPECT_EQ(optsetter::registerModelHelp("../ZE C7900"), root_.path(kGeneral).string());
    // A folder that is no help book is not registered.
    fs::remove_all(root_.path(kGeneral));
    root_.writeFile(std::string(kGeneral) + "/index.html", "x");
    EXPECT_EQ(optsetter::registerModelHelp("Model 9"), std::nullopt);
    EXPECT_EQ(optsetter::LaunchHelpViewer::RegisterHelpFile(""), -108);
}

// The printer read on the simulated clock, which the libraries share.
class OptsetterPrinter : public OptsetterRun {
protected:
    // The simulator answers from a thread of its own: device waits give it
    // a moment of real time.
    OptsetterPrinter() { clock_.setRealGraceMillis(2000); }

    platform::core::SimulatedClock clock_{1'000'000};
    platform::core::ScopedClock clockGuard_{clock_};
};

// A printer of each road reporting its installed options. The older
// host-based generations report memory in one byte and neither duplex unit
// nor hard disk.
TEST_F(OptsetterPrinter, EachRoadGivesTheDefaultsThePrinterReports)
{
    struct Sample {
        const char* name;
        int model;
        test_support::PrinterKind kind;
        int ioType;
        int16_t memory;
        const char* memoryDefault;
        bool duplexAndDisk;
    };
    using test_support::PrinterKind;
    for (const Sample s : {Sample{"page road over USB", 179, PrinterKind::PageLanguage, 1, 600, "512", true},
                           Sample{"page road on the network", 178, PrinterKind::PageLanguage, 4, 256, "256", true},
                           Sample{"generation 00", 160, PrinterKind::HostBased00, 1, 100, "32", false},
                           Sample{"generation 01", 170, PrinterKind::HostBased01, 1, 100, "8", false},
                           Sample{"generation 02", 167, PrinterKind::HostBased02, 1, 256, "256", true}}) {
        SCOPED_TRACE(s.name);
        test_support::PrinterSim printer;
        test_support::PrinterState state;
        state.kind = s.kind;
        state.status.printerID = static_cast<int16_t>(s.model);
        state.status.statusCode = 1000;
        state.status.memorySize = s.memory;
        state.status.hasBothSide = 1;
        state.status.sizeCodeOfTray = 14;
        state.status.sizeCodeOfCassette1 = 14;
        state.status.hasHDDUnit = 1;
        printer.setPrinter(state);
        printer.change([&](test_support::PrinterModel& model) { model.announceStatus = s.ioType == 4; });
        const std::string uri = printer.deviceUri() + (s.ioType == 1 ? "?iotype=1" : "");
        const RunResult r = run({uri, samplePpd(s.model).string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(defaultOf(r.out, optsetter::kMemorySize), s.memoryDefault);
        // The sample models' cassette choices begin with cassette 1.
        EXPECT_EQ(defaultOf(r.out, optsetter::kCassettes), "3");
        EXPECT_EQ(defaultOf(r.out, optsetter::kDuplex), s.duplexAndDisk ? "1" : "0");
        EXPECT_EQ(defaultOf(r.out, optsetter::kHDDUnit), s.duplexAndDisk ? "1" : "0");
        EXPECT_EQ(defaultOf(r.out, optsetter::kOptMPTray), "0");
    }
}

TEST_F(OptsetterPrinter, PrinterThatNeverOpensGivesTheCopyThroughAfterFifteenSeconds)
{
    std::string uri;
    {
        const test_support::PrinterSim gone;
        uri = gone.deviceUri();
    }
    const std::string original = test_support::readTextFile(samplePpd(179));
    const uint64_t before = clock_.nowMillis();
    const RunResult r = run({uri, samplePpd(179).string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, original);
    EXPECT_GE(clock_.nowMillis() - before, 15'000u);
    // No address at all: the same copy, at once.
    const RunResult none = run({"no address here", samplePpd(179).string()});
    EXPECT_EQ(none.out, original);
}

// Raises the cancel flag at the first pause between open tries, as SIGTERM
// would while the tool waits for the printer.
class CancellingClock final : public platform::core::Clock {
public:
    explicit CancellingClock(std::atomic<int32_t>& flag) : flag_(flag) {}
    uint64_t nowMillis() override { return inner_.nowMillis(); }
    void sleepMillis(uint64_t ms) override
    {
        if (ms >= 1000) {
            flag_.store(1);
        }
        inner_.sleepMillis(ms);
    }
    bool waitDescriptor(int fd, short events, uint64_t ms) override { return inner_.waitDescriptor(fd, events, ms); }

private:
    platform::core::SimulatedClock inner_{1'000'000};
    std::atomic<int32_t>& flag_;
};

TEST_F(OptsetterRun, CancelDuringTheOpenTriesGivesTheRewriteAtOnce)
{
    std::atomic<int32_t> cancel{0};
    CancellingClock clock(cancel);
    const platform::core::ScopedClock guard(clock);
    std::string uri;
    {
        const test_support::PrinterSim gone;
        uri = gone.deviceUri();
    }
    const uint64_t before = clock.nowMillis();
    const RunResult r = run({uri, samplePpd(179).string()}, cancel);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(cancel.load(), 1);
    EXPECT_LT(clock.nowMillis() - before, 5'000u);
    // Nothing was read: the rewrite names what an empty record gives.
    EXPECT_NE(r.out, test_support::readTextFile(samplePpd(179)));
    EXPECT_EQ(defaultOf(r.out, optsetter::kDuplex), "0");
}

}  // namespace
