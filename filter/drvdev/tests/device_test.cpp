// The rendering-library device over the recording stand-in library and an in-memory writer: construction and its
// failure, the library calls of a page's start and end at 1-up and 2-up, the page-accounting line, and the cancelled
// job's end.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "filter/drvdev/driver_page_output_dev.h"
#include "filter/glyphs/font_cache.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/vora.h"
#include "image_fixture.h"
#include "model_job.h"
#include "pdf_files.h"
#include "security_standin/recording_security.h"
#include "standin_log.h"
#include "test_support/harness_files.h"
#include "test_support/temp_root.h"
#include "text_fixture.h"
#include "vora_standin/stage_standin.h"

namespace drvdev_test {
namespace {

using filter::drvdev::DriverDeviceSetup;
using filter::drvdev::DriverPageOutputDev;

constexpr double kSheet = 1000;

// The text documents' own root is made before any test's, so that each test's root is set over it.
[[maybe_unused]] const auto& kFontEnvironment = pdffonts_test::env();

// The writer that hands its bytes over when the device ends it.
class CapturingWriter : public filter::pagelang::testing::MemoryWriter {
public:
    CapturingWriter(filter::job::GlobalVPParams* params, std::string* sink) : MemoryWriter(params), sink_(sink) {}
    ~CapturingWriter() override { *sink_ = bytes(); }
    // Host-based records go into the same stream, as a host-based writer sends them.
    int hostBaseWriteCommand(char* data, int length) override { return writeKLXPAGEData(data, length); }

private:
    std::string* sink_;
};

class DeviceTest : public testing::Test {
protected:
    void TearDown() override
    {
        device_.reset();
        filter::job::test::setFakeModels({});
    }

    // A mono p-code job whose library is the stand-in, unless stage is false; a host-based mono model takes the
    // host-based stand-in.
    void build(bool stage = true, const renderdev_test::ModelEdit& edit = nullptr, int16_t deviceID = 0,
               bool hostBased = false)
    {
        if (stage) {
            vora_standin::stageStandin(root_, hostBased ? "vora_standin" : "vora_standin_pcode",
                                       hostBased ? "TessaHB2.framework" : "TessaPC2m.framework", "2.0");
        }
        job_ = makeJob(edit);
        job_->printParams().setDeviceID(deviceID);
        user().layout.layoutPage = 1;
        DriverDeviceSetup setup;
        setup.params = job_.get();
        setup.makeRenderer = makeRenderer_;
        setup.makeWriter = [this]() -> std::unique_ptr<PageCommand> {
            auto writer = std::make_unique<CapturingWriter>(job_.get(), &ended_);
            writer_ = writer.get();
            return writer;
        };
        testing::internal::CaptureStderr();
        device_ = std::make_unique<DriverPageOutputDev>(setup);
        stderr_ = testing::internal::GetCapturedStderr();
    }
    _VP4Param& user() { return job_->userParams().record(); }

    // The stand-in device on a model that collates separately, set to print its one page as two units and started;
    // the controller drives its pages. Null when the device failed.
    std::unique_ptr<filter::job::PageController> buildTwoCollatedUnits()
    {
        build(true, [](_TabrixEnvironment&, _TabrixEnvironmentNext& next) {
            next.mShortEdgeFeedSupport = 1;
            next.mCollateSeparateMode = 1;
        });
        if (!device_->isOk()) {
            return nullptr;
        }
        user().printCommon.outputDirection = 3;
        filter::job::PageControlParam param;
        param.endUnit = 3;  // two units of the one page
        param.firstPage = 1;
        param.lastPage = 1;
        param.layoutPage = 1;
        param.effectivePages = 1;
        param.params = job_.get();
        auto controller = std::make_unique<filter::job::PageController>(param);
        device_->setPageController(controller.get());
        device_->writePreCommands();
        return controller;
    }

    // A 600 dpi A4 job on a made-up model edited so.
    static std::unique_ptr<filter::job::GlobalVPParams> makeJob(const renderdev_test::ModelEdit& edit)
    {
        const auto model = [edit](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
            env.mResolutionCount = 1;
            env.mResolutionList[0] = 2;
            env.mResolutionDefault = 2;
            env.mPaperRecord.ivDPI = 600;
            env.mPaperRecord.ihDPI = 600;
            if (edit) {
                edit(env, next);
            }
        };
        filter::job::test::setFakeModels({{.id = renderdev_test::kFakeModel, .edit = model}});
        filter::job::testing::OfflineJob offline;
        offline.options = "media=Custom.595x842 KlxpageResolution=2";
        auto services =
            filter::job::testing::offlineServices(filter::job::testing::samplePpd(renderdev_test::kFakeModel));
        services.modelTables = &filter::job::test::fakeModelCalls();
        auto job = filter::job::testing::makeOfflineJob(offline, std::move(services));
        job->printParams().setCurrentPrintMode(2);
        return job;
    }

    // The stand-in's calls since the last read.
    std::string calls()
    {
        filter::renderdev::VORA* library = device_->library();
        auto* read = reinterpret_cast<const char* (*)()>(library->getFunctionPointerForName("VoraStandinCallLog"));
        auto* clear = reinterpret_cast<void (*)()>(library->getFunctionPointerForName("VoraStandinClearLog"));
        std::string log = read != nullptr ? read() : std::string();
        if (clear != nullptr) {
            clear();
        }
        return normalised(log, device_->jobHandle());
    }
    // The job handle as "J" and pointers as "p", which change from run to run.
    static std::string normalised(const std::string& log, uint64_t job) { return normalisedStandinLog(log, job); }
    // The log lines that begin with name.
    static std::string only(const std::string& log, const std::string& name)
    {
        std::string out;
        size_t at = 0;
        while (at < log.size()) {
            const size_t end = log.find('\n', at);
            const std::string line = log.substr(at, end - at);
            if (line.rfind(name, 0) == 0) {
                out += line + "\n";
            }
            at = end == std::string::npos ? log.size() : end + 1;
        }
        return out;
    }

    test_support::TempRoot root_;
    std::unique_ptr<filter::job::GlobalVPParams> job_;
    filter::pagelang::testing::MemoryWriter* writer_ = nullptr;
    std::unique_ptr<DriverPageOutputDev> device_;
    std::string stderr_;
    std::string ended_;                           // what the writer held when the device ended it
    filter::drvdev::RendererMaker makeRenderer_;  // a test's own facade over the staged library, when it has one
    GfxState state_{72, 72, 0, 0, kSheet, kSheet, 0, 1};
};

TEST_F(DeviceTest, AMissingLibraryFailsTheConstructorWithOneErrorLineAndBuildsNothingMore)
{
    // No library at all, not even the one the staged tree carries.
    std::filesystem::remove_all(
        root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/TessaPC2m.framework"));
    build(false);
    EXPECT_FALSE(device_->isOk());
    EXPECT_NE(stderr_.find("ERROR: VORA Library Constructor error\n"), std::string::npos) << stderr_;
    EXPECT_EQ(device_->writer(), nullptr);
    EXPECT_EQ(device_->graphics(), nullptr);
    device_.reset();
}

// What every library page starts with on a mono p-code job: colour correction, the page matrix, the printable clip,
// then the state cache's fixed settings.
std::string pageStart(int width, int height)
{
    return "VORANewPage(0,J)\n"
           "VORASetColorCorrection(p,J)\n"
           "VORASetMatrix(p,J)\n"
           "VORANewPath(J)\n"
           "VORAMoveTo(0,0,J)\n"
           "VORARectPath(0,0," +
           std::to_string(width) + "," + std::to_string(height) +
           ",J)\n"
           "VORAClip(1,0,J)\n"
           "VORASetLineWidth(1,J)\n"
           "VORASetLineCap(0,J)\n"
           "VORASetLineJoin(2,J)\n"
           "VORASetMiterLimit(10,J)\n"
           "VORASetScreen(null,1,J)\n"
           "VORASetLogicalFunc(168,J)\n"
           "VORASetColor(p,0,J)\n";
}

TEST_F(DeviceTest, AOneUpPageOpensALibraryPageWithItsPrintableClipAndClosesIt)
{
    build();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    EXPECT_NE(device_->jobHandle(), 0u);
    EXPECT_TRUE(device_->glyphCache()->isEnabled());
    device_->writePreCommands();
    calls();
    device_->startPage(1, &state_);
    EXPECT_EQ(calls(), pageStart(device_->printableWidth, device_->printableHeight));

    testing::internal::CaptureStderr();
    device_->endPage(&state_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "PAGE: 1 1\n");
    EXPECT_EQ(only(calls(), "VORAClosePage"), "VORAClosePage(J)\n");

    // The job's end: the page-language end lines reach the writer, then the library job ends.
    const auto executable =
        root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/TessaPC2m.framework/TessaPC2m");
    void* standin = dlopen(executable.c_str(), RTLD_NOW);
    ASSERT_NE(standin, nullptr) << dlerror();
    auto* read = reinterpret_cast<const char* (*)()>(dlsym(standin, "VoraStandinCallLog"));
    const uint64_t job = device_->jobHandle();
    writer_->clear();
    device_.reset();
    EXPECT_NE(ended_, "");
    const std::string log = normalised(read(), job);
    EXPECT_EQ(log.substr(log.size() - std::string("VORAEnd(J)\n").size()), "VORAEnd(J)\n") << log;
    dlclose(standin);
}

TEST_F(DeviceTest, ATwoUpCellIsClippedToItsRectangleAfterThePageStart)
{
    build();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    user().layout.layoutPage = 2;
    device_->writePreCommands();
    calls();
    // The cell sits at (100, 50) in dots: 800 x 900, cut by the printable area.
    GfxState cell{72, 72, 0, 0, 800, 900, 0, 1};
    cell.setCTM(1, 0, 0, -1, 100, -50);
    device_->startPage(1, &cell);
    const std::string log = calls();
    const std::string clip = "VORANewPath(J)\nVORAMoveTo(100,50,J)\nVORARectPath(100,50,800,900,J)\nVORAClip(1,0,J)\n";
    ASSERT_GE(log.size(), clip.size()) << log;
    EXPECT_EQ(log.substr(log.size() - clip.size()), clip) << log;
}

TEST_F(DeviceTest, NUpBordersAreClippedHalfALineOutAndStrokedInTheLibrary)
{
    build();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    user().layout.printFrame = 4;  // two lines, 3 points wide
    filter::job::PMRect borders[2];
    double widths[2] = {0, 0};
    ASSERT_EQ(job_->getLayoutBorder(borders, widths), 2);
    device_->writePreCommands();
    device_->startPage(1, &state_);
    calls();
    testing::internal::CaptureStderr();
    device_->endPage(&state_);
    testing::internal::GetCapturedStderr();
    const auto i = [](double v) { return std::to_string(static_cast<int>(v)); };
    const double d = std::ceil(0.5 * widths[0]);
    const filter::job::PMRect& o = borders[0];
    std::string expected = "VORANewPath(J)\nVORARectPath(" + i(o.left - d) + "," + i(o.top - d) + "," +
                           i(o.right - o.left + 2 * d) + "," + i(o.bottom - o.top + 2 * d) + ",J)\nVORAClip(1,0,J)\n";
    for (int n = 0; n < 2; ++n) {
        const filter::job::PMRect& r = borders[n];
        expected += "VORASetLineWidth(" + i(widths[n]) + ",J)\nVORASetLineCap(0,J)\nVORASetLineJoin(2,J)\n" +
                    "VORANewPath(J)\nVORARectPath(" + i(r.left) + "," + i(r.top) + "," + i(r.right - r.left) + "," +
                    i(r.bottom - r.top) + ",J)\nVORAStroke(J)\n";
    }
    const std::string log = calls();
    const size_t at = log.find("VORANewPath(J)");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.substr(at, expected.size()), expected) << log;
}

TEST_F(DeviceTest, CollateSeparateUnitsRestartTheLibraryJobAndLeaveTheGlyphCacheOff)
{
    const auto units = buildTwoCollatedUnits();
    ASSERT_TRUE(units) << stderr_;
    filter::job::PageController& controller = *units;
    calls();
    int ended = 0;
    testing::internal::CaptureStderr();
    for (int page = controller.getPageNumber(); page > 0 && ended < 4; page = controller.getPageNumber()) {
        device_->startPage(page, &state_);
        device_->endPage(&state_);
        ended += controller.getIsEndOfUnit() ? 1 : 0;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ended, 2);
    const std::string log = calls();
    // Each unit end ends the library job and starts a new one.
    const size_t end = log.find("VORAEnd(");
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_NE(log.find("VORAInit(", end), std::string::npos) << log;
    EXPECT_NE(device_->jobHandle(), 0u);
    // Cleared at the first unit end and never switched on again.
    EXPECT_FALSE(device_->glyphCache()->isEnabled());
}

TEST_F(DeviceTest, ACancelledJobEndsTheLibraryJobWithoutWritingItsEnd)
{
    build();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    // Keep the stand-in loaded past the device, so that its log can be read afterwards.
    const auto executable =
        root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/TessaPC2m.framework/TessaPC2m");
    void* standin = dlopen(executable.c_str(), RTLD_NOW);
    ASSERT_NE(standin, nullptr) << dlerror();
    auto* read = reinterpret_cast<const char* (*)()>(dlsym(standin, "VoraStandinCallLog"));
    auto* clear = reinterpret_cast<void (*)()>(dlsym(standin, "VoraStandinClearLog"));
    device_->writePreCommands();
    device_->startPage(1, &state_);
    const uint64_t job = device_->jobHandle();
    clear();
    writer_->clear();
    job_->setCancelJob();
    device_->endPage(&state_);
    EXPECT_EQ(writer_->bytes(), "");
    device_.reset();
    EXPECT_EQ(ended_, "");
    EXPECT_EQ(normalised(read(), job), "VORAEnd(J)\n");
    dlclose(standin);
}

// A blank side is one "dpsE" with 3 that counts as a side of the unit; a booklet's first page is the one before any
// side was flagged; a manual-duplex pass sends the writer's pass commands, and a reversed second pass starts a new
// glyph cache and ends the pass state.
TEST_F(DeviceTest, BlankSidesBookletFirstPagesAndManualDuplexPasses)
{
    build();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    device_->writePreCommands();
    writer_->clear();
    const int32_t sides = device_->sidesInUnit;
    EXPECT_EQ(device_->writeDummyPageCommand(), 0);
    EXPECT_EQ(writer_->bytes(), "\x1d"
                                "3dpsE");
    EXPECT_EQ(device_->sidesInUnit, sides + 1);

    EXPECT_FALSE(device_->IsBookletFirstPage());
    user().printSetting.bookletMode = 1;
    EXPECT_TRUE(device_->IsBookletFirstPage());
    device_->bookletSideFlag = 1;
    EXPECT_FALSE(device_->IsBookletFirstPage());

    // Without manual duplex the pass writes nothing.
    writer_->clear();
    EXPECT_EQ(device_->writeMDuplexPassCommand(), 0);
    EXPECT_EQ(writer_->bytes(), "");

    job_->setManualDuplexPages(2);
    device_->manualDuplexPass = 1;
    const FontCache* before = device_->glyphCache();
    bool reversedOnce = false;
    for (const int bind : {0, 1}) {
        SCOPED_TRACE(bind);
        user().printSetting.bothSideBind = static_cast<uint8_t>(bind);
        writer_->clear();
        EXPECT_EQ(device_->writeMDuplexPassCommand(), 0);
        const std::string bytes = writer_->bytes();
        EXPECT_NE(bytes.find("poE"), std::string::npos) << bytes;
        EXPECT_NE(bytes.find("fsoO"), std::string::npos) << bytes;
        if (writer_->checkReversePrint() != 0) {
            reversedOnce = true;
            EXPECT_EQ(device_->manualDuplexPass, 0);
            EXPECT_NE(device_->glyphCache(), before);
            EXPECT_TRUE(device_->glyphCache()->isEnabled());
        }
    }
    EXPECT_TRUE(reversedOnce);
}

TEST_F(DeviceTest, HostBasedJobLinesAreLeftOutOnS00AndLengthPrefixedOnS02DeviceOne)
{
    const auto hostBased = [](bool classic, bool set02) {
        return [classic, set02](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            env.mHostbasedPrinter = 1;
            env.mClassicHostbase = classic ? 1 : 0;
            env.mKLXPAGES02Support = set02 ? 1 : 0;
        };
    };
    // S00: no job-language line at the start or the end.
    build(true, hostBased(true, false), 1, true);
    ASSERT_TRUE(device_->isOk()) << stderr_;
    writer_->clear();
    EXPECT_EQ(device_->writePreCommands(), 0);
    EXPECT_EQ(writer_->bytes(), "");
    device_.reset();
    EXPECT_EQ(ended_, "");

    // S02 on device ID 1: every line follows its 4-byte length in host order.
    for (const int16_t deviceID : {1, 2}) {
        SCOPED_TRACE(deviceID);
        build(true, hostBased(false, true), deviceID, true);
        ASSERT_TRUE(device_->isOk()) << stderr_;
        writer_->clear();
        device_->writePreCommands();
        const std::string start = writer_->bytes();
        size_t lines = 0;
        size_t at = 0;
        while (at < start.size()) {
            if (deviceID == 1) {
                ASSERT_LE(at + 4, start.size());
                int32_t length = 0;
                std::memcpy(&length, start.data() + at, 4);
                at += 4;
                ASSERT_GT(length, 0);
                ASSERT_LE(at + static_cast<size_t>(length), start.size());
                at += static_cast<size_t>(length);
            } else {
                at = start.find('\n', at);
                ASSERT_NE(at, std::string::npos) << start;
                ++at;
            }
            ++lines;
        }
        // The reset and the enter line.
        EXPECT_EQ(lines, 2u) << start;
        device_.reset();
    }
}

TEST_F(DeviceTest, PatternCellsReachTheLibraryAsMaskGrayAndRGBXScreensThatTheDeviceFrees)
{
    build();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    device_->writePreCommands();
    device_->startPage(1, &state_);
    calls();
    const auto screens = [this]() {
        const std::string log = calls();
        return only(log, "VORASetScreen") + only(log, "screen");
    };
    // A 12-pixel mask cell: two bytes a row, its last pixels kept.
    std::string mask(12 * 2, '\0');
    for (size_t y = 0; y < 2; ++y) {
        mask[y * 12] = 1;
        mask[y * 12 + 11] = 1;
    }
    device_->registrationPattern(&state_, mask.data(), 12, 2, 1);
    EXPECT_EQ(screens(), "VORASetScreen(p,1,J)\nscreen(12,2,2,1,80108010)\n");

    // A colour cell: 24-bit on a colour page, 8-bit gray on a mono one.
    std::string cell("\xff\0\0\x07\0\0\0\0\x80\x80\x80\x09\xff\xff\xff\0", 16);
    job_->setcurPageColor(1);
    device_->registrationPattern(&state_, cell.data(), 2, 2, 0);
    EXPECT_EQ(screens(), "VORASetScreen(p,0,J)\nscreen(2,2,8,24,ff0000070000000080808009ffffff00)\n");
    job_->setcurPageColor(0);
    device_->registrationPattern(&state_, cell.data(), 2, 2, 0);
    EXPECT_EQ(screens(), "VORASetScreen(p,0,J)\nscreen(2,2,2,8,4c0080ff)\n");
    device_->postRegistrationPattern(&state_, 0);
    EXPECT_EQ(calls(), "");
}

// Compares a stand-in log with its reviewed file in tests/data; VORNA_UPDATE_GOLDEN=1 writes it anew for review.
void expectReviewedLog(const char* name, const std::string& got)
{
    const auto golden = std::filesystem::path(VORNA_DRVDEV_DATA_DIR) / name;
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(test_support::writeTextFile(golden, got)) << golden;
    }
    const std::string want = test_support::readTextFile(golden);
    ASSERT_FALSE(want.empty()) << golden << ": write it with VORNA_UPDATE_GOLDEN=1 and review it";
    EXPECT_EQ(got, want);
}

// The fixture page: a coloured 16-pixel cell and a 12-pixel mask cell, each stroked.
pdf_files::PdfBuilder patternPage()
{
    pdf_files::PdfBuilder b = pdf_files::onePage("/Pattern CS /PCol SCN 4 w 100 700 m 300 700 l S\n"
                                                 "/CSP CS 0 /PMask SCN 4 w 100 600 m 300 600 l S\n");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Pattern << "
                "/PCol 5 0 R /PMask 6 0 R >> /ColorSpace << /CSP [/Pattern /DeviceGray] >> >> >>");
    b.stream(5, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 2 2] /XStep 2 /YStep 2 /Resources << >>",
             "1 0 0 rg 0 0 1 1 re f 0 0 1 rg 1 1 1 1 re f");
    b.stream(6,
             "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 1.5 1.5] /XStep 1.5 /YStep 1.5 /Resources << "
             "/XObject << /M 7 0 R >> >>",
             "q 1.5 0 0 1.5 0 0 cm /M Do Q");
    // One row of 12 pixels: the first four and the last two paint.
    b.stream(7, "/Type /XObject /Subtype /Image /Width 12 /Height 1 /ImageMask true /BitsPerComponent 1",
             std::string("\x0f\xcf", 2));
    return b;
}

TEST_F(DeviceTest, APatternPageOnAColourAndAMonoPageMatchesItsReviewedLibraryLog)
{
    const auto pdf = root_.dir() / "patterns.pdf";
    patternPage().write(pdf);
    std::string report;
    ASSERT_TRUE(pdf_files::qpdfCheck(pdf, &report)) << report;
    build();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    device_->writePreCommands();
    GString name(pdf.c_str());
    PDFReference doc(&name, nullptr, nullptr, nullptr);
    ASSERT_TRUE(doc.isOk());
    globalVPParams = job_.get();
    std::string got;
    calls();
    for (const int colour : {1, 0}) {
        // The page's colour decision follows the job's colour choice.
        user().printCommon.colorMode = static_cast<uint8_t>(colour);
        testing::internal::CaptureStderr();
        doc.ProcessingPage(device_.get(), 1, 600, 0);
        testing::internal::GetCapturedStderr();
        got += std::string("# ") + (colour != 0 ? "colour" : "mono") + " page\n" + calls();
    }
    globalVPParams = nullptr;
    expectReviewedLog("pattern_page.log", got);
}

// Images on a colour p-code model with alpha blending, over the stand-in library.
class DeviceImagesTest : public DeviceTest {
protected:
    void buildColourAlpha()
    {
        vora_standin::stageStandin(root_, "vora_standin_pcode", "TessaPC2.framework", "2.0");
        job_ = makeJob([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            env.mColorPrinter = 1;
            env.mAlphaBlendSupport = 1;
        });
        user().layout.layoutPage = 1;
        user().printCommon.colorMode = 1;
        DriverDeviceSetup setup;
        setup.params = job_.get();
        setup.makeWriter = [this]() -> std::unique_ptr<PageCommand> {
            auto writer = std::make_unique<CapturingWriter>(job_.get(), &ended_);
            writer_ = writer.get();
            return writer;
        };
        testing::internal::CaptureStderr();
        device_ = std::make_unique<DriverPageOutputDev>(setup);
        stderr_ = testing::internal::GetCapturedStderr();
    }
};

// A colour-keyed image's alpha goes to the library's image table and is cleared there after the image; a
// translucent fill sets the constant alpha and leaves the image table alone.
TEST_F(DeviceImagesTest, AColourKeyReachesTheImageTableAndAFillsOpacityNeverDoes)
{
    buildColourAlpha();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    ASSERT_EQ(device_->alphaBlend, 1);
    device_->writePreCommands();
    device_->startPage(1, &state_);
    calls();

    state_.setCTM(2, 0, 0, 1, 10, 10);
    int key[6] = {10, 20, 30, 40, 50, 60};
    image_test::BytesStream stream(std::string("\x0f\x23\x37\xff\xff\xff", 6));
    std::unique_ptr<GfxImageColorMap> map(image_test::rgbMap());
    device_->drawImage(&state_, nullptr, &stream, 2, 1, map.get(), key, 0, 0);
    const std::string image = calls();
    EXPECT_EQ(only(image, "VORASetAlphaBlendTable"),
              "VORASetAlphaBlendTable(p,0,1,J)\nVORASetAlphaBlendTable(null,0,1,J)\n")
        << image;
    EXPECT_EQ(only(image, "VORAPutImage"), "VORAPutImage(p,10,989,2,1,J)\n") << image;

    state_.setFillOpacity(0.5);
    state_.clearPath();
    state_.moveTo(0, 0);
    state_.lineTo(50, 0);
    state_.lineTo(50, 50);
    state_.closePath();
    device_->fill(&state_);
    const std::string fill = calls();
    EXPECT_EQ(only(fill, "VORASetAlphaBlendTable"), "") << fill;
    EXPECT_EQ(only(fill, "VORASetConstAlphaBlend"), "VORASetConstAlphaBlend(127,J)\n") << fill;
    testing::internal::CaptureStderr();
    device_->endPage(&state_);
    testing::internal::GetCapturedStderr();
}

// A page of images through the interpreter: upright, rotated, colour-keyed, soft-masked, a stencil mask and a
// translucent fill. The stand-in's calls are compared with a reviewed log; VORNA_UPDATE_GOLDEN=1 writes it anew.
TEST_F(DeviceImagesTest, AnImagePageMatchesItsReviewedStandinLog)
{
    buildColourAlpha();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    const auto path = root_.path("/images.pdf");
    pdf_files::PdfBuilder pdf = pdf_files::onePage("q 40 0 0 20 100 700 cm /Im1 Do Q\n"
                                                   "q 0 30 -30 0 300 600 cm /Im1 Do Q\n"
                                                   "q 40 0 0 20 100 500 cm /Im2 Do Q\n"
                                                   "q 40 0 0 20 200 500 cm /Im3 Do Q\n"
                                                   "q 1 0 0 rg 32 0 0 8 100 400 cm /M1 Do Q\n"
                                                   "0 0 1 rg /GS1 gs 50 50 100 100 re f\n");
    pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /XObject << "
                  "/Im1 5 0 R /Im2 6 0 R /Im3 7 0 R /M1 8 0 R >> /ExtGState << /GS1 << /ca 0.5 >> >> >> >>");
    const std::string rgb("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff"
                          "\x00\x00\x00\x80\x80\x80\xff\xff\x00\x00\xff\xff",
                          24);
    const std::string image = "/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceRGB "
                              "/BitsPerComponent 8";
    pdf.stream(5, image, rgb);
    pdf.stream(6, image + " /Mask [250 255 250 255 250 255]", rgb);
    pdf.stream(7, image + " /SMask 9 0 R", rgb);
    pdf.stream(8, "/Type /XObject /Subtype /Image /Width 16 /Height 2 /ImageMask true",
               std::string("\x0f\xf0\xaa\x55", 4));
    pdf.stream(9, "/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
               std::string("\xff\x80\x40\x00\x00\x40\x80\xff", 8));
    pdf.write(path);
    ASSERT_TRUE(pdf_files::qpdfCheck(path));

    globalVPParams = job_.get();
    GString name(path.c_str());
    PDFReference doc(&name, nullptr, nullptr, nullptr);
    ASSERT_TRUE(doc.isOk());
    device_->writePreCommands();
    calls();
    testing::internal::CaptureStderr();
    doc.ProcessingPages(device_.get(), 1, 1, job_->getResolution(), 0);
    testing::internal::GetCapturedStderr();
    globalVPParams = nullptr;
    const std::string log = calls();

    expectReviewedLog("images_standin.log", log);
}

// ---- Text through the library's image cache ----

// The names of the glyph calls in the stand-in's log.
std::string glyphCalls(const std::string& log)
{
    std::string out;
    size_t at = 0;
    while (at < log.size()) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        if (line.find("ImageCache(") != std::string::npos || line.rfind("VORAPutImageMask(", 0) == 0) {
            out += line.substr(0, line.find('(')) + "\n";
        }
        at = end == std::string::npos ? log.size() : end + 1;
    }
    return out;
}

TEST_F(DeviceTest, AGlyphIsStoredInTheLibraryOnceThenPlacedAndALargeOneIsAMask)
{
    build();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    device_->writePreCommands();
    device_->startPage(1, &state_);
    calls();
    const TextDoc doc("drvdev-device-text.pdf");
    const auto show = [this](GfxState* st, GString* str) { device_->drawString(st, str); };
    showText(show, *doc.state(12, 72, 700), "H");
    EXPECT_EQ(glyphCalls(calls()), "VORASetImageCache\nVORAPutImageCache\n");
    showText(show, *doc.state(12, 200, 600), "H");
    EXPECT_EQ(glyphCalls(calls()), "VORAPutImageCache\n");
    // 60 points at 600 dpi: the H is about 360 dots high.
    showText(show, *doc.state(60, 72, 400), "HH");
    EXPECT_EQ(glyphCalls(calls()), "VORAPutImageMask\nVORAPutImageMask\n");
}

TEST_F(DeviceTest, AGlyphMaskTakesTheRecordOfTheLibraryGeneration)
{
    struct Case {
        const char* label;
        const char* standin;
        bool hostBased;
        const char* call;
    };
    const Case cases[] = {
        {"p-code", "vora_standin_pcode", false, "VORAPutImageMask(p,10,20,1,J)\n"},
        {"older host-based mono", "vora_standin_dsm", true, "DSMPutImageMask(p,10,20,1,J)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        vora_standin::stageStandin(root_, c.standin, c.hostBased ? "TessaHB2.framework" : "TessaPC2m.framework",
                                   c.hostBased ? "1.0" : "2.0");
        build(false, [&c](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            env.mHostbasedPrinter = c.hostBased ? 1 : 0;
            env.mClassicHostbase = c.hostBased ? 1 : 0;
        });
        ASSERT_TRUE(device_->isOk()) << stderr_;
        calls();
        // A 9 x 3 mask in rows of 2 bytes, handed over to the library, which frees it.
        auto* mask = static_cast<uint8_t*>(std::calloc(6 + filter::drvdev::kGlyphBufferSlack, 1));
        EXPECT_EQ(device_->VoraPutImageMask(mask, 9, 3, 2, 10, 20, filter::drvdev::kGlyphMaskMode), 0);
        EXPECT_EQ(calls(), c.call);
        device_.reset();
    }
}

// The staged library, whose mask entry refuses every record without taking it.
class MaskRefusingVora : public filter::renderdev::VORA {
public:
    using VORA::VORA;
    uint16_t VORA_PutImageMask(vora::VORAImage*, int32_t, int32_t, uint16_t, uint64_t) override
    {
        return vora::kVoraBadArgument;
    }
};

TEST_F(DeviceTest, AMaskTheLibraryRefusesIsFreedByTheDevice)
{
    makeRenderer_ = [this](uint8_t colour, uint8_t hostBased, uint8_t s4,
                           const filter::renderdev::VoraInfoParam& info) {
        return std::make_unique<MaskRefusingVora>(colour, hostBased, s4, &info,
                                                  filter::renderdev::voraJobSettings(*job_));
    };
    build();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    auto* mask = static_cast<uint8_t*>(std::calloc(6 + filter::drvdev::kGlyphBufferSlack, 1));
    // ASan's leak check shows that the refused mask did not stay behind.
    EXPECT_EQ(device_->VoraPutImageMask(mask, 9, 3, 2, 10, 20, filter::drvdev::kGlyphMaskMode), vora::kVoraBadArgument);
}

TEST_F(DeviceTest, TheLibraryJobSizesItsImageCacheForTheGlyphCache)
{
    build();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    // The job's start, still in the log: the cache is sized once the job exists.
    const std::string log = calls();
    const size_t init = log.find("VORAInit(");
    const size_t sized = log.find("VORASetImageCacheInfo(1000,J)\n");
    ASSERT_NE(sized, std::string::npos) << log;
    EXPECT_LT(init, sized);
}

TEST_F(DeviceTest, AfterACollateSeparateRestartGlyphsAreMasksAndNothingIsStored)
{
    const auto units = buildTwoCollatedUnits();
    ASSERT_TRUE(units) << stderr_;
    filter::job::PageController& controller = *units;
    const TextDoc doc("drvdev-collate-text.pdf");
    const auto show = [this](GfxState* st, GString* str) { device_->drawString(st, str); };
    std::vector<std::string> pages;  // the glyph calls of each page
    testing::internal::CaptureStderr();
    for (int page = controller.getPageNumber(); page > 0 && pages.size() < 4; page = controller.getPageNumber()) {
        device_->startPage(page, &state_);
        calls();
        showText(show, *doc.state(12, 72, 700), "HH");
        pages.push_back(glyphCalls(calls()));
        device_->endPage(&state_);
    }
    testing::internal::GetCapturedStderr();
    ASSERT_GE(pages.size(), 2u) << testing::PrintToString(pages);
    EXPECT_EQ(pages[0], "VORASetImageCache\nVORAPutImageCache\nVORAPutImageCache\n");
    // Every later library job knows no glyph, and the device stores none any more.
    for (size_t i = 1; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i], "VORAPutImageMask\nVORAPutImageMask\n") << i;
    }
    EXPECT_FALSE(device_->glyphCache()->isEnabled());
}

// A page of text in the modes that reach the library differently: a repeated glyph stored once, a stroked line and
// large glyphs as masks, invisible text, and stored glyphs in another colour. VORNA_UPDATE_GOLDEN=1 writes the reviewed
// log instead.
TEST_F(DeviceTest, ATextPageMatchesItsReviewedLibraryLog)
{
    const TextDoc doc("drvdev-text-page.pdf",
                      "BT /F1 12 Tf 72 700 Td (Hello) Tj 0 -20 Td 1 Tr (Hel) Tj 0 Tr "
                      "/F1 48 Tf 0 -80 Td (HH) Tj 0 -60 Td 0.5 g /F1 12 Tf 3 Tr (Hel) Tj 0 Tr (lo) Tj ET");
    build();
    ASSERT_TRUE(device_->isOk()) << stderr_;
    device_->writePreCommands();
    calls();
    // The interpreter starts and ends the page.
    doc.display(*device_, 600);
    const std::string log = calls();
    expectReviewedLog("text_page.log", log);
}

using security_standin::patternRecord;

// The page security-mark pass over the stand-in library and a recording mark drawer.
class DeviceMarksTest : public DeviceTest {
protected:
    // A p-code job (colour when colour, with alpha blending when alpha) on a model of the trust-mark support mode;
    // mark chooses the job's marks, arrange the drawer's answers.
    void buildMarks(int16_t support, bool colour, bool alpha, const std::function<void(_VP4Param&)>& mark,
                    const std::function<void(security_standin::RecordingSecurity&)>& arrange = nullptr)
    {
        vora_standin::stageStandin(root_, "vora_standin_pcode", colour ? "TessaPC2.framework" : "TessaPC2m.framework",
                                   "2.0");
        job_ = makeJob([=](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            env.mColorPrinter = colour ? 1 : 0;
            env.mAlphaBlendSupport = alpha ? 1 : 0;
            env.mTrustMarkSupportMode = support;
        });
        user().layout.layoutPage = 1;
        user().printCommon.colorMode = colour ? 1 : 0;
        mark(user());
        DriverDeviceSetup setup;
        setup.params = job_.get();
        setup.makeWriter = [this]() -> std::unique_ptr<PageCommand> {
            auto writer = std::make_unique<CapturingWriter>(job_.get(), &ended_);
            writer_ = writer.get();
            return writer;
        };
        setup.makeSecurity = [this, arrange](filter::job::GlobalVPParams&) {
            auto drawer = std::make_unique<security_standin::RecordingSecurity>();
            drawer->paint = platform::gfx::Color{0, 0, 0, 1};
            if (arrange) {
                arrange(*drawer);
            }
            drawer_ = drawer.get();
            return drawer;
        };
        testing::internal::CaptureStderr();
        device_ = std::make_unique<DriverPageOutputDev>(setup);
        stderr_ = testing::internal::GetCapturedStderr();
    }
    // One 1-up page with an upright matrix: the library's calls from its start on.
    std::string onePage()
    {
        device_->writePreCommands();
        int x = 0, y = 0, w = 0, h = 0;
        double dpi = 0;
        filter::job::PMRect cell;
        job_->calcLayoutParam(1, job_->getResolution(), &x, &y, &w, &h, &dpi, &cell);
        calls();
        state_.setCTM(1, 0, 0, 1, 0, 0);
        device_->startPage(1, &state_);
        device_->endPage(&state_);
        return calls();
    }

    security_standin::RecordingSecurity* drawer_ = nullptr;
};

size_t occurrences(const std::string& log, const std::string& line)
{
    size_t n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
        ++n;
    }
    return n;
}

// Whether the calls (or their beginnings) come in the log in this order.
testing::AssertionResult inOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        at = log.find(line, at);
        if (at == std::string::npos) {
            return testing::AssertionFailure() << "\"" << line << "\" missing or out of order in\n" << log;
        }
        at += line.size();
    }
    return testing::AssertionSuccess();
}

TEST_F(DeviceMarksTest, EachMarkReachesTheLibraryAsItsCalls)
{
    struct Case {
        const char* name;
        int16_t support;
        bool colour;
        bool alpha;
        std::function<void(_VP4Param&)> mark;
        std::function<void(security_standin::RecordingSecurity&)> arrange;
        std::vector<std::string> calls;  // in this order
        size_t images;
    };
    const std::vector<uint8_t> oneBit = patternRecord(10, 2, 1, {0xC0, 0x40, 0x3F, 0x80});
    const auto smallStamp = [](_VP4Param& u) {
        u.layout.stampMark = 1;
        u.layout.stampType = 7;
        u.layout.stampDensity = 3;
    };
    const auto smallRect = [](security_standin::RecordingSecurity& s) {
        s.stamp.markRect = platform::gfx::Rect::make(5, 5, 11, 11);
    };
    const auto trust = [](int8_t alignment) {
        return [alignment](_VP4Param& u) {
            u.layout.security.isTrustMark = 1;
            u.layout.security.trustMarkAlignment = alignment;
        };
    };
    const auto pattern = [](std::vector<uint8_t> record) {
        return [record](security_standin::RecordingSecurity& s) { s.trustPatternRecord = record; };
    };
    const std::vector<std::string> pageClip{"VORANewPath(J)", "VORAMoveTo(0,0,J)", "VORARectPath(0,0,4758,6816,J)",
                                            "VORAClip(1,0,J)"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"a stamp and a header with alpha, each in a pushed page clip", 1, true, true,
         [](_VP4Param& u) {
             u.layout.stampMark = 1;
             u.layout.stampType = 5;
             u.layout.printHeader = 1;
             u.layout.headerLeft = 2;
             u.layout.headerCenter = u.layout.headerRight = u.layout.footerLeft = u.layout.footerCenter =
                 u.layout.footerRight = 1;
         },
         [](security_standin::RecordingSecurity& s) {
             s.stamp.markRect = platform::gfx::Rect::make(500, 600, 100, 40);
         },
         with(with({"VORAPushClip(J)"}, pageClip),
              {"VORASetLogicalFunc(204,J)", "VORAAlphaBlend(1,J)", "VORASetConstAlphaBlend(255,J)",
               "VORAPutImage(p,500,600,101,41,J)", "VORAAlphaBlend(0,J)", "VORAPopClip(J)", "VORAPushClip(J)",
               "VORAPutImage(p,", "VORAPopClip(J)", "VORAClosePage(J)"}),
         2},
        {"a stamp without alpha on a colour page",
         1,
         true,
         false,
         smallStamp,
         smallRect,
         {"VORAPushClip(J)", "VORASetLogicalFunc(184,J)", "VORAPutImage(p,5,5,11,11,J)", "VORAPopClip(J)"},
         1},
        {"a stamp on a monochrome page: gray, then the drawing state reset",
         1,
         false,
         false,
         smallStamp,
         smallRect,
         {"VORAPushClip(J)", "VORASetLogicalFunc(184,J)", "VORASetScreen(null,1,J)", "VORAPutImage(p,5,5,11,11,J)",
          "VORASetLineWidth(1,J)", "VORAPopClip(J)"},
         1},
        {"the fill pattern under a monochrome page",
         0x101,
         false,
         false,
         trust(0),
         pattern(oneBit),
         {"VORASetScreen(p,1,J)", "screen(10,2,2,1,c0403f80)", "VORASetLogicalFunc(240,J)", "VORASetColor(p,0,J)",
          "VORASetColor(p,1,J)", "VORANewPath(J)", "VORAMoveTo(0,0,J)", "VORARectPath(0,0,4758,6816,J)",
          "VORAClosePath(J)", "VORAFill(0,J)", "VORASetScreen(null,1,J)", "VORASetLogicalFunc(168,J)",
          "VORAClosePage(J)"},
         0},
        {"the tint-block fill over the page, clipped to it", 0x111, false, false, trust(1), pattern(oneBit),
         with(pageClip,
              {"VORASetLogicalFunc(160,J)", "VORAFill(0,J)", "VORASetLogicalFunc(168,J)", "VORAClosePage(J)"}),
         0},
        {"index tiles: 2 x 2 of 2400 x 3408",
         0x001,
         true,
         false,
         trust(0),
         pattern(patternRecord(2400, 3408, 8, std::vector<uint8_t>(2400 * 3408, 3))),
         {"VORASetLogicalFunc(204,J)", "VORASetImageTable(256,p,p,J)", "VORAPutImage(p,0,0,2400,3408,J)",
          "VORAPutImage(p,2400,3408,2400,3408,J)", "VORASetLogicalFunc(168,J)", "VORAClosePage(J)"},
         4},
        {"RGB tiles",
         0x001,
         true,
         false,
         trust(0),
         pattern(patternRecord(2400, 3408, 24, std::vector<uint8_t>(2400 * 3408 * 3, 3))),
         {"VORAPutImage(p,0,0,2400,3408,J)", "VORAPutImage(p,2400,3408,2400,3408,J)", "VORAClosePage(J)"},
         4},
        {"the band layer: nothing from the page pass",
         0x201,
         false,
         false,
         trust(0),
         pattern(oneBit),
         {"VORAClosePage(J)"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildMarks(c.support, c.colour, c.alpha, c.mark, c.arrange);
        ASSERT_TRUE(device_->isOk()) << stderr_;
        const std::string log = onePage();
        EXPECT_TRUE(inOrder(log, c.calls));
        EXPECT_EQ(occurrences(log, "VORAPutImage("), c.images);
        device_.reset();
    }
}

}  // namespace
}  // namespace drvdev_test
